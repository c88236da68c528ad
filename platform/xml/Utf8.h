#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixtora {

// One code point read from UTF-8 text.
struct Utf8CodePoint {
    // The code point; U+FFFD in the place of malformed bytes.
    char32_t value;
    // The bytes it takes, at least one.
    std::size_t length;
    // True when the bytes are no well-formed UTF-8.
    bool malformed;
};

// Reads the code point that starts at byte `position` of a text, strictly: an overlong
// form, a surrogate, a number past U+10FFFF, a stray byte and a sequence cut short are
// malformed and read as one U+FFFD for each longest start of a sequence that could still
// have become a character (so a stray byte takes one byte). This is the one way text is
// decoded: documents, settings and photos' texts all read it alike.
Utf8CodePoint DecodeUtf8At(std::string_view text, std::size_t position);

// True when the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

// The number of Unicode code points of a UTF-8 text (a malformed part counts as the one
// U+FFFD it reads as).
std::size_t CodePointCount(std::string_view text);

// The length in bytes of the code point that starts at byte `position` (of the
// malformed part, for one).
std::size_t CodePointLengthAt(std::string_view text, std::size_t position);

// The part of a UTF-8 text from code point `first` on, at most `count` code points long
// (a malformed part counts as one); empty when the text is shorter than `first`.
std::string_view CodePointSlice(std::string_view text, std::size_t first, std::size_t count);

// The number of UTF-16 code units the text takes (two for a supplementary character).
std::size_t Utf16Length(std::string_view text);

// Compares two UTF-8 texts in UTF-16 code-unit order, the order in which the log's
// queries compare texts (a malformed part as U+FFFD): negative, zero or positive.
int CompareUtf16(std::string_view left, std::string_view right);

// The text as one line for the user to read, whatever it came from: control characters
// (C0, DEL, C1), the line and paragraph separators U+2028 and U+2029 and the controls of
// the writing direction (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) become
// U+FFFD, and so does malformed UTF-8, so that no text can break the line, forge another
// or show the rest of it reversed.
std::string OneLineText(std::string_view text);

// The text with what an XML document cannot hold left out: control characters other
// than tab, line feed and carriage return, U+FFFE and U+FFFF. Malformed UTF-8 becomes
// U+FFFD. A log saved with such characters could not be read again.
std::string XmlSafeText(std::string_view text);

}  // namespace pixtora
