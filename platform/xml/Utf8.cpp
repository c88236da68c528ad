#include "platform/xml/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace pixtora {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// The bytes that may follow a lead byte as its first continuation: narrower than 80 to
// BF after E0 and F0 (no overlong form), ED (no surrogate) and F4 (nothing past
// U+10FFFF).
bool MayFollow(unsigned char lead, unsigned char next) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    return next >= low && next <= high;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point at position, moving past it; U+FFFD for what is malformed.
char32_t NextCodePoint(std::string_view text, std::size_t& position) {
    const Utf8CodePoint c = DecodeUtf8At(text, position);
    position += c.length;
    return c.value;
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

// The marks, embeddings, overrides and isolates that change the direction in which the
// text after them is shown.
bool IsDirectionControl(std::uint32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// What becomes of one code point of a text.
enum class CodePointFate { Keep, Replace, Drop };

// The text with each code point kept, replaced by U+FFFD or dropped as fateOf says, and
// each malformed part replaced. A text whose bytes are all plain (as isPlain says) comes
// back as it is without being decoded.
template <class IsPlain, class FateOf>
std::string MappedCodePoints(std::string_view text, IsPlain isPlain, FateOf fateOf) {
    if (std::all_of(text.begin(), text.end(), [&](char c) { return isPlain(static_cast<unsigned char>(c)); })) {
        return std::string(text);
    }
    std::string mapped;
    mapped.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const Utf8CodePoint c = DecodeUtf8At(text, position);
        const CodePointFate fate = c.malformed ? CodePointFate::Replace : fateOf(c.value);
        if (fate == CodePointFate::Replace) mapped += "\xEF\xBF\xBD";
        if (fate == CodePointFate::Keep) mapped.append(text.substr(position, c.length));
        position += c.length;
    }
    return mapped;
}

}  // namespace

Utf8CodePoint DecodeUtf8At(std::string_view text, std::size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) return {lead, 1, false};
    // C0 and C1 could only begin overlong forms, F5 to FF only numbers past U+10FFFF.
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0) return {kReplacement, 1, true};
    char32_t value = lead & (0x7F >> length);
    for (std::size_t taken = 1; taken < length; ++taken) {
        const std::size_t at = position + taken;
        const auto next = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        // A text that ends early gives 0, which follows no lead.
        if (!(taken == 1 ? MayFollow(lead, next) : IsContinuation(next))) return {kReplacement, taken, true};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, false};
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        const Utf8CodePoint c = DecodeUtf8At(text, position);
        if (c.malformed) return false;
        position += c.length;
    }
    return true;
}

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
        return control || IsDirectionControl(c) ? CodePointFate::Replace : CodePointFate::Keep;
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
    return DecodeUtf8At(text, position).length;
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
