#pragma once

#include <string>
#include <string_view>

namespace pixtora {

// The text as valid UTF-8: every byte sequence that is not UTF-8 becomes U+FFFD.
std::string ToUtf8(std::string_view text);

// Writes a page as UTF-8 without a byte-order mark, each line feed as carriage return
// and line feed. The text goes to path + ".writing", which then replaces the file, so a
// page is never half-written; when that fails, an older file of that name is removed,
// so that a stale page is never uploaded in its place. Reports nothing. Pages are made
// anew on every publish, so they are not flushed to disk one by one.
void WritePageFile(const std::string& path, std::string_view text);

}  // namespace pixtora
