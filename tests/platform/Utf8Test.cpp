#include "platform/xml/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pixtora {
namespace {

TEST(OneLineText, ReplacesWhatCouldBreakTheLineAndKeepsEveryOtherCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    const std::string replaced = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "PUT: index.html", "PUT: index.html"},
        {"letters of any script", "Stra\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x93\xB7",
         "Stra\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x93\xB7"},
        {"line breaks", "a\r\nPUT: forged", "a" + replaced + replaced + "PUT: forged"},
        {"tab, escape, null, delete", std::string("\t\x1B[2J\0\x7F", 7),
         replaced + replaced + "[2J" + replaced + replaced},
        {"C1 next line", "a\xC2\x85" "b", "a" + replaced + "b"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a" + replaced + "b" + replaced},
        {"malformed", "a\xC3", "a" + replaced},
        {"no-break space stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        // Marks and overrides of the writing direction would show the rest of the line,
        // or a name in it, reversed.
        {"direction marks", "a\xE2\x80\x8E" "b\xE2\x80\x8F", "a" + replaced + "b" + replaced},
        {"direction embeddings and overrides", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE" "fdp.exe",
         replaced + replaced + replaced + replaced + replaced + "fdp.exe"},
        {"direction isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         replaced + replaced + replaced + replaced},
        {"zero-width joiner stays", "\xE2\x80\x8D", "\xE2\x80\x8D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OneLineText(c.text), c.line);
    }
}

// n replacement characters.
std::string Replaced(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xEF\xBF\xBD";
    return text;
}

struct DecodingCase {
    const char* name;
    std::string text;
    // The text with each malformed part replaced, as every reader of text sees it.
    std::string decoded;
};

// Malformed UTF-8 reads as U+FFFD, one for each longest start of a sequence that could
// still have become a character, as the Unicode standard recommends: a reader never
// takes an overlong form for the character it spells, nor a surrogate or a number past
// U+10FFFF for a character.
const DecodingCase kDecodingCases[] = {
    {"ASCII", "log", "log"},
    {"two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\xB7"},
    {"the edges of the code space",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"a replacement character of its own", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD"},
    {"overlong slash", "\xC0\xAF", Replaced(2)},
    {"overlong two bytes", "\xC1\xBF", Replaced(2)},
    {"overlong three bytes", "\xE0\x80\xAF", Replaced(3)},
    {"overlong four bytes", "\xF0\x80\x80\xAF", Replaced(4)},
    {"high surrogate", "a\xED\xA0\x80" "b", "a" + Replaced(3) + "b"},
    {"low surrogate", "\xED\xBF\xBF", Replaced(3)},
    {"past U+10FFFF", "\xF4\x90\x80\x80", Replaced(4)},
    {"lead bytes F5 to F7", "\xF5\x80\x80\x80\xF7\xBF", Replaced(6)},
    {"lead bytes F8 to FF", "\xF8\xFF", Replaced(2)},
    {"stray continuations", "a\x80\xBF" "b", "a" + Replaced(2) + "b"},
    {"cut short before another character", "\xE6\x97" "a\xF0\x9F\x93" "b", Replaced(1) + "a" + Replaced(1) + "b"},
    {"cut short at the end", "a\xF0\x9F\x93", "a" + Replaced(1)},
};

// The text as its code points decode, written again in UTF-8.
std::string Decoded(const std::string& text) {
    std::string decoded;
    for (std::size_t position = 0; position < text.size();) {
        const Utf8CodePoint c = DecodeUtf8At(text, position);
        if (c.malformed) {
            EXPECT_EQ(c.value, U'\uFFFD');
        }
        decoded += c.malformed ? Replaced(1) : text.substr(position, c.length);
        position += c.length;
    }
    return decoded;
}

TEST(DecodeUtf8At, ReadsMalformedPartsAsReplacementCharacters) {
    for (const DecodingCase& c : kDecodingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decoded(c.text), c.decoded);
        EXPECT_EQ(IsWellFormedUtf8(c.text), c.decoded == c.text);
        EXPECT_EQ(CodePointCount(c.text), CodePointCount(c.decoded));
        // What a document is given to hold, and what the progress log shows.
        EXPECT_EQ(XmlSafeText(c.text), XmlSafeText(c.decoded));
        EXPECT_EQ(OneLineText(c.text), OneLineText(c.decoded));
    }
}

}  // namespace
}  // namespace pixtora
