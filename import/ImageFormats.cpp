#include "import/ImageFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace pixtora {
namespace {

bool StartsWith(std::string_view bytes, std::string_view signature) {
    return bytes.substr(0, signature.size()) == signature;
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

}  // namespace pixtora
