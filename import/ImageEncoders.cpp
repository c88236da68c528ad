#include "import/ImageEncoders.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "import/ImageLibrary.h"

namespace pixtora {
namespace {

constexpr std::size_t kDefaultJpegQuality = 75;

}  // namespace

std::vector<ImageEncoderInfo> GetImageEncoders() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEncoders{{
        {"BMP", "image/bmp"},
        {"JPEG", "image/jpeg"},
        {"GIF", "image/gif"},
        {"TIFF", "image/tiff"},
        {"PNG", "image/png"},
    }};
    InitializeImageLibrary();
    std::vector<ImageEncoderInfo> encoders;
    for (const auto& [format, mimeType] : kEncoders) {
        try {
            if (!Magick::CoderInfo(std::string(format)).isWritable()) continue;
        } catch (const std::exception&) {
            continue;
        }
        encoders.push_back(ImageEncoderInfo{EncoderClsid{std::string(format)}, std::string(mimeType)});
    }
    return encoders;
}

bool SaveImage(const Bitmap& bitmap, const std::string& path, const EncoderClsid& encoder) {
    const Magick::Image* pixels = bitmap.Pixels();
    if (pixels == nullptr) return false;
    const std::vector<ImageEncoderInfo> encoders = GetImageEncoders();
    const bool installed = std::any_of(encoders.begin(), encoders.end(),
                                       [&](const ImageEncoderInfo& info) { return info.clsid == encoder; });
    if (!installed) return false;
    try {
        Magick::Image image(*pixels);
        if (encoder.format == "JPEG") image.quality(kDefaultJpegQuality);
        WriteImageFile(image, path, encoder.format);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace pixtora
