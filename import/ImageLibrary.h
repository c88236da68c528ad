#pragma once

#include <Magick++.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/ImageSource.h"

namespace pixtora {

// Starts ImageMagick, working on one thread within resource limits of the program's
// own; calling it again does nothing more.
void InitializeImageLibrary();

// True when the library's resource limits (width, height, area) let it hold a width x
// height picture.
bool WithinImageLimits(std::size_t width, std::size_t height);

// What the library's limits say of decoding a photo, before anything is decoded.
enum class DecodingLimits {
    // They let the library decode it (a JPEG still only at a scale that they let it hold).
    Within,
    // Its picture, or the work or memory its decoding would take, is beyond them.
    TooLarge,
    // It holds more scans than the library's JPEG reader takes from any file.
    TooManyScans,
};

// Judges decoding the photo, whose header gave size. A JPEG is decoded at a reduced scale
// when its images need fewer pixels, so its size counts only at that scale; judged here
// are the blocks its scans go over (JpegScanWork.h) and the coefficients libjpeg holds for
// the whole picture when it decodes scan by scan, which must fit the memory limit. Other
// photos are decoded whole: their width, height and area.
DecodingLimits JudgeDecoding(const ImageSource& source, const Magick::Geometry& size);

// The smallest size in pixels an image is to be decoded at.
struct DecodeSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// Reading a photo: errors and warnings come as ImageSource::ReadInto says.

// The width and height of the photo, read from its header alone. A header that declares
// a size beyond the library's limits gives that size too, although the library's own
// reader refuses some such headers without naming it.
Magick::Geometry ReadImageSize(const ImageSource& source);

// Reads the first frame of the photo, whose header gave size. A JPEG at least as large
// as atLeast is decoded at the smallest DCT scale (1/8 up to 7/8) that still gives at
// least atLeast pixels; other photos are decoded whole. A picture at that scale beyond
// the library's limits, or whose pixels it cannot hold, is refused with
// Magick::ErrorResourceLimit.
void ReadFirstFrame(Magick::Image& image, const ImageSource& source, const Magick::Geometry& size,
                    std::optional<DecodeSize> atLeast);

// The size ImageMagick gives a width x height image when it scales it into a box of
// boxWidth x boxHeight: proportions kept, enlarged as well as reduced; 0 x 0 when the
// box or the image is empty.
Magick::Geometry ScaledSize(std::int64_t boxWidth, std::int64_t boxHeight, std::size_t width, std::size_t height);

// ScaledSize, refused with std::runtime_error when it is empty or beyond what the
// library's limits let it make.
Magick::Geometry FittedSize(std::int64_t boxWidth, std::int64_t boxHeight, std::size_t width, std::size_t height);

// The image encoded in format.
std::string EncodeImage(Magick::Image& image, const std::string& format);

// Replaces the file at path with the bytes, so that a failure leaves no half-written
// file; throws std::runtime_error when the file cannot be written.
void WriteImageBytes(const std::string& path, std::string_view bytes);

}  // namespace pixtora
