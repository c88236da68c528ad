#pragma once

#include <QPixmap>

namespace pixtora {

// The About box's picture, 200 x 200 pixels: a photograph of hills under a sun, pinned
// on a day page of a log.
QPixmap AboutPicture();

}  // namespace pixtora
