#include "import/DrawingSurface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "import/ImageLibrary.h"

namespace pixtora {

bool DrawingSurface::DrawImage(const Photo& photo, const RectF& destination, const Rect& source) {
    Magick::Image* target = target_.Pixels();
    if (target == nullptr || !photo.IsReadable()) return false;
    if (source.width <= 0 || source.height <= 0 || !(destination.width > 0) || !(destination.height > 0)) {
        return false;
    }

    // The part of the bitmap the drawing touches, in whole pixels.
    const double left = std::max(0.0, std::floor(static_cast<double>(destination.x)));
    const double top = std::max(0.0, std::floor(static_cast<double>(destination.y)));
    const double right = std::min<double>(target_.GetWidth(), std::ceil(double{destination.x} + destination.width));
    const double bottom =
        std::min<double>(target_.GetHeight(), std::ceil(double{destination.y} + destination.height));
    if (right <= left || bottom <= top) return false;

    // The photo is decoded with at least as many pixels across the source as the
    // destination has, so scaling only ever reduces.
    const double scale = std::max(destination.width / static_cast<double>(source.width),
                                  destination.height / static_cast<double>(source.height));
    const Magick::Image* pixels = photo.PixelsAtScale(scale);
    if (pixels == nullptr) return false;

    try {
        const double decodedX = static_cast<double>(pixels->columns()) / photo.GetWidth();
        const double decodedY = static_cast<double>(pixels->rows()) / photo.GetHeight();
        const double scaleX = destination.width / (source.width * decodedX);
        const double scaleY = destination.height / (source.height * decodedY);
        // Maps a point of the decoded photo onto the bitmap: source corner onto
        // destination corner, source size onto destination size.
        const std::array<double, 6> affine{scaleX, 0.0, 0.0, scaleY,
                                           destination.x - scaleX * source.x * decodedX,
                                           destination.y - scaleY * source.y * decodedY};

        Magick::Image drawn(*pixels);
        if (drawn.colorSpace() != Magick::sRGBColorspace) drawn.colorSpace(Magick::sRGBColorspace);
        drawn.virtualPixelMethod(Magick::EdgeVirtualPixelMethod);
        if (mode_ == InterpolationMode::Default) {
            drawn.filterType(Magick::PointFilter);
            drawn.interpolate(Magick::BilinearInterpolatePixel);
        }
        const Magick::Geometry viewport(static_cast<std::size_t>(right - left), static_cast<std::size_t>(bottom - top),
                                        static_cast<ssize_t>(left), static_cast<ssize_t>(top));
        drawn.artifact("distort:viewport", static_cast<std::string>(viewport));
        drawn.distort(Magick::AffineProjectionDistortion, affine.size(), affine.data());
        target->composite(drawn, static_cast<ssize_t>(left), static_cast<ssize_t>(top), Magick::OverCompositeOp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace pixtora
