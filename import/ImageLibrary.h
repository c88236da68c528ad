#pragma once

#include <Magick++.h>

#include <cstddef>
#include <optional>
#include <string>

namespace pixtora {

// Starts ImageMagick; calling it again does nothing.
void InitializeImageLibrary();

// The whole content of a file, or nothing when it cannot be read.
std::optional<Magick::Blob> ReadWholeFile(const std::string& path);

// The smallest size in pixels an image is to be decoded at: 0 in a direction leaves
// that direction free.
struct DecodeSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// The width and height of the image file held in file, read from its header alone. A
// file of no format that ImageFormats.h names is refused; the library's errors and
// warnings are thrown.
Magick::Geometry ReadImageSize(const Magick::Blob& file, const std::string& path);

// Reads the first frame of the image file held in file. A JPEG at least as large as
// atLeast is decoded at the smallest DCT scale (1/2 down to 1/8) that still gives at
// least atLeast pixels; other formats are decoded whole. A file of no format that
// ImageFormats.h names is refused. Every error and warning of the library is thrown.
void ReadFirstFrame(Magick::Image& image, const Magick::Blob& file, const std::string& path,
                    std::optional<DecodeSize> atLeast = std::nullopt);

// Encodes image in format and replaces the file at path with the result, so that a
// failure leaves no half-written file; throws std::runtime_error when the file cannot
// be written, and the library's own errors as they come.
void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format);

}  // namespace pixtora
