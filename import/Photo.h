#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "import/ExifItems.h"
#include "import/PropertyItem.h"

namespace Magick {
class Image;
}

namespace pixtora {

// A photo opened from a file, as it is meant to be seen: upright as its EXIF
// orientation says, without colour management. Opening reads its header and its EXIF
// items; the picture is decoded when a drawing first needs it, a JPEG at the smallest
// scale its decoder offers that gives enough pixels, another photo whole and then
// reduced to what the drawing needs, and again at a larger scale only when a later
// drawing needs more. Movable, not copyable.
class Photo {
public:
    // Opens the photo at path. A file that is missing, not a regular file, or whose
    // header is no image of a format that ImageFormats.h names gives an unreadable
    // photo: width and height 0, no items.
    explicit Photo(const std::string& path);
    // Closes the file.
    ~Photo();
    Photo(Photo&&) noexcept;
    Photo& operator=(Photo&&) noexcept;
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    // True when the file's header could be read.
    bool IsReadable() const;
    // True when the picture is beyond the image library's limits, or its decoding would
    // take more work or memory than they allow: judged from the header before anything
    // is decoded, and, for a JPEG, at the scale it is decoded at.
    bool IsTooLarge() const;
    // Width of the upright picture in pixels; 0 when unreadable.
    std::uint32_t GetWidth() const;
    // Height of the upright picture in pixels; 0 when unreadable.
    std::uint32_t GetHeight() const;

    // The EXIF item with this tag, or nothing when the photo lacks it.
    std::optional<PropertyItem> GetPropertyItem(std::uint32_t tag) const;

    // The upright picture decoded with at least scale times the photo's pixels in each
    // direction (the whole photo when scale is 1 or more); nullptr when unreadable, too
    // large, or when the picture cannot be decoded whole.
    const Magick::Image* PixelsAtScale(double scale) const;

    // Why the file could not be read or its picture decoded, in the words of the
    // library that found out; empty while nothing has failed.
    std::string Problem() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pixtora
