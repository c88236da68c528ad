#include "import/ExifText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace pixtora {
namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; the five unassigned codes give
// U+FFFD.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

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
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte});
    }
    return out;
}

// Removes the characters an XML document cannot hold (control characters other than
// tab and line ends, U+FFFE and U+FFFF), so the text can go into the log's file.
std::string WithoutNonXmlCharacters(std::string text) {
    using namespace std::string_view_literals;
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
        const std::string_view rest = std::string_view(text).substr(i, 3);
        if (rest == "\xEF\xBF\xBE"sv || rest == "\xEF\xBF\xBF"sv) {
            i += 2;
            continue;
        }
        kept += text[i];
    }
    return kept;
}

}  // namespace

std::optional<std::string> AsciiItemText(const PropertyItem& item) {
    if (item.type != kPropertyTypeAscii) return std::nullopt;
    const auto end = std::find(item.value.begin(), item.value.end(), std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(item.value.data()),
                                static_cast<std::size_t>(end - item.value.begin()));
    return WithoutNonXmlCharacters(IsUtf8(text) ? std::string(text) : FromWindows1252(text));
}

}  // namespace pixtora
