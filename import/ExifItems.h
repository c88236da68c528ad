#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "import/PropertyItem.h"

namespace pixtora {

// The EXIF items of a photo by tag.
using PropertyItemMap = std::map<std::uint32_t, PropertyItem>;

// The EXIF items of the main image of a JPEG, TIFF or PNG file (format by
// ImageFormats.h's name): those of its first image directory and of the EXIF, GPS and
// interoperability directories; the thumbnail's directory and the makers' notes are
// left out. Items are taken as stored, never completed or corrected, and numbers come
// in little-endian byte order. A file of another format, without EXIF data or whose
// EXIF data cannot be read gives no items.
PropertyItemMap ReadExifItems(const std::string& path, const std::string& format);

}  // namespace pixtora
