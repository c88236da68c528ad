#include "ui/HandCursor.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <string_view>

namespace pixtora {
namespace {

constexpr int kCursorSize = 32;
constexpr int kBytesPerRow = kCursorSize / 8;
constexpr int kHotSpotColumn = 5;
constexpr int kHotSpotRow = 0;
// From this many device pixels to the pixel on, the hand is drawn at twice its size.
constexpr qreal kDoubleSizeFrom = 1.5;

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

constexpr int kHandHeight = static_cast<int>(kHand.size());
constexpr int kHandWidth = static_cast<int>(kHand[0].size());

// A pixel of the drawing; outside it everything is transparent.
char HandPixel(int row, int column) {
    if (row < 0 || row >= kHandHeight || column < 0 || column >= kHandWidth) return '.';
    return kHand[row][column];
}

// The hand at twice its size, for screens with two device pixels to the pixel. It is
// enlarged with Scale2x: each pixel becomes four, and a corner takes the colour of the
// two neighbours that meet there when they agree, which rounds the slopes and keeps
// every pixel black, white or transparent.
QImage DoubleSizeHand() {
    QImage hand(2 * kCursorSize, 2 * kCursorSize, QImage::Format_ARGB32);
    hand.fill(Qt::transparent);
    const auto colour = [](char drawn) -> QRgb {
        if (drawn == '#') return qRgb(0, 0, 0);
        return drawn == '-' ? qRgb(255, 255, 255) : qRgba(0, 0, 0, 0);
    };
    for (int row = 0; row < kHandHeight; ++row) {
        for (int column = 0; column < kHandWidth; ++column) {
            const char pixel = HandPixel(row, column);
            const char above = HandPixel(row - 1, column);
            const char right = HandPixel(row, column + 1);
            const char left = HandPixel(row, column - 1);
            const char below = HandPixel(row + 1, column);
            const char topLeft = left == above && left != below && above != right ? above : pixel;
            const char topRight = above == right && above != left && right != below ? right : pixel;
            const char bottomLeft = below == left && below != right && left != above ? left : pixel;
            const char bottomRight = right == below && right != above && below != left ? below : pixel;
            hand.setPixel(2 * column, 2 * row, colour(topLeft));
            hand.setPixel(2 * column + 1, 2 * row, colour(topRight));
            hand.setPixel(2 * column, 2 * row + 1, colour(bottomLeft));
            hand.setPixel(2 * column + 1, 2 * row + 1, colour(bottomRight));
        }
    }
    return hand;
}

}  // namespace

QCursor HandCursor(qreal devicePixelRatio) {
    if (devicePixelRatio >= kDoubleSizeFrom) {
        QPixmap hand = QPixmap::fromImage(DoubleSizeHand());
        hand.setDevicePixelRatio(2);
        // The hot spot is given in the pixels of the drawing, as for the small hand.
        return QCursor(hand, kHotSpotColumn, kHotSpotRow);
    }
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
