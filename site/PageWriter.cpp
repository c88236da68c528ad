#include "site/PageWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pixtora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence that starts at text[i], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string ToUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            result += kReplacement;
            ++i;
        } else {
            result.append(text, i, length);
            i += length;
        }
    }
    return result;
}

void WritePageFile(const std::string& path, std::string_view text) {
    const std::string utf8 = ToUtf8(text);
    std::string bytes;
    bytes.reserve(utf8.size() + static_cast<std::size_t>(std::count(utf8.begin(), utf8.end(), '\n')));
    for (const char c : utf8) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    bool written = false;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        written = file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush();
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace pixtora
