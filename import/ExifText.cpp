/*
 * Gives the text of an ASCII EXIF item as UTF-8. The bytes up to the first NUL are kept as they
 * stand when they are already well-formed UTF-8. Otherwise each byte is mapped through
 * Windows-1252 and re-encoded. Either way the result passes through XmlSafeText.
 */
#include "import/ExifText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/xml/Utf8.h"

namespace pixtora {
namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; the five unassigned codes give
// U+FFFD.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Writes one, two or three bytes. Only codes below 0x10000 reach it, since bytes and table entries
// are at most 0xFFFD. For example, U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string FromWindows1252(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside 0x80 to 0x9F keep their own value as the code. For example, 0xE9 becomes
        // U+00E9, written as C3 A9.
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

}  // namespace

std::optional<std::string> AsciiItemText(const PropertyItem& item) {
    if (item.type != kPropertyTypeAscii) return std::nullopt;
    // A value without a NUL is taken whole.
    const auto end = std::find(item.value.begin(), item.value.end(), std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(item.value.data()),
                                static_cast<std::size_t>(end - item.value.begin()));
    return XmlSafeText(IsWellFormedUtf8(text) ? std::string(text) : FromWindows1252(text));
}

}  // namespace pixtora
