#pragma once

#include <string>
#include <vector>

#include "import/Bitmap.h"

namespace pixtora {

// Names one image encoder: the image library's format it writes.
struct EncoderClsid {
    std::string format;

    bool operator==(const EncoderClsid&) const = default;
};

// One installed image encoder and the MIME type of what it writes.
struct ImageEncoderInfo {
    EncoderClsid clsid;
    std::string mimeType;
};

// The installed image encoders, in a fixed order: BMP, JPEG, GIF, TIFF, PNG, each only
// when the image library can write it.
std::vector<ImageEncoderInfo> GetImageEncoders();

// Saves the bitmap to the file at path with the encoder and its default settings (JPEG
// at quality 75); a failure leaves no half-written file. False when nothing was saved.
bool SaveImage(const Bitmap& bitmap, const std::string& path, const EncoderClsid& encoder);

}  // namespace pixtora
