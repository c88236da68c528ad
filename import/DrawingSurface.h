#pragma once

#include "import/Bitmap.h"
#include "import/ImageGeometry.h"
#include "import/Photo.h"

namespace pixtora {

// How a drawing resamples a picture it scales.
enum class InterpolationMode {
    // Bilinear filtering.
    Default,
    // A Lanczos filter over the whole area each drawn pixel covers: the quality a
    // reduced photo needs.
    HighQuality,
};

// Draws photos into a bitmap. The bitmap must outlive the surface.
class DrawingSurface {
public:
    // A surface drawing into target with the default interpolation.
    explicit DrawingSurface(Bitmap& target) : target_(target) {}

    // Chooses how later drawings resample.
    void SetInterpolationMode(InterpolationMode mode) { mode_ = mode; }

    // Draws the part source of the photo (in its pixels) scaled into the part
    // destination of the bitmap (in pixel units, edges rounded to whole pixels); what
    // falls outside the bitmap is cut off. False when nothing could be drawn.
    bool DrawImage(const Photo& photo, const RectF& destination, const Rect& source);

private:
    Bitmap& target_;
    InterpolationMode mode_ = InterpolationMode::Default;
};

}  // namespace pixtora
