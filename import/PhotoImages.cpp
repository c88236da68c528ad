/*
 * Makes a photo's main image and thumbnail from one decoding, and turns each way this can fail
 * into a PhotoImages outcome rather than an exception. The checks run from cheapest to costliest.
 * Readability and size come from the header, then the main image's size is checked. Next comes one
 * decoding at the larger of the two scales, then the encoding of each image. The camera items are
 * copied only once both images exist.
 */
#include "import/PhotoImages.h"

#include <algorithm>
#include <optional>

#include "import/ImageSizes.h"
#include "import/MainImage.h"
#include "import/Photo.h"
#include "import/ThumbnailImage.h"

namespace pixtora {
namespace {

using Outcome = PhotoImages::Outcome;

PhotoImages Refused(Outcome outcome, std::string detail = {}) {
    PhotoImages images;
    images.outcome = outcome;
    images.detail = std::move(detail);
    return images;
}

std::string SizeText(const Photo& photo) {
    return std::to_string(photo.GetWidth()) + " x " + std::to_string(photo.GetHeight());
}

PhotoImages MakeImages(const Photo& photo, const std::string& fileTitle, const Settings& settings) {
    if (!photo.IsReadable()) return Refused(Outcome::Unreadable);
    if (photo.IsTooLarge()) return Refused(Outcome::TooLarge, SizeText(photo));
    // The main image's height follows from the settings' width and the upright photo's
    // proportions.
    const std::int32_t mainHeight = MainImageHeight(settings.ImageWidth, photo.GetWidth(), photo.GetHeight());
    const std::int32_t thumbHeight = ThumbnailHeight(settings.ThumbImageWidth);
    if (const std::optional<std::string> size = MainImageBeyondLimits(photo, settings, mainHeight)) {
        return Refused(Outcome::MainImageTooLarge, *size);
    }

    // One decoding serves both images.
    const double scale = std::max(ThumbnailDecodeScale(photo, settings.ThumbImageWidth, thumbHeight),
                                  MainImageDecodeScale(photo, settings, mainHeight));
    // A scale of 0 means neither image can be made, so decoding is skipped and MainImage reports
    // why. A failed decoding counts as TooLarge only when Decode noted the library's limits or
    // memory running out; otherwise it counts as Unreadable.
    if (scale > 0 && photo.PixelsAtScale(scale) == nullptr) {
        return photo.IsTooLarge() ? Refused(Outcome::TooLarge, SizeText(photo)) : Refused(Outcome::Unreadable);
    }
    PhotoImages images;
    try {
        images.mainImage = MainImage(photo, settings, mainHeight, fileTitle);
    } catch (const std::exception& error) {
        return Refused(Outcome::MainImageFailed, error.what());
    }
    std::optional<std::string> thumbnail = ThumbnailImage(photo, settings.ThumbImageWidth, thumbHeight);
    if (!thumbnail) return Refused(Outcome::ThumbnailFailed);
    images.outcome = Outcome::Made;
    images.width = photo.GetWidth();
    images.height = photo.GetHeight();
    images.thumbnail = std::move(*thumbnail);
    // Only these three items are kept, each only when the photo has it.
    for (const std::uint32_t tag : {kTagDateTimeOriginal, kTagMake, kTagModel}) {
        if (std::optional<PropertyItem> item = photo.GetPropertyItem(tag)) images.cameraItems.emplace(tag, *item);
    }
    return images;
}

}  // namespace

// Opening the photo inside the try means an exception from opening, or one that MakeImages lets
// through, comes back as MainImageFailed in the library's words.
PhotoImages MakePhotoImages(const std::string& path, const std::string& fileTitle, const Settings& settings) {
    try {
        const Photo photo(path);
        return MakeImages(photo, fileTitle, settings);
    } catch (const std::exception& error) {
        return Refused(Outcome::MainImageFailed, error.what());
    }
}

}  // namespace pixtora
