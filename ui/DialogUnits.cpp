/*
 * Turns dialog units into pixels using the widget's current font metrics.
 */
#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace pixtora {

int HorizontalDialogUnits(const QWidget& widget, int units) {
    return widget.fontMetrics().averageCharWidth() * units / 4;
}

// Integer division truncates: 3 units at a line height of 13 give 39 / 8 = 4 pixels.
int VerticalDialogUnits(const QWidget& widget, int units) { return widget.fontMetrics().height() * units / 8; }

}  // namespace pixtora
