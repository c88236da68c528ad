#pragma once

#include <cstdint>
#include <string>

#include "import/ExifItems.h"
#include "store/Settings.h"

namespace pixtora {

// What the import makes of a photo before it asks anything: the entry's two images,
// ready to be written, and what the entry takes from the photo; or why none can be made.
struct PhotoImages {
    enum class Outcome {
        // Both images were made.
        Made,
        // The file is missing, damaged or not an image of a format the import reads.
        Unreadable,
        // The photo is beyond the image library's limits; detail gives its size ("40 x 30").
        TooLarge,
        // Its main image would be beyond them; detail gives that size ("500 x 20000").
        MainImageTooLarge,
        // Its main image cannot be made; detail says why, in the library's words.
        MainImageFailed,
        // Its thumbnail cannot be made.
        ThumbnailFailed,
        // The images were being made in a process of their own that ended without them
        // (PhotoImagesApart.h); detail says how.
        Interrupted,
    };

    Outcome outcome = Outcome::Unreadable;
    std::string detail;
    // The upright photo's width and height in pixels.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The photo's EXIF items that the entry reads: the date it was taken, the camera's
    // make and model, those the photo has.
    PropertyItemMap cameraItems;
    // The thumbnail, JPEG.
    std::string thumbnail;
    // The main image, in the format the extension of the photo's file title names.
    std::string mainImage;
};

// Makes the images of the photo at path, whose file name (without folder) is fileTitle:
// the photo is read and decoded once, at the scale both its images need, with the
// settings' sizes, sharpening and quality (ImageImporter.h says how they are made).
// Reports nothing: what went wrong is in the outcome.
PhotoImages MakePhotoImages(const std::string& path, const std::string& fileTitle, const Settings& settings);

}  // namespace pixtora
