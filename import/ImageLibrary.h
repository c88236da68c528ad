#pragma once

#include <Magick++.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace pixtora {

// Starts ImageMagick; calling it again does nothing.
void InitializeImageLibrary();

// Closes a file opened with OpenForReading.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading; nullptr when it cannot be opened.
InputFile OpenForReading(const std::string& path);

// The smallest size in pixels an image is to be decoded at: 0 in a direction leaves
// that direction free.
struct DecodeSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// The width and height of the image file, read from its header alone. The library
// reads the file as a stream, so nothing is held in memory and the file's name is
// never interpreted; the format is the one its signature shows (ImageFormats.h), and a
// file of no such format is refused with std::runtime_error naming path. The library's
// errors and warnings are thrown as they come.
Magick::Geometry ReadImageSize(std::FILE* file, const std::string& path);

// Reads the first frame of the image file, as ReadImageSize reads it. A JPEG at least
// as large as atLeast is decoded at the smallest DCT scale (1/2 down to 1/8) that still
// gives at least atLeast pixels; other formats are decoded whole.
void ReadFirstFrame(Magick::Image& image, std::FILE* file, const std::string& path,
                    std::optional<DecodeSize> atLeast = std::nullopt);

// Encodes image in format and replaces the file at path with the result, so that a
// failure leaves no half-written file; throws std::runtime_error when the file cannot
// be written, and the library's own errors as they come.
void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format);

}  // namespace pixtora
