#pragma once

#include <QCursor>

namespace pixtora {

// The pointing-hand cursor that link labels show: a 32 x 32 monochrome hand pointing
// upward with the index finger, black outline and white inside, with its hot spot on the
// tip of the finger (column 5, row 0). On a screen with devicePixelRatio 1.5 or more it
// comes drawn at twice the size (64 x 64 device pixels, the same 32 x 32 to the user),
// so that it stays sharp.
QCursor HandCursor(qreal devicePixelRatio);

}  // namespace pixtora
