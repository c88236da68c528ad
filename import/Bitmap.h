#pragma once

#include <cstdint>
#include <memory>

namespace Magick {
class Image;
}

namespace pixtora {

// A picture made in memory: 24-bit RGB, every pixel 0 (black) when created. Movable,
// not copyable.
class Bitmap {
public:
    // A width x height bitmap; a size of 0 in either direction gives an unusable one.
    Bitmap(std::int32_t width, std::int32_t height);
    ~Bitmap();
    Bitmap(Bitmap&&) noexcept;
    Bitmap& operator=(Bitmap&&) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // True when the bitmap could be made.
    bool IsUsable() const { return pixels_ != nullptr; }
    // Width in pixels; 0 when unusable.
    std::int32_t GetWidth() const;
    // Height in pixels; 0 when unusable.
    std::int32_t GetHeight() const;

    // The pixels; nullptr when unusable.
    Magick::Image* Pixels() { return pixels_.get(); }
    const Magick::Image* Pixels() const { return pixels_.get(); }

private:
    std::unique_ptr<Magick::Image> pixels_;
};

}  // namespace pixtora
