/*
 * Draws a photo's thumbnail by scaling the crop rectangle from ThumbnailCropRectangle into a
 * bitmap of the asked size, which ThumbnailImage then encodes with the JPEG encoder.
 * ThumbnailDecodeScale works from the same crop rectangle, so a photo decoded at its scale matches
 * what DrawThumbnail draws from.
 */
#include "import/ThumbnailImage.h"

#include "import/DrawingSurface.h"
#include "import/ImageEncoders.h"
#include "import/ImageSizes.h"

namespace pixtora {

std::optional<Bitmap> DrawThumbnail(const Photo& photo, std::int32_t width, std::int32_t height) {
    Bitmap bitmap(width, height);
    DrawingSurface surface(bitmap);
    surface.SetInterpolationMode(InterpolationMode::HighQuality);
    const Rect crop = ThumbnailCropRectangle(photo.GetWidth(), photo.GetHeight());
    const RectF whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // A bitmap nothing was drawn into would be a black thumbnail.
    if (!surface.DrawImage(photo, whole, crop)) return std::nullopt;
    return bitmap;
}

std::optional<std::string> ThumbnailImage(const Photo& photo, std::int32_t width, std::int32_t height) {
    const std::optional<Bitmap> bitmap = DrawThumbnail(photo, width, height);
    EncoderClsid jpeg;
    // A negative result means no JPEG encoder was found; the result is then nothing, as when
    // drawing fails.
    if (!bitmap || FindImageEncoder("image/jpeg", jpeg) < 0) return std::nullopt;
    return EncodeBitmap(*bitmap, jpeg);
}

double ThumbnailDecodeScale(const Photo& photo, std::int32_t width, std::int32_t height) {
    const Rect crop = ThumbnailCropRectangle(photo.GetWidth(), photo.GetHeight());
    return ScaleToCover(width, height, crop.width, crop.height);
}

}  // namespace pixtora
