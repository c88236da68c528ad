#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/PhotoImages.h"

namespace pixtora {

// The images of a photo as the bytes one process hands another on this machine.
std::string SerializePhotoImages(const PhotoImages& images);

// The images those bytes hold; nothing when they are cut short, hold more, or hold no
// outcome PhotoImages knows.
std::optional<PhotoImages> ParsePhotoImages(std::string_view bytes);

}  // namespace pixtora
