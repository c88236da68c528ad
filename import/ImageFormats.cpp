#include "import/ImageFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

namespace pixtora {
namespace {

bool StartsWith(std::string_view bytes, std::string_view signature) {
    return bytes.substr(0, signature.size()) == signature;
}

// The unsigned number of count bytes at offset, most significant first or last.
std::uint32_t Number(std::string_view bytes, std::size_t offset, std::size_t count, bool bigEndian) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = bigEndian ? offset + i : offset + count - 1 - i;
        number = number << 8 | static_cast<unsigned char>(bytes[at]);
    }
    return number;
}

// A BMP's info header: its own size, then width and height, 16-bit in the old OS/2 form
// of 12 bytes, else 32-bit and signed, the height negative for rows stored top down.
std::optional<PictureSize> BmpSize(std::string_view bytes) {
    if (Number(bytes, 14, 4, false) == 12) return PictureSize{Number(bytes, 18, 2, false), Number(bytes, 20, 2, false)};
    const auto width = static_cast<std::int32_t>(Number(bytes, 18, 4, false));
    const auto height = static_cast<std::int32_t>(Number(bytes, 22, 4, false));
    if (width < 0 || height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<std::string> DetectImageFormat(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xD8\xFF"sv)) return "JPEG";
    if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) return "GIF";
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) return "PNG";
    if (StartsWith(bytes, "BM"sv)) return "BMP";
    if (StartsWith(bytes, "II*\0"sv) || StartsWith(bytes, "MM\0*"sv)) return "TIFF";
    return std::nullopt;
}

std::optional<std::string> FormatOfFileName(const std::string& path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kExtensions{{
        {"JPG", "JPEG"},
        {"JPEG", "JPEG"},
        {"JPE", "JPEG"},
        {"JFIF", "JPEG"},
        {"GIF", "GIF"},
        {"PNG", "PNG"},
        {"BMP", "BMP"},
        {"TIF", "TIFF"},
        {"TIFF", "TIFF"},
    }};
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& [name, format] : kExtensions) {
        if (extension == name) return std::string(format);
    }
    return std::nullopt;
}

std::optional<PictureSize> FixedHeaderSize(std::string_view bytes, const std::string& format) {
    if (bytes.size() < kFixedHeaderBytes) return std::nullopt;
    // After the signature: the length and name of the IHDR chunk, then width and height.
    if (format == "PNG" && bytes.substr(12, 4) == "IHDR") {
        return PictureSize{Number(bytes, 16, 4, true), Number(bytes, 20, 4, true)};
    }
    if (format == "GIF") return PictureSize{Number(bytes, 6, 2, false), Number(bytes, 8, 2, false)};
    if (format == "BMP") return BmpSize(bytes);
    return std::nullopt;
}

}  // namespace pixtora
