#pragma once

class QWidget;

namespace pixtora {

// Converts the dialog units in which the dialogs were drawn into pixels of the widget's
// font: a horizontal unit is a quarter of the average character width, a vertical one
// an eighth of the line height.
int HorizontalDialogUnits(const QWidget& widget, int units);
// Vertical dialog units in pixels of the widget's font.
int VerticalDialogUnits(const QWidget& widget, int units);

}  // namespace pixtora
