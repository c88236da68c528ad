/*
 * Reads the orientation number from a photo's EXIF items and turns a decoded picture upright by
 * it. OrientationOf falls back to 1 on anything it cannot use. TurnUpright applies the matching
 * flop, flip, rotation, transpose or transverse, then clears the canvas offset and marks the
 * result top-left.
 */
#include "import/Orientation.h"

#include <Magick++.h>

namespace pixtora {

int OrientationOf(const PropertyItemMap& items) {
    constexpr int kUpright = 1;
    const auto item = items.find(kTagOrientation);
    if (item == items.end() || item->second.type != kPropertyTypeShort || item->second.value.size() < 2) {
        return kUpright;
    }
    // The first two bytes are read as one little-endian number: bytes 06 00 give 6. Anything
    // outside 1 to 8 counts as upright.
    const int orientation = item->second.value[0] | (item->second.value[1] << 8);
    return orientation >= 1 && orientation <= 8 ? orientation : kUpright;
}

bool ExchangesSides(int orientation) { return orientation >= 5; }

void TurnUpright(Magick::Image& picture, int orientation) {
    switch (orientation) {
        case 2:
            picture.flop();
            break;
        case 3:
            picture.rotate(180);
            break;
        case 4:
            picture.flip();
            break;
        case 5:
            picture.transpose();
            break;
        case 6:
            picture.rotate(90);
            break;
        case 7:
            picture.transverse();
            break;
        case 8:
            picture.rotate(270);
            break;
        default:
            break;
    }
    // Turning can leave the picture offset on its canvas, which a later crop would count.
    picture.page(Magick::Geometry(0, 0, 0, 0));
    // Once turned, the picture no longer claims a turn it has already had.
    picture.orientation(Magick::TopLeftOrientation);
}

}  // namespace pixtora
