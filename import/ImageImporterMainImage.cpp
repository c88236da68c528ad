#include <algorithm>
#include <stdexcept>

#include "import/ImageFormats.h"
#include "import/ImageImporter.h"
#include "import/ImageLibrary.h"
#include "platform/MessageBox.h"

namespace pixtora {
namespace {

std::size_t NotNegative(std::int32_t value) { return static_cast<std::size_t>(std::max(0, value)); }

void ShowConversionFailure(const std::string& text) {
    ShowMessage(text.empty() ? "Generic error" : text, "SaveMainImageToFile Exception", MessageIcon::Warning);
}

}  // namespace

void ImageImporter::SaveMainImageToFile(const std::string& sourcePath, const std::string& destinationPath,
                                        std::int32_t mainHeight) {
    InitializeImageLibrary();
    try {
        const InputFile file = OpenForReading(sourcePath);
        if (!file) throw std::runtime_error("Unable to read the image file " + sourcePath);
        const std::size_t width = NotNegative(settings_.ImageWidth);
        const std::size_t height = NotNegative(mainHeight);

        Magick::Image image;
        // The decoder need not give more pixels than the box holds.
        ReadFirstFrame(image, file.get(), sourcePath, DecodeSize{width, height});
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry("96x96"));
        image.scale(Magick::Geometry(width, height));
        if (settings_.SharpenSigma > 0) image.sharpen(1.0, settings_.SharpenSigma);
        image.quality(NotNegative(settings_.DefaultCompressionQuality));
        WriteImageFile(image, destinationPath, FormatOfFileName(destinationPath).value_or(image.magick()));
    } catch (const std::exception& error) {
        ShowConversionFailure(error.what());
    } catch (...) {
        ShowConversionFailure({});
    }
}

}  // namespace pixtora
