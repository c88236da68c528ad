#include "import/DrawingSurface.h"

#include <algorithm>
#include <cmath>

#include "import/ImageLibrary.h"
#include "import/ImageSizes.h"

namespace pixtora {

bool DrawingSurface::DrawImage(const Photo& photo, const RectF& destination, const Rect& source) {
    Magick::Image* target = target_.Pixels();
    if (target == nullptr || !photo.IsReadable()) return false;
    if (source.width <= 0 || source.height <= 0 || !(destination.width >= 0.5F) || !(destination.height >= 0.5F)) {
        return false;
    }

    // The photo is decoded with at least as many pixels across the source as the
    // destination has, so scaling only ever reduces.
    const double scale = ScaleToCover(destination.width, destination.height, source.width, source.height);
    const Magick::Image* pixels = photo.PixelsAtScale(scale);
    if (pixels == nullptr) return false;

    try {
        // The source in the decoded pixels: a reduced decoding can put its edges
        // between pixels, which are rounded to the nearest (at most half a decoded
        // pixel, a fraction of a destination pixel).
        const double decodedX = static_cast<double>(pixels->columns()) / photo.GetWidth();
        const double decodedY = static_cast<double>(pixels->rows()) / photo.GetHeight();
        const auto edge = [](double position, std::size_t limit) {
            return static_cast<std::size_t>(std::clamp(std::lround(position), 0L, static_cast<long>(limit)));
        };
        const std::size_t left = edge(source.x * decodedX, pixels->columns());
        const std::size_t top = edge(source.y * decodedY, pixels->rows());
        const std::size_t right = edge((static_cast<double>(source.x) + source.width) * decodedX, pixels->columns());
        const std::size_t bottom = edge((static_cast<double>(source.y) + source.height) * decodedY, pixels->rows());
        if (right <= left || bottom <= top) return false;

        Magick::Image drawn(*pixels);
        if (drawn.colorSpace() != Magick::sRGBColorspace) drawn.colorSpace(Magick::sRGBColorspace);
        drawn.crop(Magick::Geometry(right - left, bottom - top, static_cast<ssize_t>(left), static_cast<ssize_t>(top)));
        drawn.page(Magick::Geometry(0, 0, 0, 0));
        // The default filter of the library is Lanczos for a reduction: sharp and free
        // of aliasing. Bilinear is the plain triangle filter.
        if (mode_ == InterpolationMode::Default) drawn.filterType(Magick::TriangleFilter);
        Magick::Geometry size(static_cast<std::size_t>(std::lround(destination.width)),
                              static_cast<std::size_t>(std::lround(destination.height)));
        size.aspect(true);
        drawn.resize(size);
        target->composite(drawn, static_cast<ssize_t>(std::lround(destination.x)),
                          static_cast<ssize_t>(std::lround(destination.y)), Magick::OverCompositeOp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace pixtora
