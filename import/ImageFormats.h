#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixtora {

// The image formats the import reads and writes, by ImageMagick's name: JPEG, GIF, PNG,
// BMP and TIFF. Nothing else reaches the image library, so neither a file's content
// nor its name can make the library run a script, a delegate program or a printer.

// The format whose signature starts the bytes, or nothing when they are none of these.
std::optional<std::string> DetectImageFormat(std::string_view bytes);

// The format the extension of a file name names ("x.JPG" gives JPEG), or nothing.
std::optional<std::string> FormatOfFileName(const std::string& path);

// A picture's width and height in pixels.
struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The most bytes from a file's start that FixedHeaderSize looks at.
inline constexpr std::size_t kFixedHeaderBytes = 26;

// The size that the fixed fields at the start of a PNG (IHDR), GIF (logical screen) or
// BMP (info header) file declare; nothing for other formats or when the bytes are too
// few to hold them.
std::optional<PictureSize> FixedHeaderSize(std::string_view bytes, const std::string& format);

}  // namespace pixtora
