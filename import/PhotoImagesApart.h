#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "import/PhotoImages.h"
#include "store/Settings.h"

namespace pixtora {

// What the process that makes one photo's images may take.
struct ApartBounds {
    // How long it may run; it is ended when it runs longer.
    std::chrono::milliseconds time;
    // How much address space it may take beyond what it starts with. Not applied in the
    // builds with sanitizers, whose shadow memory takes more than any such limit allows.
    std::uint64_t memoryBytes;
};

// True when this build applies ApartBounds::memoryBytes.
inline constexpr bool kBoundsMemoryOfPhotoImages =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

// Far above what the largest photo the import takes needs (a 128-megapixel PNG, decoded
// through the disk: seconds, about a gigabyte).
inline constexpr ApartBounds kPhotoImagesBounds{std::chrono::seconds(60), std::uint64_t{3} << 30};

// MakePhotoImages in a process of its own: a copy of this one, made for it, that does
// nothing but read the photo and make its images, hands them back and ends. Whatever
// the image library does with a photo from anyone, whether it crashes, asks for more
// memory than the bounds give or works on without end, ends that process only: this
// one goes on, with all that its user has not saved, and gets the outcome Interrupted
// with how the images' process ended.
PhotoImages MakePhotoImagesApart(const std::string& path, const std::string& fileTitle, const Settings& settings,
                                 const ApartBounds& bounds = kPhotoImagesBounds);

}  // namespace pixtora
