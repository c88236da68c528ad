#pragma once

#include <Magick++.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace pixtora {

// Closes a file opened with OpenForReading.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading, without waiting for a writer (a FIFO or a device is
// no photo); nullptr when it cannot be opened or is not a regular file.
InputFile OpenForReading(const std::string& path);

// A photo file as the image library reads it: in the format its signature shows
// (ImageFormats.h), never guessed and never taken from the file's name, so that neither
// can make the library run a script, a delegate program or a printer. Of a JPEG, PNG or
// GIF the library is handed only what draws the picture (DrawingBytes.h), read into
// memory once; a TIFF or BMP, which it reads by seeking, it reads from the open file,
// without the EXIF and GPS items of a TIFF. Movable, not copyable.
class ImageSource {
public:
    // The photo in the open file at path; refused with std::runtime_error naming path
    // when it is of no format the import reads or cannot be read.
    ImageSource(InputFile file, const std::string& path);

    // The format by ImageMagick's name.
    const std::string& format() const { return format_; }

    // What the library is handed of a JPEG, PNG or GIF; empty for the other formats.
    std::string_view bytes() const;

    // Up to count bytes from the start of what the library reads.
    std::string Start(std::size_t count) const;

    // Makes image read the first frame, or only the header, of the photo. Errors are
    // thrown as they come. A warning is thrown as std::runtime_error when nothing or
    // only part of the picture could be read; a warning about a picture read whole
    // (stray bytes, a damaged profile) is written to standard error with the photo's
    // path and the reading goes on.
    void ReadInto(Magick::Image& image, bool headerOnly) const;

private:
    InputFile file_;
    std::string path_;
    std::string format_;
    Magick::Blob bytes_;
};

}  // namespace pixtora
