#pragma once

#include <QIcon>
#include <QToolBar>

class QAction;
class QMenu;

namespace pixtora {

// The main window's toolbar: 24 x 24 images with their text beside them, and buttons
// that can carry a drop-down arrow whose menu opens under the button. It cannot be
// moved, hidden or torn off.
class ToolBarEx : public QToolBar {
    Q_OBJECT

public:
    explicit ToolBarEx(QWidget* parent = nullptr);

    // Gives the action's button a separate drop-down arrow that opens menu; false
    // when the action has no button on this toolbar.
    bool AddDropDown(QAction* button, QMenu* menu);
};

// The toolbar image of that name (":/pictures/<name>.png", 24 x 24) together with its
// form at twice the size ("<name>@2x.png"), which screens with two or more device
// pixels to the pixel show instead of an enlarged copy.
QIcon ToolbarImage(const QString& name);

}  // namespace pixtora
