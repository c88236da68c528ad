#pragma once

#include <cstdint>
#include <vector>

namespace pixtora {

// EXIF tags the importer reads.
inline constexpr std::uint32_t kTagDateTimeOriginal = 0x9003;
inline constexpr std::uint32_t kTagMake = 0x010F;
inline constexpr std::uint32_t kTagModel = 0x0110;
inline constexpr std::uint32_t kTagOrientation = 0x0112;

// EXIF item types.
inline constexpr std::uint16_t kPropertyTypeAscii = 2;
inline constexpr std::uint16_t kPropertyTypeShort = 3;

// One EXIF item of a photo: its tag, its EXIF type and its raw value.
struct PropertyItem {
    std::uint32_t id = 0;
    std::uint16_t type = 0;
    // The value as stored, numbers little-endian; for ASCII text the count includes
    // the terminating NUL.
    std::vector<std::uint8_t> value;
};

}  // namespace pixtora
