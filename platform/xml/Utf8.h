#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtora {

// The number of Unicode code points of a UTF-8 text (a stray byte counts as one).
std::size_t CodePointCount(std::string_view text);

// The length in bytes of the code point that starts at byte `position` (1 for a stray
// byte).
std::size_t CodePointLengthAt(std::string_view text, std::size_t position);

// The part of a UTF-8 text from code point `first` on, at most `count` code points long
// (a stray byte counts as one); empty when the text is shorter than `first`.
std::string_view CodePointSlice(std::string_view text, std::size_t first, std::size_t count);

// The number of UTF-16 code units the text takes (two for a supplementary character).
std::size_t Utf16Length(std::string_view text);

// Compares two UTF-8 texts in UTF-16 code-unit order, the order in which the log's
// queries compare texts: negative, zero or positive.
int CompareUtf16(std::string_view left, std::string_view right);

// The text as one line for the user to read, whatever it came from: control characters
// (C0, DEL, C1) and the line and paragraph separators U+2028 and U+2029 become U+FFFD,
// and so does malformed UTF-8, so that no text can break the line or forge another.
std::string OneLineText(std::string_view text);

// The text with what an XML document cannot hold left out: control characters other
// than tab, line feed and carriage return, U+FFFE and U+FFFF. Malformed UTF-8 becomes
// U+FFFD. A log saved with such characters could not be read again.
std::string XmlSafeText(std::string_view text);

}  // namespace pixtora
