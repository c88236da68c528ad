#pragma once

#include <libexif/exif-data.h>
#include <Magick++.h>

#include <cstddef>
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

// The bytes of the photo saved in a format (ImageMagick's name) at a JPEG quality.
std::string Encode(Magick::Image photo, const std::string& format, std::size_t quality = 92);

// One EXIF item for a test photo. ASCII values get their terminating NUL added.
struct ExifTestItem {
    ExifIfd directory;
    ExifTag tag;
    ExifFormat format;
    std::string value;
};

// The JPEG with an EXIF block of these items, built with libexif and put in an APP1
// segment right after the start-of-image marker, as cameras write it.
std::string WithExif(const std::string& jpeg, const std::vector<ExifTestItem>& items);

// The ASCII items a camera writes: date taken, make and model.
std::vector<ExifTestItem> CameraItems(const std::string& dateTaken, const std::string& make,
                                      const std::string& model);

}  // namespace pixtora::testing
