#include "platform/xml/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace pixtora {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code point at position and moves past it. A malformed byte decodes as
// itself so that every text has an order.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position++]);
    int extra = 0;
    std::uint32_t value = lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    }
    const std::size_t start = position;
    for (int i = 0; i < extra; ++i) {
        if (position >= text.size() || !IsContinuation(static_cast<unsigned char>(text[position]))) {
            position = start;
            return lead;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[position++]) & 0x3F);
    }
    return value;
}

// The first UTF-16 code unit of a code point: what decides the order of two texts
// that differ at this character.
std::uint32_t FirstUnit(std::uint32_t codePoint) {
    if (codePoint < 0x10000) return codePoint;
    return 0xD800 + ((codePoint - 0x10000) >> 10);
}

std::uint32_t SecondUnit(std::uint32_t codePoint) {
    return 0xDC00 + ((codePoint - 0x10000) & 0x3FF);
}

bool AllowedInXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// What becomes of one code point of a text.
enum class CodePointFate { Keep, Replace, Drop };

// The text with each code point kept, replaced by U+FFFD or dropped as fateOf says, and
// each malformed byte replaced. A text whose bytes are all plain (as isPlain says) comes
// back as it is without being decoded.
template <class IsPlain, class FateOf>
std::string MappedCodePoints(std::string_view text, IsPlain isPlain, FateOf fateOf) {
    if (std::all_of(text.begin(), text.end(), [&](char c) { return isPlain(static_cast<unsigned char>(c)); })) {
        return std::string(text);
    }
    std::string mapped;
    mapped.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const std::uint32_t c = NextCodePoint(text, position);
        const bool malformed = position == start + 1 && static_cast<unsigned char>(text[start]) >= 0x80;
        const CodePointFate fate = malformed ? CodePointFate::Replace : fateOf(c);
        if (fate == CodePointFate::Replace) mapped += "\xEF\xBF\xBD";
        if (fate == CodePointFate::Keep) mapped.append(text.substr(start, position - start));
    }
    return mapped;
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
    // Most texts are printable ASCII, which a document holds as it is.
    const auto printableAscii = [](unsigned char byte) {
        return (byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r';
    };
    return MappedCodePoints(text, printableAscii, [](std::uint32_t c) {
        return AllowedInXml(c) ? CodePointFate::Keep : CodePointFate::Drop;
    });
}

std::string OneLineText(std::string_view text) {
    const auto printableAscii = [](unsigned char byte) { return byte >= 0x20 && byte < 0x7F; };
    return MappedCodePoints(text, printableAscii, [](std::uint32_t c) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
        return control ? CodePointFate::Replace : CodePointFate::Keep;
    });
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t position = 0; position < text.size();) {
        NextCodePoint(text, position);
        ++count;
    }
    return count;
}

std::size_t CodePointLengthAt(std::string_view text, std::size_t position) {
    const std::size_t start = position;
    NextCodePoint(text, position);
    return position - start;
}

std::string_view CodePointSlice(std::string_view text, std::size_t first, std::size_t count) {
    std::size_t position = 0;
    for (std::size_t skipped = 0; skipped < first && position < text.size(); ++skipped) NextCodePoint(text, position);
    const std::size_t start = position;
    for (std::size_t taken = 0; taken < count && position < text.size(); ++taken) NextCodePoint(text, position);
    return text.substr(start, position - start);
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t position = 0; position < text.size();) {
        units += NextCodePoint(text, position) >= 0x10000 ? 2 : 1;
    }
    return units;
}

int CompareUtf16(std::string_view left, std::string_view right) {
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        const std::uint32_t a = NextCodePoint(left, l);
        const std::uint32_t b = NextCodePoint(right, r);
        if (a == b) continue;
        if (FirstUnit(a) != FirstUnit(b)) return FirstUnit(a) < FirstUnit(b) ? -1 : 1;
        return SecondUnit(a) < SecondUnit(b) ? -1 : 1;
    }
    if (l < left.size()) return 1;
    if (r < right.size()) return -1;
    return 0;
}

}  // namespace pixtora
