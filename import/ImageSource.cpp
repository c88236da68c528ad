#include "import/ImageSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "import/DecoderWarnings.h"
#include "import/DrawingBytes.h"
#include "import/ImageFormats.h"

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

// The bytes of the whole file pared down to what draws the picture, held by a blob.
Magick::Blob DrawingBlob(std::FILE* file, const std::string& format, const std::string& path) {
    struct stat about {};
    if (::fstat(::fileno(file), &about) != 0) throw std::runtime_error("Unable to read the image file " + path);
    const auto size = static_cast<std::size_t>(about.st_size);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[std::max<std::size_t>(size, 1)]);
    std::rewind(file);
    const std::size_t read = std::fread(bytes.get(), 1, size, file);
    std::rewind(file);
    const std::size_t kept = KeepOnlyDrawing(bytes.get(), read, format);
    Magick::Blob blob;
    blob.updateNoCopy(bytes.release(), kept, Magick::Blob::NewAllocator);
    return blob;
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

}  // namespace

InputFile OpenForReading(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat about {};
    std::FILE* file = nullptr;
    if (::fstat(descriptor, &about) == 0 && S_ISREG(about.st_mode)) file = ::fdopen(descriptor, "rb");
    if (file == nullptr) ::close(descriptor);
    return InputFile(file);
}

ImageSource::ImageSource(InputFile file, const std::string& path) : file_(std::move(file)), path_(path) {
    const std::optional<std::string> format = DetectImageFormat(FileStart(file_.get(), kSignatureBytes));
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + path);
    format_ = *format;
    if (KeepsOnlyDrawing(format_)) bytes_ = DrawingBlob(file_.get(), format_, path);
}

std::string_view ImageSource::bytes() const {
    return std::string_view(static_cast<const char*>(bytes_.data()), bytes_.length());
}

std::string ImageSource::Start(std::size_t count) const {
    if (!KeepsOnlyDrawing(format_)) return FileStart(file_.get(), count);
    return std::string(bytes().substr(0, count));
}

void ImageSource::ReadInto(Magick::Image& image, bool headerOnly) const {
    image.quiet(false);
    image.subImage(0);
    image.subRange(1);
    if (format_ == "TIFF") {
        image.defineValue("tiff", "exif-properties", "false");
        image.defineValue("tiff", "gps-properties", "false");
    }
    const bool fromFile = !KeepsOnlyDrawing(format_);
    try {
        if (fromFile) {
            std::rewind(file_.get());
            image.imageInfo()->file = file_.get();
        }
        image.magick(format_);
        if (headerOnly) {
            fromFile ? image.ping(format_ + ":") : image.ping(bytes_);
        } else {
            fromFile ? image.read(format_ + ":") : image.read(bytes_);
        }
    } catch (const Magick::Warning& warning) {
        image.imageInfo()->file = nullptr;
        TakeWarnings(image, warning, path_);
    } catch (...) {
        image.imageInfo()->file = nullptr;
        throw;
    }
    image.imageInfo()->file = nullptr;
}

}  // namespace pixtora
