#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtora {

// The number of Unicode code points of a UTF-8 text (a stray byte counts as one).
std::size_t CodePointCount(std::string_view text);

// The number of UTF-16 code units the text takes (two for a supplementary character).
std::size_t Utf16Length(std::string_view text);

// Compares two UTF-8 texts in UTF-16 code-unit order, the order in which the log's
// queries compare texts: negative, zero or positive.
int CompareUtf16(std::string_view left, std::string_view right);

// The text with what an XML document cannot hold left out: control characters other
// than tab, line feed and carriage return, U+FFFE and U+FFFF. Malformed UTF-8 becomes
// U+FFFD. A log saved with such characters could not be read again.
std::string XmlSafeText(std::string_view text);

}  // namespace pixtora
