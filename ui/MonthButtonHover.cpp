/*
 * Hooks the month button QCalendarWidget builds, found by its object name, and after its menu
 * hides, clears the button's hover when the pointer is no longer over it. Nothing happens when the
 * button or its menu is absent.
 */
#include "ui/MonthButtonHover.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace pixtora {

void ForgetMonthButtonHoverAfterItsMenu(QCalendarWidget& calendar) {
    auto* button = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    if (button == nullptr || button->menu() == nullptr) return;
    QObject::connect(button->menu(), &QMenu::aboutToHide, button, [button] {
        // Once the menu has closed, where the pointer is counts.
        QMetaObject::invokeMethod(
            button,
            [button] {
                // Queued to the next loop turn; nothing to do when the button is not marked
                // hovered or the pointer is truly inside it.
                if (!button->underMouse() || button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
                // Clearing the attribute and sending a Leave lets the style draw the button
                // unhovered.
                button->setAttribute(Qt::WA_UnderMouse, false);
                QEvent left(QEvent::Leave);
                QCoreApplication::sendEvent(button, &left);
                button->update();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace pixtora
