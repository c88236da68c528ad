#pragma once

#include <QCursor>

namespace pixtora {

// The pointing-hand cursor that link labels show: a 32 x 32 monochrome hand pointing
// upward with the index finger, black outline and white inside, with its hot spot on the
// tip of the finger (column 5, row 0).
QCursor HandCursor();

}  // namespace pixtora
