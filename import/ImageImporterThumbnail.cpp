#include "import/ImageImporter.h"
#include "import/ThumbnailImage.h"
#include "platform/AtomicFile.h"

namespace pixtora {

void ImageImporter::MakeThumbnail(const Photo& photo, const std::string& thumbPath, std::int32_t thumbHeight) {
    const std::optional<std::string> thumbnail = ThumbnailImage(photo, settings_.ThumbImageWidth, thumbHeight);
    // Nothing is reported, as the declaration says: a failed write leaves no file.
    if (thumbnail) WriteFileAtomically(thumbPath, *thumbnail);
}

int ImageImporter::GetEncoderClsid(const std::string& mimeType, EncoderClsid& clsid) {
    return FindImageEncoder(mimeType, clsid);
}

}  // namespace pixtora
