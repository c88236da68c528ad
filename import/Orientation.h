#pragma once

#include "import/ExifItems.h"

namespace Magick {
class Image;
}

namespace pixtora {

// How a photo is stored against how it is seen, as its EXIF Orientation item says:
// 1 upright, 2 mirrored across, 3 upside down, 4 mirrored top to bottom, 5 to 8 with
// width and height exchanged (6: turned a quarter to the left, as phones store a
// portrait shot). A photo without the item, or with an item that is not one SHORT
// number from 1 to 8, is upright.
int OrientationOf(const PropertyItemMap& items);

// True when the photo is stored with its width and height exchanged.
bool ExchangesSides(int orientation);

// Turns a picture stored in the orientation upright and marks it as upright.
void TurnUpright(Magick::Image& picture, int orientation);

}  // namespace pixtora
