// The calendar's month button after a pick from its month menu.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "ui/MonthButtonHover.h"

namespace pixtora {
namespace {

// Swallows a window's Leave events while a menu is open, as the window system does
// while the menu holds the pointer.
class NoLeaveWhileMenuOpen : public QObject {
public:
    explicit NoLeaveWhileMenuOpen(QMenu& menu) : menu_(menu) {}
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Leave && menu_.isVisible(); }

private:
    QMenu& menu_;
};

TEST(MonthButtonHoverTest, AfterAPickFromTheMonthMenuTheButtonIsDrawnOnTheBarAgain) {
    QWidget window;
    auto* calendar = new QCalendarWidget(&window);
    calendar->setCurrentPage(2006, 12);
    ForgetMonthButtonHoverAfterItsMenu(*calendar);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* button = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(button, nullptr);
    QMenu& months = *button->menu();
    NoLeaveWhileMenuOpen windowSystem(months);
    window.windowHandle()->installEventFilter(&windowSystem);
    // The colour at the button's corner: the blue bar, or white when drawn as hovered.
    const auto corner = [&] {
        return window.grab().toImage().pixelColor(button->mapTo(&window, QPoint(2, 2))).name().toStdString();
    };
    const std::string bar = corner();

    QTimer::singleShot(100, &months, [&months] {
        // The pointer goes down onto September and picks it.
        QAction* september = months.actions().at(8);
        const QPoint item = months.actionGeometry(september).center();
        QCursor::setPos(months.mapToGlobal(item));
        QCoreApplication::processEvents();
        QTest::mouseClick(&months, Qt::LeftButton, Qt::NoModifier, item);
    });
    QTest::mouseMove(button);
    ASSERT_TRUE(button->underMouse());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !months.isVisible(); }));
    EXPECT_EQ(calendar->monthShown(), 9);
    EXPECT_TRUE(QTest::qWaitFor([button] { return !button->underMouse(); }));
    EXPECT_EQ(corner(), bar);
}

}  // namespace
}  // namespace pixtora
