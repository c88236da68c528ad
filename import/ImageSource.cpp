#include "import/ImageSource.h"

#include <sys/mman.h>

#include <cstdio>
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

ImageSource::ImageSource(ReadableFile file) : file_(std::move(file)) {
    const std::optional<std::string> format = DetectImageFormat(FileStart(file_.stream(), kSignatureBytes));
    if (!format) throw std::runtime_error("Not a JPEG, GIF, PNG, BMP or TIFF image: " + file_.path());
    format_ = *format;
    if (!KeepsOnlyDrawing(format_)) return;
    // Mapped privately: pared down in place, the photo itself stays as it is, and only
    // the pages where a label changes are copied.
    const auto size = static_cast<std::size_t>(file_.size());
    void* mapped = size == 0 ? MAP_FAILED
                             : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, ::fileno(file_.stream()), 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("Unable to read the image file " + file_.path());
    mapped_ = std::unique_ptr<unsigned char, Unmapper>(static_cast<unsigned char*>(mapped), Unmapper{size});
    drawingSize_ = KeepOnlyDrawing(mapped_.get(), size, format_);
}

std::string ImageSource::Start(std::size_t count) const {
    if (!KeepsOnlyDrawing(format_)) return FileStart(file_.stream(), count);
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
        image.magick(format_);
        if (!fromFile) {
            ReadBytesInto(image, headerOnly);
        } else {
            std::rewind(file_.stream());
            image.imageInfo()->file = file_.stream();
            headerOnly ? image.ping(format_ + ":") : image.read(format_ + ":");
        }
    } catch (const Magick::Warning& warning) {
        image.imageInfo()->file = nullptr;
        TakeWarnings(image, warning, file_.path());
    } catch (...) {
        image.imageInfo()->file = nullptr;
        throw;
    }
    image.imageInfo()->file = nullptr;
}

void ImageSource::ReadBytesInto(Magick::Image& image, bool headerOnly) const {
    // The library's own calls, since its object interface reads only bytes it copies.
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    const std::string_view drawing = bytes();
    MagickCore::Image* read = headerOnly
                                  ? MagickCore::PingBlob(image.imageInfo(), drawing.data(), drawing.size(), exception)
                                  : MagickCore::BlobToImage(image.imageInfo(), drawing.data(), drawing.size(), exception);
    // Only the first frame was asked for.
    if (read != nullptr && read->next != nullptr) {
        MagickCore::DestroyImageList(MagickCore::SplitImageList(read));
    }
    if (read == nullptr && exception->severity == MagickCore::UndefinedException) {
        MagickCore::DestroyExceptionInfo(exception);
        throw std::runtime_error("No image was read from the image file " + file_.path());
    }
    if (read != nullptr) image.replaceImage(read);
    // As the object interface does: what it throws it has released.
    Magick::throwException(exception, image.quiet());
    MagickCore::DestroyExceptionInfo(exception);
    // The readers leave their warnings with the image they read.
    image.throwImageException();
}

void ImageSource::Unmapper::operator()(unsigned char* bytes) const { ::munmap(bytes, size); }

}  // namespace pixtora
