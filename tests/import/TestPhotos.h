#pragma once

#include <Magick++.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pixtora::testing {

// A photo whose colour tells where each pixel lies: red grows from 0 at the left edge
// to 255 at the right edge, green from the top edge to the bottom edge, blue is 128.
Magick::Image GradientPhoto(std::size_t width, std::size_t height);

// The red and green a GradientPhoto of that size has at the point (x, y), in pixel
// units from its top left corner.
double GradientRed(double x, std::size_t width);
double GradientGreen(double y, std::size_t height);

// A photo full of fine detail (noise over a gradient), the kind whose sharpness shows.
Magick::Image DetailedPhoto(std::size_t width, std::size_t height);

// A width x height photo of four solid quarters: top left, top right, bottom left and
// bottom right, each of its own colour.
Magick::Image QuarteredPhoto(std::size_t width, std::size_t height, const std::string& topLeft,
                             const std::string& topRight, const std::string& bottomLeft,
                             const std::string& bottomRight);

// The bytes of the photo saved in a format (ImageMagick's name) at a JPEG quality.
std::string Encode(Magick::Image photo, const std::string& format, std::size_t quality = 92);

// The JPEG (of any frame type), PNG, GIF or BMP with its header changed to declare width x
// height pixels; the picture data stays as it was, so only a decoder that trusts the
// header sees a picture of that size.
std::string DeclaringSize(const std::string& photo, std::uint32_t width, std::uint32_t height);

// How PlainJpeg codes its picture.
struct JpegCoding {
    // The colour components sampled at half the width and height of the brightness
    // (4:2:0, as cameras do), or all at full size (4:4:4).
    bool subsampled = true;
    // How the picture is split into scans: one scan holding every component (baseline),
    // one scan per component, or libjpeg's progressive series of scans.
    enum class Scans { Interleaved, OnePerComponent, Progressive } scans = Scans::Interleaved;
    // Arithmetic coding instead of Huffman coding.
    bool arithmetic = false;
    // One grey component instead of three colour components (sampling is then moot).
    bool grey = false;
};

// A width x height JPEG of one colour, encoded a row at a time, so that photos larger
// than the image library takes in one piece cost the test little memory.
std::string PlainJpeg(std::uint32_t width, std::uint32_t height, const JpegCoding& coding = {});

// The JPEG with its first scan (header and data) repeated until it holds count scans more.
std::string WithRepeatedScan(const std::string& jpeg, std::size_t count);

// A width x height 8-bit RGB PNG of one colour, compressed a row at a time, so that a
// photo of a hundred megapixels costs the test little memory and time.
std::string PlainPng(std::uint32_t width, std::uint32_t height);

// EXIF item types.
inline constexpr int kExifAscii = 2;
inline constexpr int kExifShort = 3;
inline constexpr int kExifRational = 5;
inline constexpr int kExifUndefined = 7;

// One EXIF item for a test photo, by exiv2's key ("Exif.Image.Make") and EXIF type.
// ASCII values get their terminating NUL added; UNDEFINED values are taken byte for
// byte; numbers are written as text ("6", "52/1 30/1 0/1").
struct ExifTestItem {
    std::string key;
    int type;
    std::string value;
};

// The JPEG or TIFF with these EXIF items added, written by exiv2 as cameras write them.
std::string WithExif(const std::string& photo, const std::vector<ExifTestItem>& items);

// The PNG with a chunk of that type and data before its picture data.
std::string WithPngChunk(const std::string& png, const std::string& type, const std::string& data);

// The PNG with a text chunk (keyword and text) before its picture data.
std::string WithPngText(const std::string& png, const std::string& keyword, const std::string& text);

// The PNG with a compressed text chunk (zTXt: keyword and text) before its picture data.
std::string WithPngCompressedText(const std::string& png, const std::string& keyword, const std::string& text);

// The ASCII items a camera writes: date taken, make and model.
std::vector<ExifTestItem> CameraItems(const std::string& dateTaken, const std::string& make,
                                      const std::string& model);

// The EXIF items of an image file as exiv2 reads them, by key, each value as text.
std::map<std::string, std::string> ExifOf(const std::string& path);

}  // namespace pixtora::testing
