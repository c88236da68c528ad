#include "import/ImageLibrary.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "import/ImageFormats.h"
#include "platform/AtomicFile.h"

namespace pixtora {
namespace {

// The longest signature ImageFormats.h looks at.
constexpr std::size_t kSignatureBytes = 16;

// Rewinds the file and gives the format its signature shows.
std::string FormatOfFile(std::FILE* file, const std::string& path) {
    std::array<char, kSignatureBytes> signature{};
    std::rewind(file);
    const std::size_t read = std::fread(signature.data(), 1, signature.size(), file);
    std::rewind(file);
    const std::optional<std::string> format = DetectImageFormat(std::string_view(signature.data(), read));
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + path);
    return *format;
}

// Makes image read its first frame from the file's start in the given format. The
// library gets the open stream and the format's name alone, never a file name.
void ReadFromStream(Magick::Image& image, std::FILE* file, const std::string& format, bool headerOnly) {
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
    } catch (...) {
        image.imageInfo()->file = nullptr;
        throw;
    }
    image.imageInfo()->file = nullptr;
}

}  // namespace

void InitializeImageLibrary() { Magick::InitializeMagick(nullptr); }

InputFile OpenForReading(const std::string& path) { return InputFile(std::fopen(path.c_str(), "rbe")); }

Magick::Geometry ReadImageSize(std::FILE* file, const std::string& path) {
    Magick::Image header;
    ReadFromStream(header, file, FormatOfFile(file, path), true);
    return Magick::Geometry(header.columns(), header.rows());
}

void ReadFirstFrame(Magick::Image& image, std::FILE* file, const std::string& path,
                    std::optional<DecodeSize> atLeast) {
    const std::string format = FormatOfFile(file, path);
    if (atLeast && format == "JPEG" && (atLeast->width > 0 || atLeast->height > 0)) {
        const Magick::Geometry size = ReadImageSize(file, path);
        // ImageMagick divides the image by the whole number of times the hint fits into
        // it; a hint larger than the image would make that 0, which the decoder takes
        // as "twice the size", so such an image is read whole.
        if (size.width() >= atLeast->width && size.height() >= atLeast->height) {
            image.defineValue("jpeg", "size",
                              std::to_string(atLeast->width) + "x" + std::to_string(atLeast->height));
        }
    }
    ReadFromStream(image, file, format, false);
}

void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format) {
    Magick::Blob encoded;
    image.write(&encoded, format);
    const std::string_view bytes(static_cast<const char*>(encoded.data()), encoded.length());
    if (!WriteFileAtomically(path, bytes)) throw std::runtime_error("Unable to write the image file " + path);
}

}  // namespace pixtora
