#include "import/ImageLibrary.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "import/DecoderWarnings.h"
#include "import/ImageFormats.h"
#include "import/JpegCoefficients.h"
#include "platform/AtomicFile.h"

namespace pixtora {
namespace {

// The longest signature ImageFormats.h looks at.
constexpr std::size_t kSignatureBytes = 16;

// Up to count bytes from the file's start; the file is left at its start.
std::string FileStart(std::FILE* file, std::size_t count) {
    std::string bytes(count, '\0');
    std::rewind(file);
    bytes.resize(std::fread(bytes.data(), 1, count, file));
    std::rewind(file);
    return bytes;
}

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

// The limits the library works within, whatever the system's policy file says (a policy
// can only lower them). The largest camera photos (11648 x 8736, 102 megapixels) fit;
// a picture the memory cannot hold goes to a memory map and then to disk.
constexpr MagickCore::MagickSizeType kMaxSide = 16000;
constexpr MagickCore::MagickSizeType kMaxArea = 128'000'000;
constexpr MagickCore::MagickSizeType kMemoryBytes = 256 << 20;
constexpr MagickCore::MagickSizeType kMapBytes = 512 << 20;
constexpr MagickCore::MagickSizeType kDiskBytes = 1 << 30;

}  // namespace

void InitializeImageLibrary() {
    Magick::InitializeMagick(nullptr);
    // Once decoded at a reduced scale, the pictures of an import are small: a team of
    // threads costs more to start and join than it saves, the more so on a busy machine.
    MagickCore::SetMagickResourceLimit(MagickCore::ThreadResource, 1);
    MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, kMaxSide);
    MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, kMaxSide);
    MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, kMaxArea);
    MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, kMemoryBytes);
    MagickCore::SetMagickResourceLimit(MagickCore::MapResource, kMapBytes);
    MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, kDiskBytes);
    // No time limit: the library counts it from the first picture the process touches
    // and ends the whole process when it runs out, which would close the program with
    // its unsaved changes. The work of one photo is bounded by its size instead, which
    // Photo checks against these limits before anything is decoded.
}

bool WithinImageLimits(std::size_t width, std::size_t height) {
    const auto limit = [](MagickCore::ResourceType resource) {
        return static_cast<std::size_t>(
            std::min<MagickCore::MagickSizeType>(MagickCore::GetMagickResourceLimit(resource),
                                                 std::numeric_limits<std::size_t>::max()));
    };
    return width <= limit(MagickCore::WidthResource) && height <= limit(MagickCore::HeightResource) &&
           (height == 0 || width <= limit(MagickCore::AreaResource) / height);
}

bool DecodableWithinLimits(std::FILE* file, const std::string& format, const Magick::Geometry& size) {
    if (!WithinImageLimits(size.width(), size.height())) return false;
    // libjpeg allocates its coefficients itself, past the library's own accounting.
    return format != "JPEG" ||
           WholePictureCoefficientBytes(file) <= MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource);
}

InputFile OpenForReading(const std::string& path) { return InputFile(std::fopen(path.c_str(), "rbe")); }

std::string FormatOfFile(std::FILE* file, const std::string& path) {
    const std::optional<std::string> format = DetectImageFormat(FileStart(file, kSignatureBytes));
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + path);
    return *format;
}

Magick::Geometry ReadImageSize(std::FILE* file, const std::string& format, const std::string& path) {
    try {
        Magick::Image header;
        ReadFromStream(header, file, format, path, true);
        return Magick::Geometry(header.columns(), header.rows());
    } catch (const std::exception&) {
        // The readers of these formats refuse a size beyond the limits without naming it.
        const std::optional<PictureSize> declared = FixedHeaderSize(FileStart(file, kFixedHeaderBytes), format);
        if (declared && !WithinImageLimits(declared->width, declared->height)) {
            return Magick::Geometry(declared->width, declared->height);
        }
        throw;
    }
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

Magick::Geometry ScaledSize(std::int64_t boxWidth, std::int64_t boxHeight, std::size_t width, std::size_t height) {
    if (boxWidth <= 0 || boxHeight <= 0 || width == 0 || height == 0) return Magick::Geometry(0, 0);
    const std::string box = std::to_string(boxWidth) + "x" + std::to_string(boxHeight);
    ssize_t x = 0;
    ssize_t y = 0;
    std::size_t fittedWidth = width;
    std::size_t fittedHeight = height;
    MagickCore::ParseMetaGeometry(box.c_str(), &x, &y, &fittedWidth, &fittedHeight);
    return Magick::Geometry(fittedWidth, fittedHeight);
}

Magick::Geometry FittedSize(std::int64_t boxWidth, std::int64_t boxHeight, std::size_t width, std::size_t height) {
    const Magick::Geometry fitted = ScaledSize(boxWidth, boxHeight, width, height);
    if (fitted.width() == 0 || fitted.height() == 0) {
        throw std::runtime_error("No image can be made to fit into " + std::to_string(boxWidth) + "x" +
                                 std::to_string(boxHeight) + " pixels");
    }
    if (!WithinImageLimits(fitted.width(), fitted.height())) {
        throw std::runtime_error("An image of " + std::to_string(fitted.width()) + "x" +
                                 std::to_string(fitted.height()) + " pixels is beyond the image library's limits");
    }
    return fitted;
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
