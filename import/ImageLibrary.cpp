#include "import/ImageLibrary.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "import/ImageFormats.h"
#include "platform/AtomicFile.h"

namespace pixtora {

void InitializeImageLibrary() { Magick::InitializeMagick(nullptr); }

std::optional<Magick::Blob> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0) return std::nullopt;
    file.seekg(0);
    char* bytes = new char[static_cast<std::size_t>(size) + 1];
    if (!file.read(bytes, size)) {
        delete[] bytes;
        return std::nullopt;
    }
    Magick::Blob blob;
    blob.updateNoCopy(bytes, static_cast<std::size_t>(size), Magick::Blob::NewAllocator);
    return blob;
}

namespace {

// Makes image read file in the format its signature shows, so the library never guesses
// the format itself; returns that format.
std::string SetFormatOfFile(Magick::Image& image, const Magick::Blob& file, const std::string& path) {
    const std::string_view bytes(static_cast<const char*>(file.data()), file.length());
    const std::optional<std::string> format = DetectImageFormat(bytes);
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + path);
    image.quiet(false);
    image.magick(*format);
    image.subImage(0);
    image.subRange(1);
    return *format;
}

}  // namespace

Magick::Geometry ReadImageSize(const Magick::Blob& file, const std::string& path) {
    Magick::Image header;
    SetFormatOfFile(header, file, path);
    header.ping(file);
    return Magick::Geometry(header.columns(), header.rows());
}

void ReadFirstFrame(Magick::Image& image, const Magick::Blob& file, const std::string& path,
                    std::optional<DecodeSize> atLeast) {
    const std::string format = SetFormatOfFile(image, file, path);
    if (atLeast && format == "JPEG" && (atLeast->width > 0 || atLeast->height > 0)) {
        const Magick::Geometry header = ReadImageSize(file, path);
        // ImageMagick divides the image by the whole number the hint fits into it; a
        // hint larger than the image would make that 0, which libjpeg reads as "double
        // the size", so such an image is read whole.
        if (header.width() >= atLeast->width && header.height() >= atLeast->height) {
            image.defineValue("jpeg", "size",
                              std::to_string(atLeast->width) + "x" + std::to_string(atLeast->height));
        }
    }
    image.read(file);
}

void WriteImageFile(Magick::Image& image, const std::string& path, const std::string& format) {
    Magick::Blob encoded;
    image.write(&encoded, format);
    const std::string_view bytes(static_cast<const char*>(encoded.data()), encoded.length());
    if (!WriteFileAtomically(path, bytes)) throw std::runtime_error("Unable to write the image file " + path);
}

}  // namespace pixtora
