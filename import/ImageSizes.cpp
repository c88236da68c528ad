#include "import/ImageSizes.h"

namespace pixtora {

std::int32_t MainImageHeight(std::int32_t imageWidth, std::uint32_t width, std::uint32_t height) {
    if (width == 0) return 0;
    const double quotient = static_cast<double>(imageWidth) / width;
    return static_cast<std::int32_t>(quotient * height);
}

std::int32_t ThumbnailHeight(std::int32_t thumbWidth) { return static_cast<std::int32_t>(thumbWidth * 0.75); }

Rect ThumbnailCropRectangle(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t cropWidth = 0;
    std::uint64_t cropHeight = 0;
    if (w > h) {
        y = h / 4 / 2;
        cropHeight = 3 * h / 4;
        cropWidth = 4 * cropHeight / 3;
        x = (w - cropWidth) / 2;
    } else {
        x = w / 4 / 2;
        cropWidth = 3 * w / 4;
        cropHeight = 3 * cropWidth / 4;
        y = (h - cropHeight) / 2;
    }
    return Rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(cropWidth),
                static_cast<std::int32_t>(cropHeight)};
}

}  // namespace pixtora
