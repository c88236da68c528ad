#pragma once

#include <QPixmap>

namespace pixtora {

// The About box's picture, 200 x 200 pixels: a photograph of hills under a sun, pinned
// on a day page of a log. It is drawn for a screen of the given device pixel ratio, so
// that it stays sharp there (400 x 400 device pixels at a ratio of 2).
QPixmap AboutPicture(qreal devicePixelRatio);

}  // namespace pixtora
