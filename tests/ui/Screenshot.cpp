/*
 * Writes a widget's grab as a PNG into the PIXTORA_UI_ARTEFACTS folder, making it first; a failed
 * mkpath ends the test, a failed save only fails it.
 */
#include "tests/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace pixtora::testing {

void SaveScreenshot(QWidget& widget, const std::string& name) {
    ASSERT_TRUE(QDir().mkpath(PIXTORA_UI_ARTEFACTS));
    const QString file = QDir(PIXTORA_UI_ARTEFACTS).filePath(QString::fromStdString(name) + ".png");
    EXPECT_TRUE(widget.grab().save(file, "PNG")) << file.toStdString();
}

}  // namespace pixtora::testing
