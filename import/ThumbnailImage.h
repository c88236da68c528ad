#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/Bitmap.h"
#include "import/Photo.h"

namespace pixtora {

// The thumbnail of a photo drawn into a width x height bitmap: the centred 4:3 part of
// the upright photo, scaled with high-quality interpolation; nothing when it cannot be
// drawn (a photo that cannot be decoded, a bitmap without pixels).
std::optional<Bitmap> DrawThumbnail(const Photo& photo, std::int32_t width, std::int32_t height);

// The thumbnail drawn as DrawThumbnail does, encoded as JPEG without metadata; nothing
// when it cannot be drawn or encoded.
std::optional<std::string> ThumbnailImage(const Photo& photo, std::int32_t width, std::int32_t height);

// The scale the photo must be decoded at for a thumbnail of width x height.
double ThumbnailDecodeScale(const Photo& photo, std::int32_t width, std::int32_t height);

}  // namespace pixtora
