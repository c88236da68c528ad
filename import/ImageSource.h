#pragma once

#include <Magick++.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ReadableFile.h"

namespace pixtora {

// A photo file as the image library reads it: in the format its signature shows
// (ImageFormats.h), never guessed and never taken from the file's name, so that neither
// can make the library run a script, a delegate program or a printer. A JPEG, PNG or GIF
// is mapped into memory privately, pared down there to what draws its picture
// (DrawingBytes.h); a TIFF or BMP, which the library reads by seeking, it reads from the
// open file, without the EXIF and GPS items of a TIFF. Not copyable.
class ImageSource {
public:
    // The photo in the open file; refused with std::runtime_error naming its path when
    // it is of no format the import reads or cannot be read.
    explicit ImageSource(ReadableFile file);
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // The format by ImageMagick's name.
    const std::string& format() const { return format_; }

    // What the library is handed of a JPEG, PNG or GIF; empty for the other formats.
    std::string_view bytes() const {
        return std::string_view(reinterpret_cast<const char*>(mapped_.get()), drawingSize_);
    }

    // Up to count bytes from the start of what the library reads.
    std::string Start(std::size_t count) const;

    // Makes image read the first frame, or only the header, of the photo. Errors are
    // thrown as they come. A warning is thrown as std::runtime_error when nothing or
    // only part of the picture could be read; a warning about a picture read whole
    // (stray bytes, a damaged profile) is written to standard error with the photo's
    // path and the reading goes on.
    void ReadInto(Magick::Image& image, bool headerOnly) const;

private:
    // Unmaps a file's mapping of size bytes.
    struct Unmapper {
        std::size_t size;
        void operator()(unsigned char* bytes) const;
    };

    // Makes the library read from the bytes.
    void ReadBytesInto(Magick::Image& image, bool headerOnly) const;

    ReadableFile file_;
    std::string format_;
    std::unique_ptr<unsigned char, Unmapper> mapped_;
    std::size_t drawingSize_ = 0;
};

}  // namespace pixtora
