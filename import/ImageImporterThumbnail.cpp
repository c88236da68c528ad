#include "import/ImageImporter.h"
#include "import/ThumbnailImage.h"

namespace pixtora {

void ImageImporter::MakeThumbnail(const Photo& photo, const std::string& thumbPath, std::int32_t thumbHeight) {
    const std::optional<Bitmap> bitmap = DrawThumbnail(photo, settings_.ThumbImageWidth, thumbHeight);
    if (!bitmap) return;
    EncoderClsid jpeg;
    GetEncoderClsid("image/jpeg", jpeg);
    SaveImage(*bitmap, thumbPath, jpeg);
}

int ImageImporter::GetEncoderClsid(const std::string& mimeType, EncoderClsid& clsid) {
    return FindImageEncoder(mimeType, clsid);
}

}  // namespace pixtora
