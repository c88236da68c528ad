#pragma once

#include <string>

class QWidget;

namespace pixtora::testing {

// Saves a picture of the widget, as QWidget::grab paints it, as <name>.png in the test
// artefacts folder under the build folder; the test fails when it cannot be saved.
void SaveScreenshot(QWidget& widget, const std::string& name);

}  // namespace pixtora::testing
