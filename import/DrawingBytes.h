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

// Pares down, in place, the size bytes of a photo file of the format (ImageFormats.h) to
// what draws its first picture, and returns how many of them the decoder is handed. The
// parts it need not read are relabelled, in the bytes of their labels only, as parts
// that every decoder passes over unread; what follows the first picture is cut off.
// - JPEG: comments and the application segments other than JFIF (APP0), the colour
//   profile (APP2 "ICC_PROFILE") and Adobe's colour transform (APP14) become segments
//   of a number of lines (DNL), which decoders skip; cut after the end of image.
// - PNG: every chunk but the header, palette, transparency, picture data and end and
//   those that tell its colours (gAMA, cHRM, sRGB, iCCP), so all text (tEXt, zTXt,
//   iTXt) and EXIF, becomes a private ancillary chunk "drOp", its CRC made anew; cut
//   after the end chunk, and before a chunk other than picture data that runs past
//   the end of the bytes.
// - GIF: comment, application and plain text blocks become blocks of an unknown kind;
//   the screen, its colours, graphic control blocks and the first picture stay; cut
//   after the first picture.
// Bytes that do not follow the format's structure are left as they are from there on,
// for the decoder to find the damage. Other formats are left whole.
std::size_t KeepOnlyDrawing(unsigned char* bytes, std::size_t size, const std::string& format);

}  // namespace pixtora
