// Message boxes of the program: shown at once on the GUI thread, and a worker thread
// waiting until the box it asked for is closed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "ui/GuiMessageHandler.h"

namespace pixtora::testing {
namespace {

// What a message box showed when it was closed: onlyOk holds when OK is its one button, owned when
// it has a parent widget, and width is its width in pixels.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onlyOk = false;
    bool owned = true;
    int width = 0;
};

// Waits for the next message box, notes what it shows and presses its OK button.
void CloseNextBox(ShownBox& shown, std::atomic<bool>& closed) {
    // The timer belongs to qApp and polls every 10 ms, so the box is found and closed from events
    // run inside the modal loop that ShowMessage is blocked in.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &shown, &closed] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Stopping and deleting itself makes the timer close one box only; deleteLater is needed
        // because this runs inside the timer's own slot.
        poll->stop();
        poll->deleteLater();
        shown = {box->windowTitle(), box->text(), box->icon(), box->buttons().size() == 1 && box->button(QMessageBox::Ok),
                 box->parentWidget() != nullptr, box->width()};
        // Set before the click, so code waiting on the box already sees it true when ShowMessage
        // returns.
        closed = true;
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
}

TEST(GuiMessageHandlerTest, ShowsTheBoxDirectlyOnTheGuiThread) {
    GuiMessageHandler handler;
    struct IconCase {
        MessageIcon icon;
        QMessageBox::Icon shown;
    };
    const IconCase cases[] = {{MessageIcon::None, QMessageBox::NoIcon},
                              {MessageIcon::Information, QMessageBox::Information},
                              {MessageIcon::Warning, QMessageBox::Warning},
                              {MessageIcon::Error, QMessageBox::Critical}};
    for (const IconCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        ShownBox shown;
        std::atomic<bool> closed = false;
        CloseNextBox(shown, closed);
        ShowMessage("Unable to do xpath", "Error", c.icon);
        // True right after ShowMessage returns, so the box was shown and closed within the call
        // itself.
        EXPECT_TRUE(closed);
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.text, "Unable to do xpath");
        EXPECT_EQ(shown.icon, c.shown);
        EXPECT_TRUE(shown.onlyOk);
        EXPECT_FALSE(shown.owned);
    }
}

// A window manager draws the caption in a bold font beside the window's icon and
// buttons; a box only as wide as its short text shows "Sto…ror".
TEST(GuiMessageHandlerTest, ABoxWithAShortTextIsWideEnoughForItsCaption) {
    GuiMessageHandler handler;
    ShownBox shown;
    std::atomic<bool> closed = false;
    CloseNextBox(shown, closed);
    ShowMessage("Unable to do xpath", "StoreEntry() Error");
    ASSERT_TRUE(closed);
    // The caption width is measured in the title-bar font made bold; the 120 extra pixels leave
    // room for the icon and buttons, so a caption 130 pixels wide needs a box of at least 250.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int caption = QFontMetrics(titleFont).horizontalAdvance("StoreEntry() Error");
    EXPECT_GE(shown.width, caption + 120);
}

TEST(GuiMessageHandlerTest, AWorkerWaitsUntilItsBoxIsClosed) {
    GuiMessageHandler handler;
    ShownBox shown;
    std::atomic<bool> closed = false;
    std::atomic<bool> workerDone = false;
    // A plain bool is enough here because join() below orders the worker's write before the read.
    bool closedWhenShowReturned = false;
    CloseNextBox(shown, closed);
    std::thread worker([&] {
        ShowMessage("RenderAll() Exception occurred", "Error");
        closedWhenShowReturned = closed;
        workerDone = true;
    });
    // qWaitFor keeps running events, so the timer can find the box the worker asked for; the limit
    // is 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workerDone.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(closedWhenShowReturned);
    EXPECT_EQ(shown.text, "RenderAll() Exception occurred");
}

TEST(GuiMessageHandlerTest, PutsThePreviousHandlerBack) {
    std::vector<Message> seen;
    const MessageHandler previous = SetMessageHandler([&](const Message& message) { seen.push_back(message); });
    { GuiMessageHandler handler; }
    ShowMessage("text", "caption");
    EXPECT_EQ(seen, (std::vector<Message>{{"text", "caption", MessageIcon::None}}));
    // Putting the previous handler back keeps later tests unaffected.
    SetMessageHandler(previous);
}

}  // namespace
}  // namespace pixtora::testing
