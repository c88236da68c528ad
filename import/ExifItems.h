#pragma once

#include <cstdint>
#include <map>
#include <cstdio>

#include "import/PropertyItem.h"

namespace pixtora {

// The EXIF items of a photo by tag.
using PropertyItemMap = std::map<std::uint32_t, PropertyItem>;

// The EXIF items of the main image of a JPEG file, read from its start: those of its first
// image directory and of the EXIF, GPS and interoperability directories (the thumbnail
// directory's are left out). Items are taken as stored, never completed or corrected.
// A file without EXIF data gives no items.
PropertyItemMap ReadExifItems(std::FILE* file);

}  // namespace pixtora
