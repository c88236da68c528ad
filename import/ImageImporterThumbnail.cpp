#include "import/DrawingSurface.h"
#include "import/ImageImporter.h"
#include "import/ImageSizes.h"

namespace pixtora {

void ImageImporter::MakeThumbnail(const Photo& photo, const std::string& thumbPath, std::int32_t thumbHeight) {
    Bitmap bitmap(settings_.ThumbImageWidth, thumbHeight);
    DrawingSurface surface(bitmap);
    surface.SetInterpolationMode(InterpolationMode::HighQuality);
    const Rect crop = ThumbnailCropRectangle(photo.GetWidth(), photo.GetHeight());
    const RectF whole{0, 0, static_cast<float>(settings_.ThumbImageWidth), static_cast<float>(thumbHeight)};
    // A bitmap nothing was drawn into would be a black thumbnail.
    if (!surface.DrawImage(photo, whole, crop)) return;
    EncoderClsid jpeg;
    GetEncoderClsid("image/jpeg", jpeg);
    SaveImage(bitmap, thumbPath, jpeg);
}

double ImageImporter::ThumbnailDecodeScale(const Photo& photo, std::int32_t thumbHeight) const {
    const Rect crop = ThumbnailCropRectangle(photo.GetWidth(), photo.GetHeight());
    return ScaleToCover(settings_.ThumbImageWidth, thumbHeight, crop.width, crop.height);
}

int ImageImporter::GetEncoderClsid(const std::string& mimeType, EncoderClsid& clsid) {
    return FindImageEncoder(mimeType, clsid);
}

}  // namespace pixtora
