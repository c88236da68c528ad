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

// A photo opened from a file: its size, its EXIF items and its pixels, without colour
// management. Opening decodes the picture once, at the smallest scale the JPEG decoder
// offers, so a damaged file is found at once; drawing decodes it again at a larger
// scale only when a drawing needs more pixels. Movable, not copyable.
class Photo {
public:
    // Opens the photo at path. A file that is missing, damaged (the image library
    // reports an error or a warning while decoding it) or no image of a format that
    // ImageFormats.h names gives an unreadable photo: width and height 0, no items.
    explicit Photo(const std::string& path);
    // Closes the file.
    ~Photo();
    Photo(Photo&&) noexcept;
    Photo& operator=(Photo&&) noexcept;
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    // True when the file could be opened and decoded.
    bool IsReadable() const;
    // Width in pixels; 0 when unreadable.
    std::uint32_t GetWidth() const;
    // Height in pixels; 0 when unreadable.
    std::uint32_t GetHeight() const;

    // The EXIF item with this tag, or nothing when the photo lacks it.
    std::optional<PropertyItem> GetPropertyItem(std::uint32_t tag) const;

    // The picture decoded with at least scale times the photo's pixels in each
    // direction (the whole photo when scale is 1 or more); nullptr when unreadable or
    // when the decoding fails.
    const Magick::Image* PixelsAtScale(double scale) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pixtora
