#include "import/ImageEncoders.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "import/ImageLibrary.h"

namespace pixtora {
namespace {

constexpr std::size_t kDefaultJpegQuality = 75;

// The encoders the list may hold, in its order: the image library's format and the
// MIME type of what it writes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEncoders{{
    {"BMP", "image/bmp"},
    {"JPEG", "image/jpeg"},
    {"GIF", "image/gif"},
    {"TIFF", "image/tiff"},
    {"PNG", "image/png"},
}};

// True when the image library can write the format. Asking loads the library's module
// for it, with the libraries that module needs, so only the formats in question are
// asked about.
bool CanWrite(std::string_view format) {
    InitializeImageLibrary();
    try {
        return Magick::CoderInfo(std::string(format)).isWritable();
    } catch (const std::exception&) {
        return false;
    }
}

bool IsInstalled(const EncoderClsid& encoder) {
    return std::any_of(kEncoders.begin(), kEncoders.end(),
                       [&](const auto& listed) { return listed.first == encoder.format; }) &&
           CanWrite(encoder.format);
}

}  // namespace

std::vector<ImageEncoderInfo> GetImageEncoders() {
    std::vector<ImageEncoderInfo> encoders;
    for (const auto& [format, mimeType] : kEncoders) {
        if (CanWrite(format)) {
            encoders.push_back(ImageEncoderInfo{EncoderClsid{std::string(format)}, std::string(mimeType)});
        }
    }
    return encoders;
}

int FindImageEncoder(const std::string& mimeType, EncoderClsid& clsid) {
    int index = 0;
    for (const auto& [format, listedType] : kEncoders) {
        if (!CanWrite(format)) continue;
        if (listedType == mimeType) {
            clsid = EncoderClsid{std::string(format)};
            return index;
        }
        ++index;
    }
    return -1;
}

std::optional<std::string> EncodeBitmap(const Bitmap& bitmap, const EncoderClsid& encoder) {
    const Magick::Image* pixels = bitmap.Pixels();
    if (pixels == nullptr || !IsInstalled(encoder)) return std::nullopt;
    try {
        Magick::Image image(*pixels);
        if (encoder.format == "JPEG") image.quality(kDefaultJpegQuality);
        return EncodeImage(image, encoder.format);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pixtora
