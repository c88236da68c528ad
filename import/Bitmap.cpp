/*
 * Owns a Magick image made black at 8-bit true colour; any failure leaves the bitmap empty, which
 * the getters report as zero size.
 */
#include "import/Bitmap.h"

#include "import/ImageLibrary.h"

namespace pixtora {

Bitmap::Bitmap(std::int32_t width, std::int32_t height) {
    // Non-positive sizes return before the library is touched, leaving pixels_ null.
    if (width <= 0 || height <= 0) return;
    InitializeImageLibrary();
    try {
        auto pixels = std::make_unique<Magick::Image>(
            Magick::Geometry(static_cast<std::size_t>(width), static_cast<std::size_t>(height)),
            Magick::Color(0, 0, 0));
        pixels->type(Magick::TrueColorType);
        pixels->depth(8);
        // Stored only once fully set up, so a throw midway leaves pixels_ null.
        pixels_ = std::move(pixels);
    } catch (const std::exception&) {
        pixels_.reset();
    }
}

Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&&) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&&) noexcept = default;

std::int32_t Bitmap::GetWidth() const { return pixels_ ? static_cast<std::int32_t>(pixels_->columns()) : 0; }

std::int32_t Bitmap::GetHeight() const { return pixels_ ? static_cast<std::int32_t>(pixels_->rows()) : 0; }

}  // namespace pixtora
