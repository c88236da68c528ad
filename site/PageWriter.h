#pragma once

#include <string>
#include <string_view>

namespace pixtora {

// The text as valid UTF-8: every byte sequence that is not UTF-8 becomes U+FFFD.
std::string ToUtf8(std::string_view text);

// Writes a page as UTF-8 (see ToUtf8) without a byte-order mark, each line feed as
// carriage return and line feed. Reports nothing. A page that cannot be written whole
// is removed, so that neither a part of it nor an older page of that name is uploaded
// in its place; every publish writes every page anew before it uploads.
void WritePageFile(const std::string& path, std::string_view text);

}  // namespace pixtora
