// Publish and Re-Publish Everything from the main window: what they write before the
// progress dialog opens, and how the window waits for a worker still running after Stop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "tests/support/FtpServer.h"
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
// log and writing the settings; a command that changes them waits for it.
TEST_F(MainFramePublishTest, ACommandAfterStopWaitsForTheWorker) {
    Start();
    WhenDialogUp([](PublishDialog&) {});
    Click("publishAction");
    EXPECT_TRUE(frame->WaitUntilLogMayChange());
    // The stopped worker connected and ended without a final report.
    EXPECT_EQ(server.Logins(), 1);
    Settings stored;
    stored.Load();
    EXPECT_EQ(DateTimeText(stored.EarliestNotPublished), "2006-01-15 14:03:27");
}

}  // namespace
}  // namespace pixtora::testing
