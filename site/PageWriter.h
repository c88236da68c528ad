#pragma once

#include <string>
#include <string_view>

namespace pixtora {

// The text as valid UTF-8: every byte sequence that is not UTF-8 becomes U+FFFD.
std::string ToUtf8(std::string_view text);

// Writes a page as UTF-8 without a byte-order mark, each line feed as carriage return
// and line feed. The file is replaced whole or not at all; when it cannot be written,
// an older file of that name is removed, so that a stale page is never uploaded in its
// place. Reports nothing.
void WritePageFile(const std::string& path, std::string_view text);

}  // namespace pixtora
