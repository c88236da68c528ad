#include "ui/HandCursor.h"

#include <QBitmap>
#include <array>
#include <cstdint>
#include <string_view>

namespace pixtora {
namespace {

constexpr int kCursorSize = 32;
constexpr int kBytesPerRow = kCursorSize / 8;
constexpr int kHotSpotColumn = 5;
constexpr int kHotSpotRow = 0;

// The hand, drawn in the upper left of the square: '#' outline (black), '-' inside
// (white), '.' transparent. Pixels outside the drawing are transparent.
constexpr std::array<std::string_view, 22> kHand = {
    ".....##..........",
    "....#--#.........",
    "....#--#.........",
    "....#--#.........",
    "....#--#.........",
    "....#--###.......",
    "....#--#--###....",
    "....#--#--#--###.",
    ".##.#--#--#--#--#",
    "#--##--#--#--#--#",
    "#---#-----------#",
    ".#--------------#",
    ".#--------------#",
    "..#-------------#",
    "..#------------#.",
    "...#-----------#.",
    "...#-----------#.",
    "....#---------#..",
    "....#---------#..",
    ".....#-------#...",
    ".....#-------#...",
    ".....#########...",
};

using Mask = std::array<std::uint8_t, kCursorSize * kBytesPerRow>;

// The two masks of a monochrome cursor, 32 rows of 4 bytes, leftmost pixel in the most
// significant bit. The AND mask is clear where the picture is; the XOR mask is set
// where the picture is white.
struct CursorMasks {
    Mask andMask{};
    Mask xorMask{};
};

constexpr CursorMasks MakeMasks() {
    CursorMasks masks;
    for (auto& byte : masks.andMask) byte = 0xFF;
    for (int row = 0; row < static_cast<int>(kHand.size()); ++row) {
        for (int column = 0; column < static_cast<int>(kHand[row].size()); ++column) {
            const char pixel = kHand[row][column];
            if (pixel == '.') continue;
            const int index = row * kBytesPerRow + column / 8;
            const auto bit = static_cast<std::uint8_t>(0x80 >> (column % 8));
            masks.andMask[index] = static_cast<std::uint8_t>(masks.andMask[index] & ~bit);
            if (pixel == '-') masks.xorMask[index] = static_cast<std::uint8_t>(masks.xorMask[index] | bit);
        }
    }
    return masks;
}

constexpr CursorMasks kHandMasks = MakeMasks();

}  // namespace

QCursor HandCursor() {
    // Qt's cursor bitmaps: a pixel is shown where the mask is set, black where the
    // bitmap is set too and white where it is clear. The AND mask's clear pixels are
    // the picture; its black pixels are those the XOR mask leaves clear.
    Mask shown{};
    Mask black{};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = static_cast<std::uint8_t>(~kHandMasks.andMask[i]);
        black[i] = static_cast<std::uint8_t>(shown[i] & ~kHandMasks.xorMask[i]);
    }
    const QSize size(kCursorSize, kCursorSize);
    return QCursor(QBitmap::fromData(size, black.data(), QImage::Format_Mono),
                   QBitmap::fromData(size, shown.data(), QImage::Format_Mono), kHotSpotColumn, kHotSpotRow);
}

}  // namespace pixtora
