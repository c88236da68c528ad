#pragma once

#include <string>

namespace Magick {
class Image;
}

namespace pixtora {

class Photo;

// What the main image, which goes onto the public site, tells about its photo: the
// camera's make and model and the dates, nothing else. The photo's position, its
// camera's small preview of the whole picture, the makers' notes, XMP and IPTC data
// (any of which may tell where it was taken) stay with the original.

// Removes what the image library would write with the picture of what it read from
// the photo: every profile but the colour profile (EXIF, XMP, IPTC and the like), and
// every property but those of the JPEG coding (among the others are the EXIF items it
// read, which it writes into a PNG as text, and text chunks and comments).
void RemoveMetadata(Magick::Image& picture);

// The encoded JPEG, PNG or TIFF image (format by ImageMagick's name) with an EXIF block
// holding the photo's camera items: make, model, and the dates and times of the photo,
// its digitising and its last change. An image of another format, or a photo without
// such items, is given back unchanged.
std::string WithCameraItems(const std::string& encoded, const std::string& format, const Photo& photo);

}  // namespace pixtora
