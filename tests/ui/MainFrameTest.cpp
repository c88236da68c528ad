// The main window as it starts: title, panes and their sizes, toolbar, status bar, keys.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/Screenshot.h"
#include "ui/CalendarPane.h"
#include "ui/EntryEditPane.h"
#include "ui/ImagePreviewView.h"

namespace pixtora::testing {
namespace {

using MainFrameTest = MainWindowTest;

// A start with no settings and no database folder.
TEST_F(MainFrameTest, StartsWithoutSettingsOnTodayWithAnEmptyLog) {
    Start();
    EXPECT_EQ(frame->windowTitle(), "Pixtora");
    EXPECT_FALSE(frame->windowIcon().isNull());
    // The window has no menu bar; the toolbar carries every command.
    EXPECT_EQ(frame->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(Find<QCalendarWidget>("monthCalendar").selectedDate(), QDate::currentDate());
    EXPECT_EQ(Find<QListWidget>("entryList").count(), 0);
    EXPECT_FALSE(SaveEnabled());
    // The title box stays read-only while no entry is current.
    EXPECT_TRUE(Find<QLineEdit>("titleEdit").isReadOnly());
    EXPECT_TRUE(messages.messages().empty());
    // Without a database folder the log is database.xml in the working directory.
    frame->OnSave();
    EXPECT_TRUE(std::filesystem::exists(folders.root() / "database.xml"));
}

TEST_F(MainFrameTest, CalendarKeepsItsWidthAndTheEditPaneItsHeight) {
    Start();
    frame->resize(800, 600);
    Stop();
    // The second window is built and shown directly rather than through Start, at the same 800 by
    // 600 size.
    frame = std::make_unique<MainFrame>();
    frame->resize(800, 600);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

    auto& calendar = Find<CalendarPane>("calendarPane");
    auto& preview = Find<ImagePreviewView>("previewView");
    auto& edit = Find<EntryEditPane>("editPane");
    auto& right = Find<QSplitter>("horizontalSplitter");
    const int toolBar = Find<QToolBar>("toolBar").height();
    const int statusBar = frame->statusBar()->height();
    // The calendar column is 240 pixels wide.
    EXPECT_EQ(calendar.width(), 240);
    // The right column takes the rest of the central widget, less the width of the splitter
    // handle.
    EXPECT_EQ(right.width(), frame->centralWidget()->width() - 240 - Find<QSplitter>("verticalSplitter").handleWidth());
    // The preview ends 400 pixels below the top of the client area, less the status bar
    // that the toolbar and the status bar take from the splitter.
    EXPECT_EQ(preview.height(), 400 - toolBar - statusBar);
    const int editHeight = edit.height();
    // The preview, the handle and the edit pane fill the right splitter with no gap.
    EXPECT_EQ(preview.height() + right.handleWidth() + editHeight, right.height());

    // The window grows by 200 by 100. The calendar and the edit pane keep their sizes, so the
    // preview gets all 100 pixels of extra height and the right column all the extra width.
    frame->resize(1000, 700);
    QTest::qWait(50);
    EXPECT_EQ(calendar.width(), 240);
    EXPECT_EQ(edit.height(), editHeight);
    EXPECT_EQ(preview.height(), 400 - toolBar - statusBar + 100);
    EXPECT_EQ(right.width(), frame->centralWidget()->width() - 240 - Find<QSplitter>("verticalSplitter").handleWidth());
}

TEST_F(MainFrameTest, AfterTheBarIsDraggedTheRightColumnKeepsItsWidth) {
    Start();
    frame->resize(800, 600);
    QTest::qWait(50);
    auto& split = Find<QSplitter>("verticalSplitter");
    auto& right = Find<QSplitter>("horizontalSplitter");
    // A QSplitter never shows handle 0, so handle 1 is the bar between the calendar and the right
    // column.
    QSplitterHandle* handle = split.handle(1);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    // Dragging the bar 60 pixels right widens the calendar from 240 to 300.
    QTest::mouseMove(handle, handle->rect().center() + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center() + QPoint(60, 0));
    const int rightWidth = right.width();
    EXPECT_EQ(Find<CalendarPane>("calendarPane").width(), 300);
    // Widening the window by 100 now gives all 100 pixels to the calendar, 300 to 400, while the
    // right column keeps its dragged width.
    frame->resize(900, 600);
    QTest::qWait(50);
    EXPECT_EQ(right.width(), rightWidth);
    EXPECT_EQ(Find<CalendarPane>("calendarPane").width(), 400);
}

TEST_F(MainFrameTest, ToolbarButtonsTextsPromptsAndTips) {
    Start();
    struct ButtonCase {
        const char* action;
        const char* text;
        const char* prompt;
        const char* tip;
    };
    const ButtonCase buttons[] = {
        {"insertAction", "Insert", "Create a new Pixtora entry", "New entry"},
        {"deleteAction", "Delete", "Delete the current log entry", "Delete entry"},
        {"publishAction", "Publish", "Publish Pixtora to web", "Publish Pixtora"},
        {"saveAction", "Save", "Save the active document", "Save"},
        {"settingsAction", " Settings", "Pixtora settings and options", "Settings"},
        {"aboutAction", "About", "Display program information, version number and copyright", "About"},
    };
    auto& toolBar = Find<QToolBar>("toolBar");
    // Buttons in order, with separators after Publish and after Save.
    const QList<QAction*> actions = toolBar.actions();
    // The toolbar holds eight actions: six buttons and two separators, at positions 3 and 5.
    ASSERT_EQ(actions.size(), 8);
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_TRUE(actions[5]->isSeparator());
    // Maps each button case to its toolbar position, stepping over the separators.
    const int order[] = {0, 1, 2, 4, 6, 7};
    auto& ready = Find<QLabel>("readyText");
    EXPECT_EQ(ready.text(), "Ready");
    for (int i = 0; i < 6; ++i) {
        const ButtonCase& c = buttons[i];
        SCOPED_TRACE(c.action);
        EXPECT_EQ(actions[order[i]]->objectName(), c.action);
        QToolButton& button = Button(c.action);
        EXPECT_EQ(button.text(), c.text);
        EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_EQ(button.iconSize(), QSize(24, 24));
        // The icon really fills 24 by 24 and is not drawn smaller inside the button.
        EXPECT_EQ(button.icon().actualSize(QSize(24, 24)), QSize(24, 24));
        EXPECT_EQ(button.toolTip(), c.tip);
        // The prompt stands in the status bar while the pointer is over the button.
        QTest::mouseMove(&button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage() == c.prompt; }));
        // Moving the pointer onto the central widget clears the prompt, and the "Ready" label
        // stays visible throughout.
        QTest::mouseMove(frame->centralWidget());
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().isEmpty(); }));
        EXPECT_TRUE(ready.isVisible());
    }
    // The screenshot shows the window after every button has been hovered.
    SaveScreenshot(*frame, "MainFrame");
}

