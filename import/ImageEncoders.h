#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/Bitmap.h"

namespace pixtora {

// Names one image encoder: the image library's format it writes.
struct EncoderClsid {
    std::string format;
};

// One installed image encoder and the MIME type of what it writes.
struct ImageEncoderInfo {
    EncoderClsid clsid;
    std::string mimeType;
};

// The installed image encoders, in a fixed order: BMP, JPEG, GIF, TIFF, PNG, each only
// when the image library can write it.
std::vector<ImageEncoderInfo> GetImageEncoders();

// The first encoder of that list whose MIME type is mimeType (compared exactly): its
// index in the list, with its identifier in clsid, or -1. Asks the image library only
// about the encoders up to the one found.
int FindImageEncoder(const std::string& mimeType, EncoderClsid& clsid);

// The bitmap encoded by the encoder with its default settings (JPEG at quality 75);
// nothing when it cannot be.
std::optional<std::string> EncodeBitmap(const Bitmap& bitmap, const EncoderClsid& encoder);

}  // namespace pixtora
