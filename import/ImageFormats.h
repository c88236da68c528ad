#pragma once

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

}  // namespace pixtora