TEST_F(MainFrameTest, PublishArrowOpensReplublishEverythingUnderTheButton) {
    Start();
    QToolButton& publish = Button("publishAction");
    // In this mode the main part of the button triggers Publish, and only the arrow opens the
    // menu.
    EXPECT_EQ(publish.popupMode(), QToolButton::MenuButtonPopup);
    QMenu* menu = publish.menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Re-Publish Everything");
    EXPECT_TRUE(menu->actions()[0]->icon().isNull());

    bool opened = false;
    // The check is queued before the click, because the menu opens inside it. The menu is closed
    // afterwards, so the click can return.
    QTimer::singleShot(50, menu, [&] {
        opened = menu->isVisible();
        // The menu opens at the button's bottom-left corner, in screen coordinates.
        EXPECT_EQ(menu->geometry().topLeft(), publish.mapToGlobal(QPoint(0, publish.height())));
        menu->close();
    });
    // The arrow is the button's right edge.
    QTest::mouseClick(&publish, Qt::LeftButton, Qt::NoModifier, QPoint(publish.width() - 4, publish.height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
}

TEST_F(MainFrameTest, KeysAreNoShortcutsButEditBoxesCopyAndPaste) {
    UseDatabaseFolder();
    const LogEntry entry = MakeEntry("2006-01-15 10:00:00", "Harbour");
    WriteLog({entry});
    Start();
    // The entry's day is shown, so the list holds its one entry.
    Find<CalendarPane>("calendarPane").ShowDay(entry.date);
    bool chooserOpened = false;
    // Any modal dialog opened by Ctrl+N would be caught and rejected after 200 ms. The 300 ms wait
    // that follows gives the timer time to fire.
    QTimer::singleShot(200, frame.get(), [&] {
        if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            chooserOpened = true;
            chooser->reject();
        }
    });
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::qWait(300);
    EXPECT_FALSE(chooserOpened);

    auto& list = Find<QListWidget>("entryList");
    ASSERT_EQ(list.count(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(0)).center());
    auto& title = Find<QLineEdit>("titleEdit");
    title.setFocus();
    // Select all and copy, then End and paste: "Harbour" becomes "HarbourHarbour".
    QTest::keyClick(&title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&title, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&title, Qt::Key_End);
    QTest::keyClick(&title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title.text(), "HarbourHarbour");
    // Select all and cut empties the box. The paste that follows brings back the copied
    // "HarbourHarbour" from the clipboard.
    QTest::keyClick(&title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&title, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(title.text(), "");
    QTest::keyClick(&title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title.text(), "HarbourHarbour");
    EXPECT_FALSE(SaveEnabled());
}

}  // namespace
}  // namespace pixtora::testing
