#pragma once

#include <cstddef>
#include <string>

namespace pixtora {

// What an image decoder is handed of a photo: only what it needs to draw the picture.
// The photo's metadata is read apart, by a reader made for it (ExifItems.h), so the
// decoder never parses text, profiles or comments that it would only keep, and that a
// crafted file can fill with whatever makes a parser fail.

// True for the formats whose bytes KeepOnlyDrawing pares down: JPEG, PNG and GIF.
bool KeepsOnlyDrawing(const std::string& format);

// Pares down, in place, the first size bytes of a photo file of the format
// (ImageFormats.h) to what draws its first picture, and returns how many are left:
// - JPEG: every segment but comments and the application segments other than JFIF
//   (APP0), the colour profile (APP2 "ICC_PROFILE") and Adobe's colour transform
//   (APP14); nothing after the end of image.
// - PNG: the header, palette, transparency, picture data and end chunks and those that
//   tell its colours (gAMA, cHRM, sRGB, iCCP); no text (tEXt, zTXt, iTXt), EXIF or
//   other chunk, and nothing after the end chunk.
// - GIF: the screen and its colours, the first picture and the graphic control block
//   before it (its transparency); no comment, application or text block.
// Bytes that do not follow the format's structure are left in from there on, for the
// decoder to find the damage. Other formats are left whole.
std::size_t KeepOnlyDrawing(unsigned char* bytes, std::size_t size, const std::string& format);

}  // namespace pixtora
