#include "import/ImageLibrary.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "import/ImageFormats.h"
#include "import/JpegCoefficients.h"
#include "import/JpegScanWork.h"
#include "platform/AtomicFile.h"

namespace pixtora {
namespace {

// The limits the library works within, whatever the system's policy file says (a policy
// can only lower them). The largest camera photos (11648 x 8736, 102 megapixels) fit;
// a picture the memory cannot hold goes to a memory map and then to disk.
constexpr MagickCore::MagickSizeType kMaxSide = 16000;
constexpr MagickCore::MagickSizeType kMaxArea = 128'000'000;
constexpr MagickCore::MagickSizeType kMemoryBytes = 256 << 20;
constexpr MagickCore::MagickSizeType kMapBytes = 512 << 20;
constexpr MagickCore::MagickSizeType kDiskBytes = 1 << 30;

// As many scans as the library's JPEG reader takes before it gives a file up as damaged.
constexpr std::uint64_t kMostJpegScans = 1024;
// The blocks a JPEG's scans may go over: sixteen scans over every block of a picture
// whose coefficients fill the memory limit, about a second of decoding. The largest phone
// photos, 16320 x 12240 in one scan, go over 4.7 million.
constexpr std::uint64_t kMostJpegScanBlocks = (kMemoryBytes / (64 * sizeof(std::int16_t))) * 16;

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
    // and ends the whole process when it runs out. The work of one photo is bounded by
    // what Photo judges before anything is decoded, and its time by the process the
    // import makes its images in (PhotoImagesApart.h).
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

DecodingLimits JudgeDecoding(const ImageSource& source, const Magick::Geometry& size) {
    if (source.format() != "JPEG") {
        return WithinImageLimits(size.width(), size.height()) ? DecodingLimits::Within : DecodingLimits::TooLarge;
    }
    const JpegScanWork work = ScanWorkOf(source.bytes());
    if (work.scans > kMostJpegScans) return DecodingLimits::TooManyScans;
    // libjpeg allocates its coefficients itself, past the library's own accounting.
    const bool tooLarge =
        work.blocks > kMostJpegScanBlocks ||
        WholePictureCoefficientBytes(source.bytes()) > MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource);
    return tooLarge ? DecodingLimits::TooLarge : DecodingLimits::Within;
}

Magick::Geometry ReadImageSize(const ImageSource& source) {
    try {
        Magick::Image header;
        source.ReadInto(header, true);
        return Magick::Geometry(header.columns(), header.rows());
    } catch (const std::exception&) {
        // The readers of these formats refuse a size beyond the limits without naming it.
        const std::optional<PictureSize> declared = FixedHeaderSize(source.Start(kFixedHeaderBytes), source.format());
        if (declared && !WithinImageLimits(declared->width, declared->height)) {
            return Magick::Geometry(declared->width, declared->height);
        }
        throw;
    }
}

void ReadFirstFrame(Magick::Image& image, const ImageSource& source, const Magick::Geometry& size,
                    std::optional<DecodeSize> atLeast) {
    // ImageMagick divides the image by the whole number of times the hint fits into it;
    // a hint larger than the image would make that 0, which the decoder takes as
    // "twice the size", so such an image is read whole.
    if (atLeast && source.format() == "JPEG" && atLeast->width > 0 && atLeast->height > 0 &&
        size.width() >= atLeast->width && size.height() >= atLeast->height) {
        image.defineValue("jpeg", "size", std::to_string(atLeast->width) + "x" + std::to_string(atLeast->height));
    }
    source.ReadInto(image, false);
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

}  // namespace pixtora
