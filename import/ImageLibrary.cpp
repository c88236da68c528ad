#include "import/ImageLibrary.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "import/DecoderWarnings.h"
#include "import/ImageFormats.h"
#include "platform/AtomicFile.h"

namespace pixtora {
namespace {

// The longest signature ImageFormats.h looks at.
constexpr std::size_t kSignatureBytes = 16;

// Takes the warnings the library threw while reading image: refuses the image when
// they leave it without pixels or without part of its picture, otherwise writes them
// to standard error.
void TakeWarnings(const Magick::Image& image, const Magick::Warning& warning, const std::string& path) {
    bool whole = image.columns() > 0 && image.rows() > 0;
    for (const Magick::Exception* each = &warning; each != nullptr; each = each->nested()) {
        whole = whole && !LeavesPartOfThePictureOut(each->what());
    }
    if (!whole) throw std::runtime_error(warning.what());
    for (const Magick::Exception* each = &warning; each != nullptr; each = each->nested()) {
        std::fprintf(stderr, "Reading the photo %s: %s\n", path.c_str(), each->what());
    }
}

// Makes image read its first frame, or only its header, from the file's start in the
// given format. The library gets the open stream and the format's name alone.
void ReadFromStream(Magick::Image& image, std::FILE* file, const std::string& format, const std::string& path,
                    bool headerOnly) {
    image.quiet(false);
    image.subImage(0);
    image.subRange(1);
    std::rewind(file);
    image.imageInfo()->file = file;
    try {
        if (headerOnly) {
            image.ping(format + ":");
        } else {
            image.read(format + ":");
        }
    } catch (const Magick::Warning& warning) {
        image.imageInfo()->file = nullptr;
        TakeWarnings(image, warning, path);
    } catch (...) {
        image.imageInfo()->file = nullptr;
        throw;
    }
    image.imageInfo()->file = nullptr;
}

// True when the library's resource limits let it make an image of this size.
bool WithinLimits(std::size_t width, std::size_t height) {
    const auto limit = [](MagickCore::ResourceType resource) {
        return static_cast<std::size_t>(
            std::min<MagickCore::MagickSizeType>(MagickCore::GetMagickResourceLimit(resource),
                                                 std::numeric_limits<std::size_t>::max()));
    };
    return width <= limit(MagickCore::WidthResource) && height <= limit(MagickCore::HeightResource) &&
           width <= limit(MagickCore::AreaResource) / height;
}

}  // namespace

void InitializeImageLibrary() {
    Magick::InitializeMagick(nullptr);
    // Once decoded at a reduced scale, the pictures of an import are small: a team of
    // threads costs more to start and join than it saves, the more so on a busy machine.
    MagickCore::SetMagickResourceLimit(MagickCore::ThreadResource, 1);
}

InputFile OpenForReading(const std::string& path) { return InputFile(std::fopen(path.c_str(), "rbe")); }

std::string FormatOfFile(std::FILE* file, const std::string& path) {
    std::array<char, kSignatureBytes> signature{};
    std::rewind(file);
    const std::size_t read = std::fread(signature.data(), 1, signature.size(), file);
    std::rewind(file);
    const std::optional<std::string> format = DetectImageFormat(std::string_view(signature.data(), read));
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + path);
    return *format;
}

Magick::Geometry ReadImageSize(std::FILE* file, const std::string& format, const std::string& path) {
    Magick::Image header;
    ReadFromStream(header, file, format, path, true);
    return Magick::Geometry(header.columns(), header.rows());
}

void ReadFirstFrame(Magick::Image& image, std::FILE* file, const std::string& format, const std::string& path,
                    const Magick::Geometry& size, std::optional<DecodeSize> atLeast) {
    // ImageMagick divides the image by the whole number of times the hint fits into it;
    // a hint larger than the image would make that 0, which the decoder takes as
    // "twice the size", so such an image is read whole.
    if (atLeast && format == "JPEG" && atLeast->width > 0 && atLeast->height > 0 &&
        size.width() >= atLeast->width && size.height() >= atLeast->height) {
        image.defineValue("jpeg", "size", std::to_string(atLeast->width) + "x" + std::to_string(atLeast->height));
    }
    ReadFromStream(image, file, format, path, false);
}

Magick::Geometry FittedSize(std::int64_t boxWidth, std::int64_t boxHeight, std::size_t width, std::size_t height) {
    const std::string box = std::to_string(boxWidth) + "x" + std::to_string(boxHeight);
    if (boxWidth <= 0 || boxHeight <= 0 || width == 0 || height == 0) {
        throw std::runtime_error("No image can be made to fit into " + box + " pixels");
    }
    ssize_t x = 0;
    ssize_t y = 0;
    std::size_t fittedWidth = width;
    std::size_t fittedHeight = height;
    MagickCore::ParseMetaGeometry(box.c_str(), &x, &y, &fittedWidth, &fittedHeight);
    if (fittedWidth == 0 || fittedHeight == 0 || !WithinLimits(fittedWidth, fittedHeight)) {
        throw std::runtime_error("An image of " + std::to_string(fittedWidth) + "x" + std::to_string(fittedHeight) +
                                 " pixels is beyond the image library's limits");
    }
    return Magick::Geometry(fittedWidth, fittedHeight);
}

std::string EncodeImage(Magick::Image& image, const std::string& format) {
    Magick::Blob encoded;
    image.write(&encoded, format);
    return std::string(static_cast<const char*>(encoded.data()), encoded.length());
}

void WriteImageBytes(const std::string& path, std::string_view bytes) {
    if (!WriteFileAtomically(path, bytes)) throw std::runtime_error("Unable to write the image file " + path);
}

void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format) {
    WriteImageBytes(path, EncodeImage(image, format));
}

}  // namespace pixtora
