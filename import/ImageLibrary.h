#pragma once

#include <Magick++.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pixtora {

// Starts ImageMagick, working on one thread within resource limits of the program's
// own; calling it again does nothing more.
void InitializeImageLibrary();

// True when the library's resource limits (width, height, area) let it hold a width x
// height picture.
bool WithinImageLimits(std::size_t width, std::size_t height);

// True when the library's limits let it decode the image in the file, whose header gave
// size: its width, height and area, and for a JPEG the coefficients libjpeg holds for the
// whole picture when it decodes scan by scan, which must fit the memory limit.
bool DecodableWithinLimits(std::FILE* file, const std::string& format, const Magick::Geometry& size);

// Closes a file opened with OpenForReading.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading; nullptr when it cannot be opened.
InputFile OpenForReading(const std::string& path);

// The format the file's signature shows (ImageFormats.h); a file of no such format is
// refused with std::runtime_error naming path.
std::string FormatOfFile(std::FILE* file, const std::string& path);

// The smallest size in pixels an image is to be decoded at.
struct DecodeSize {
    std::size_t width = 0;
    std::size_t height = 0;
};

// Reading an image file: the library reads the open file as a stream in the format
// given (never guessing it, never interpreting the file's name). Errors are thrown as
// they come. A warning is thrown as std::runtime_error when nothing or only part of
// the picture could be read; a warning about a picture read whole (stray bytes, a
// damaged profile) is written to standard error with path and the reading goes on.

// The width and height of the image, read from its header alone. A header that declares
// a size beyond the library's limits gives that size too, although the library's own
// reader refuses some such headers without naming it.
Magick::Geometry ReadImageSize(std::FILE* file, const std::string& format, const std::string& path);

// Reads the first frame of the image, whose header gave size. A JPEG at least as large
// as atLeast is decoded at the smallest DCT scale (1/8 up to 7/8) that still gives at
// least atLeast pixels; other images are decoded whole.
void ReadFirstFrame(Magick::Image& image, std::FILE* file, const std::string& format, const std::string& path,
                    const Magick::Geometry& size, std::optional<DecodeSize> atLeast);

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

// Encodes image in format and writes it to path as WriteImageBytes does.
void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format);

}  // namespace pixtora
