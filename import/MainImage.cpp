#include "import/MainImage.h"

#include <algorithm>
#include <stdexcept>

#include "import/ImageFormats.h"
#include "import/ImageLibrary.h"
#include "import/ImageSizes.h"
#include "import/PublishedMetadata.h"

namespace pixtora {
namespace {

// The size of the main image: the whole upright photo fitted into the box as the image
// library fits it, whatever scale the photo is decoded at.
Magick::Geometry MainImageSize(std::int32_t imageWidth, std::int32_t mainHeight, const Photo& photo) {
    return FittedSize(imageWidth, mainHeight, photo.GetWidth(), photo.GetHeight());
}

// The scale the photo must be decoded at to give a main image of that size.
double DecodeScaleFor(const Magick::Geometry& size, const Photo& photo) {
    return ScaleToCover(static_cast<double>(size.width()), static_cast<double>(size.height()), photo.GetWidth(),
                        photo.GetHeight());
}

}  // namespace

std::string MainImage(const Photo& photo, const Settings& settings, std::int32_t mainHeight,
                      const std::string& destinationName) {
    if (!photo.IsReadable()) throw std::runtime_error(photo.Problem());
    const Magick::Geometry size = MainImageSize(settings.ImageWidth, mainHeight, photo);
    const Magick::Image* pixels = photo.PixelsAtScale(DecodeScaleFor(size, photo));
    if (pixels == nullptr) throw std::runtime_error(photo.Problem());

    // Scaled first, so the decoded picture the photo keeps is never copied whole.
    Magick::Image image(*pixels);
    Magick::Geometry exactly(size);
    exactly.aspect(true);
    image.scale(exactly);
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry("96x96"));
    if (settings.SharpenSigma > 0) image.sharpen(1.0, settings.SharpenSigma);
    image.quality(static_cast<std::size_t>(std::max(0, settings.DefaultCompressionQuality)));
    RemoveMetadata(image);
    const std::string format = FormatOfFileName(destinationName).value_or(image.magick());
    return WithCameraItems(EncodeImage(image, format), format, photo);
}

std::optional<std::string> MainImageBeyondLimits(const Photo& photo, const Settings& settings,
                                                 std::int32_t mainHeight) {
    const Magick::Geometry size = ScaledSize(settings.ImageWidth, mainHeight, photo.GetWidth(), photo.GetHeight());
    if (size.width() == 0 || size.height() == 0 || WithinImageLimits(size.width(), size.height())) return std::nullopt;
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

double MainImageDecodeScale(const Photo& photo, const Settings& settings, std::int32_t mainHeight) {
    try {
        return DecodeScaleFor(MainImageSize(settings.ImageWidth, mainHeight, photo), photo);
    } catch (const std::exception&) {
        // No main image can be made; MainImage says why.
        return 0;
    }
}

}  // namespace pixtora
