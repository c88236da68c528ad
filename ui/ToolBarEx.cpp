/*
 * Sets up the main window's fixed toolbar, adds drop-down menus to its buttons, and loads toolbar
 * images from resources together with their double-size form.
 */
#include "ui/ToolBarEx.h"

#include <QToolButton>

namespace pixtora {

ToolBarEx::ToolBarEx(QWidget* parent) : QToolBar(parent) {
    setObjectName("toolBar");
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setVisible(false);
}

bool ToolBarEx::AddDropDown(QAction* button, QMenu* menu) {
    // widgetForAction gives null when the action is not on this toolbar, and qobject_cast gives
    // null for any other kind of widget, so both cases return false.
    auto* toolButton = qobject_cast<QToolButton*>(widgetForAction(button));
    if (toolButton == nullptr) return false;
    toolButton->setMenu(menu);
    toolButton->setPopupMode(QToolButton::MenuButtonPopup);
    return true;
}

QIcon ToolbarImage(const QString& name) {
    QIcon image;
    image.addFile(":/pictures/" + name + ".png");
    image.addFile(":/pictures/" + name + "@2x.png");
    return image;
}

}  // namespace pixtora
