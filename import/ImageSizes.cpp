/*
 * Derives the sizes the import works with: the main image's box height, the thumbnail's height and
 * centred 4:3 crop, and the scale that makes a picture cover a box. The functions share no state
 * and can be called in any order.
 */
#include "import/ImageSizes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pixtora {

std::int32_t MainImageHeight(std::int32_t imageWidth, std::uint32_t width, std::uint32_t height) {
    if (width == 0) return 0;
    const double quotient = static_cast<double>(imageWidth) / width;
    const double product = std::trunc(quotient * height);
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // The double can lie outside the 32-bit range, so it is clamped before the cast.
    return static_cast<std::int32_t>(std::clamp(product, kLowest, kHighest));
}

std::int32_t ThumbnailHeight(std::int32_t thumbWidth) { return static_cast<std::int32_t>(thumbWidth * 0.75); }

Rect ThumbnailCropRectangle(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return Rect{};
    // Widened so that 3 * w and 4 * cropHeight cannot overflow 32 bits.
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t cropWidth = 0;
    std::uint64_t cropHeight = 0;
    // Three quarters of a side one pixel long would be no pixel at all: the crop keeps
    // at least one in each direction, which every photo has.
    if (w > h) {
        // Example for 400 x 300: y = 37, cropHeight = 225, cropWidth = 300, x = 50.
        y = h / 4 / 2;
        cropHeight = std::max<std::uint64_t>(1, 3 * h / 4);
        cropWidth = std::max<std::uint64_t>(1, 4 * cropHeight / 3);
        x = (w - cropWidth) / 2;
    } else {
        x = w / 4 / 2;
        // Example for 300 x 400: x = 37, cropWidth = 225, cropHeight = 168, y = 116.
        cropWidth = std::max<std::uint64_t>(1, 3 * w / 4);
        cropHeight = std::max<std::uint64_t>(1, 3 * cropWidth / 4);
        y = (h - cropHeight) / 2;
    }
    return Rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(cropWidth),
                static_cast<std::int32_t>(cropHeight)};
}

double ScaleToCover(double boxWidth, double boxHeight, double width, double height) {
    // Written as negations so that a NaN side also gives 0.
    if (!(width > 0) || !(height > 0)) return 0;
    // Example: box 800 x 600 over 1600 x 900 gives max(0.5, 0.667) = 0.667, so both sides reach
    // the box.
    return std::max(boxWidth / width, boxHeight / height);
}

}  // namespace pixtora
