// Publish and Re-Publish Everything from the main window: what they write before the
// progress dialog opens, and how the window waits for a worker still running after Stop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "tests/support/FtpServer.h"
#include "tests/support/HeldMessages.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PublishDialog.h"

namespace pixtora::testing {
namespace {

class MainFramePublishTest : public MainWindowTest {
protected:
    MainFramePublishTest() {
        UsePublishSettings(server);
        Settings settings;
        settings.Load();
        settings.NewTheme = 0;
        settings.EarliestNotPublished = ParseDateTime("2006-01-15 14:03:27");
        settings.Save();
        WriteLog({MakeEntry("2006-01-15 14:03:27", "Harbour")});
    }

    // Runs inDialog on the progress dialog as soon as it is up, then presses its button.
    void WhenDialogUp(std::function<void(PublishDialog&)> inDialog) {
        auto* poll = new QTimer(frame.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, inDialog] {
            auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            poll->stop();
            inDialog(*dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("stopButton"), Qt::LeftButton);
        });
        poll->start(10);
    }

    FtpServer server;
};

TEST_F(MainFramePublishTest, RePublishEverythingStoresTheMarksBeforeTheDialogOpens) {
    Start();
    Settings seen;
    WhenDialogUp([&seen](PublishDialog&) { seen.Load(); });
    Find<QAction>("rePublishAction").trigger();
    EXPECT_EQ(seen.NewTheme, 1);
    EXPECT_EQ(seen.EarliestNotPublished, 0);
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(MainFramePublishTest, PublishWritesTheLogFirstEvenWithoutChanges) {
    const std::string log = databaseFolder() + "database.xml";
    std::filesystem::remove(log);
    Start();
    bool written = false;
    WhenDialogUp([&](PublishDialog&) { written = std::filesystem::exists(log); });
    Click("publishAction");
    EXPECT_TRUE(written);
}

// The progress dialog is modal: while it is open the pointer lights up no button of the
// window and brings up no prompt.
TEST_F(MainFramePublishTest, NoButtonLightsUpWhileTheProgressDialogIsOpen) {
    Start();
    QToolButton& insert = Button("insertAction");
    bool dialogUp = false;
    bool lit = true;
    QString prompt = "?";
    WhenDialogUp([&](PublishDialog&) {
        dialogUp = true;
        QTest::mouseMove(&insert);
        QTest::qWait(50);
        lit = insert.underMouse();
        prompt = frame->statusBar()->currentMessage();
    });
    Click("publishAction");
    ASSERT_TRUE(dialogUp);
    EXPECT_FALSE(lit);
    EXPECT_EQ(prompt, "");
}

// After Stop the worker goes on until its next look at the running flag, reading the
// log and writing the settings. Meanwhile the window takes input and shows that it
// waits; only the commands that change the log or the settings wait with it.
TEST_F(MainFramePublishTest, WhileAStoppedPublishEndsTheWindowStaysAliveAndItsCommandsComeBackByThemselves) {
    // Without the single pages' stylesheet the worker raises a box; it stays unanswered
    // until the test lets it go, so the worker runs on after the Stop.
    Settings stored;
    stored.Load();
    std::filesystem::remove(stored.StyleSheetDirPath + "single_page.xsl");
    HeldMessages held;
    Start();
    WhenDialogUp([](PublishDialog&) {});
    Click("publishAction");

    const char* const changing[] = {"insertAction",   "deleteAction",    "publishAction",
                                    "settingsAction", "rePublishAction", "saveAction"};
    EXPECT_EQ(frame->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(Find<QLabel>("readyText").text(), "Waiting for the stopped publish to end...");
    for (const char* name : changing) EXPECT_FALSE(Find<QAction>(name).isEnabled()) << name;
    EXPECT_FALSE(Find<QWidget>("editPane").isEnabled());
    EXPECT_TRUE(Find<QAction>("aboutAction").isEnabled());
    // Clicks reach the window: the calendar and the list show the log.
    Find<QCalendarWidget>("monthCalendar").setCurrentPage(2006, 1);
    ClickDay(QDate(2006, 1, 15));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 14:03:27"}));
    ClickEntry(0);
    EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "Harbour");
    ASSERT_FALSE(Find<QAction>("insertAction").isEnabled());
    Click("insertAction");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    held.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Find<QAction>("insertAction").isEnabled(); }, 30000));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Find<QLabel>("readyText").text(), "Ready");
    for (const char* name : changing) {
        // The publish saved the log, so there is nothing to save.
        EXPECT_EQ(Find<QAction>(name).isEnabled(), std::string(name) != "saveAction") << name;
    }
    EXPECT_TRUE(Find<QWidget>("editPane").isEnabled());
    EXPECT_TRUE(frame->LogMayChange());
    // The stopped worker ended without connecting and without a final report.
    EXPECT_EQ(server.Logins(), 0);
    stored.Load();
    EXPECT_EQ(DateTimeText(stored.EarliestNotPublished), "2006-01-15 14:03:27");
}

}  // namespace
}  // namespace pixtora::testing
