#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/Photo.h"
#include "store/Settings.h"

namespace pixtora {

// The main image of a photo: the upright photo, marked as 96 pixels per inch, scaled to
// the size ImageMagick gives the whole photo fitted into ImageWidth x mainHeight,
// sharpened with radius 1.0 and SharpenSigma when that is above 0, at quality
// DefaultCompressionQuality, in the format the extension of destinationName names (the
// photo's own when it names none), with the camera's make, model and dates as its only
// EXIF items (PublishedMetadata.h). A main image that cannot be made (a photo that cannot
// be decoded, a size the library cannot make) is refused with an exception whose message
// says why, in the library's words.
std::string MainImage(const Photo& photo, const Settings& settings, std::int32_t mainHeight,
                      const std::string& destinationName);

// The size of the photo's main image ("500 x 20000") when it lies beyond the image
// library's limits; nothing when it is within them or no main image can be made of the
// photo at all (MainImage says why).
std::optional<std::string> MainImageBeyondLimits(const Photo& photo, const Settings& settings,
                                                 std::int32_t mainHeight);

// The scale the photo must be decoded at for its main image; 0 when no main image can be
// made of it.
double MainImageDecodeScale(const Photo& photo, const Settings& settings, std::int32_t mainHeight);

}  // namespace pixtora
