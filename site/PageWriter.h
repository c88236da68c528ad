#pragma once

#include <string>
#include <string_view>

namespace pixtora {

// Writes a page, UTF-8 text as the transformation gives it, without a byte-order mark and
// with each line feed as carriage return and line feed. Reports nothing. A page that
// cannot be written whole is removed, so that neither a part of it nor an older page of
// that name is uploaded in its place; every publish writes every page anew before it
// uploads.
void WritePageFile(const std::string& path, std::string_view text);

}  // namespace pixtora
