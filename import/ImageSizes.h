#pragma once

#include <cstdint>

#include "import/ImageGeometry.h"

namespace pixtora {

// The height of the box the main image is fitted into: imageWidth / width * height in
// double precision, quotient first, truncated (500 for 608 x 608 gives 499); 0 for a
// width of 0. A height beyond the range of the log's 32-bit field gives the nearest
// value in it.
std::int32_t MainImageHeight(std::int32_t imageWidth, std::uint32_t width, std::uint32_t height);

// The thumbnail's height: three quarters of its width, truncated.
std::int32_t ThumbnailHeight(std::int32_t thumbWidth);

// The centred 4:3 part of a width x height photo that becomes its thumbnail, every
// division rounding down. Landscape: three quarters of the height high, its top at an
// eighth of the height. Portrait or square: three quarters of the width wide, its left
// side at an eighth of the width. At least one pixel in each direction; empty for a
// photo without pixels.
Rect ThumbnailCropRectangle(std::uint32_t width, std::uint32_t height);

// The factor by which a width x height picture must be scaled so that it has at least
// boxWidth x boxHeight pixels: the larger of the two ratios; 0 for a picture without
// pixels.
double ScaleToCover(double boxWidth, double boxHeight, double width, double height);

}  // namespace pixtora
