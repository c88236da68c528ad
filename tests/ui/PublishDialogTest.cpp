// The progress dialog driven by a real publish worker sending the sample site to a
// loopback FTP server, and the publisher that runs one publish after the other.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/support/HeldMessages.h"
#include "tests/support/SamplePublish.h"
#include "tests/ui/OpenedUrls.h"
#include "tests/ui/Screenshot.h"
#include "ui/GuiThreadCall.h"
#include "ui/PublishDialog.h"
#include "ui/Publisher.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;

const RetryPolicy kQuickRetry{std::chrono::milliseconds(10), 3, testing::kLoopbackTimeouts};

// Handles events, as the program's thread does, until the job's worker has ended.
void WaitForWorker(PublishJob& job) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !job.WorkerRunning(); }, 30000));
    job.Wait();
}

// The dialog's controls, found by their names.
struct Controls {
    explicit Controls(QWidget& dialog)
        : progress(*dialog.findChild<QProgressBar*>("progressBar")),
          button(*dialog.findChild<QPushButton*>("stopButton")),
          log(*dialog.findChild<QPlainTextEdit*>("logEdit")),
          link(*dialog.findChild<QLabel*>("siteLink")),
          doneText(*dialog.findChild<QLabel*>("doneText")) {}

    QProgressBar& progress;
    QPushButton& button;
    QPlainTextEdit& log;
    QLabel& link;
    QLabel& doneText;
};

class PublishDialogTest : public ::testing::Test, protected testing::SamplePublish {
protected:
    PublishDialogTest() {
        job.context.database = &database;
        job.context.settings = &settings;
    }

    PublishJob job{kQuickRetry};
};

TEST_F(PublishDialogTest, ShowsThePublishAsItGoesAndTheLinkToTheSiteAfterASuccess) {
    const UploadList expected = ExpectedUploads();
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    PublishDialog dialog(job, &owner);
    Controls controls(dialog);
    std::vector<int> positions;
    QObject::connect(&controls.progress, &QProgressBar::valueChanged, [&](int value) { positions.push_back(value); });
    testing::OpenedUrls opened("http");

    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&controls.log, Qt::Key_Return);
        QTest::keyClick(&controls.button, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        stayedOpen = dialog.isVisible() && controls.button.text() == "Stop";
    });
    QTimer whenDone;
    QObject::connect(&whenDone, &QTimer::timeout, &dialog, [&] {
        if (job.WorkerRunning()) return;
        whenDone.stop();
        EXPECT_TRUE(controls.doneText.isVisible());
        EXPECT_TRUE(controls.link.isVisible());
        testing::SaveScreenshot(dialog, "publish-dialog");
        QTest::mouseClick(&controls.link, Qt::LeftButton);
        QTest::mouseClick(&controls.button, Qt::LeftButton);
    });
    whenDone.start(10);
    EXPECT_EQ(dialog.exec(), 0);
    WaitForWorker(job);

    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Publishing Your Pixtora");
    EXPECT_EQ(dialog.findChild<QLabel*>("heading")->text(), "Publishing your Pixtora.");
    EXPECT_EQ(dialog.findChild<QLabel*>("logLabel")->text(), "Log:");

    QStringList lines = {"Starting rendering..."};
    for (const std::string& line : LinesUpToConnecting()) lines << QString::fromStdString(line);
    lines << "Connected to server...";
    for (const UploadItem& item : expected) lines << QString::fromStdString("PUT: " + item.remotePath);
    lines << "Finished...";
    EXPECT_EQ(controls.log.toPlainText(), lines.join('\n'));
    EXPECT_TRUE(controls.log.isReadOnly());
    // The bar moves only when its position changes.
    EXPECT_EQ(positions, (std::vector<int>{10, 8, 10, 12, 50, 55, 60, 100}));
    EXPECT_EQ(controls.progress.maximum(), 100);
    EXPECT_EQ(controls.button.text(), "Success!");

    EXPECT_EQ(controls.doneText.text(), "Publish is done! View your Pixtora at:");
    EXPECT_EQ(controls.link.text(), "http://example.org/photos/");
    EXPECT_EQ(controls.link.font().family(), "Arial");
    EXPECT_TRUE(controls.link.font().underline());
    EXPECT_EQ(controls.link.cursor().hotSpot(), QPoint(5, 0));
    EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl("http://example.org/photos/")});

    EXPECT_EQ(FilesOnServer().size(), expected.size());
    EXPECT_EQ(StoredSettings().NewTheme, 0);
}

TEST_F(PublishDialogTest, StopEndsTheDialogAtOnceWhileTheWorkerRunsOnToItsNextLookAtTheFlag) {
    // Without the index page's stylesheet the worker raises a box right after the Stop;
    // the box waits for the program's thread, as the program's own boxes do.
    fs::remove(settings.StyleSheetDirPath + "index.xsl");
    std::promise<void> programWaits;
    const std::shared_future<void> released = programWaits.get_future().share();
    std::vector<std::string> shown;
    const MessageHandler previous = SetMessageHandler([&](const Message& message) {
        released.wait();
        CallOnThreadOf(*qApp, [&] { shown.push_back(message.text); });
    });

    PublishDialog dialog(job);
    Controls controls(dialog);
    QString logAtStop;
    QObject::connect(&controls.log, &QPlainTextEdit::textChanged, &dialog, [&] {
        if (logAtStop.isEmpty() && controls.log.toPlainText().endsWith("Rendering index...")) {
            logAtStop = controls.log.toPlainText();
            QTest::mouseClick(&controls.button, Qt::LeftButton);
        }
    });
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(job.WorkerRunning());

    programWaits.set_value();
    WaitForWorker(job);
    SetMessageHandler(previous);

    EXPECT_FALSE(job.WorkerRunning());
    EXPECT_EQ(shown.size(), 1u);
    // Nothing reached the dialog after the Stop, and there was no final report.
    EXPECT_EQ(controls.log.toPlainText(), logAtStop);
    EXPECT_EQ(controls.button.text(), "Stop");
    EXPECT_TRUE(controls.link.isHidden());
    // The worker ended without connecting, sending or changing anything.
    EXPECT_EQ(server.Logins(), 0);
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
    EXPECT_EQ(settings.EarliestNotPublished, 0);
    EXPECT_EQ(StoredSettings().NewTheme, 1);
}

TEST_F(PublishDialogTest, ThePublisherRunsThePublishesOfTheProgramOneAfterTheOther) {
    const UploadList expected = ExpectedUploads();
    // Without the index page's stylesheet the worker raises a box, whether or not the
    // publish is stopped by then; it stays open until the test has seen that a second
    // publish does not start meanwhile.
    const std::string stylesheet = settings.StyleSheetDirPath + "index.xsl";
    const fs::path aside = dir.path() / "index.xsl";
    fs::rename(stylesheet, aside);
    QWidget owner;
    owner.show();
    Publisher publisher(database, settings, kQuickRetry);
    QSignalSpy ended(&publisher, &Publisher::WorkerEnded);
    // Goes before the publisher, which waits for its worker.
    testing::HeldMessages held;

    // The first publish is stopped as soon as its dialog is up.
    QTimer::singleShot(0, &owner, [] {
        auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("stopButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(publisher.Run(&owner));
    EXPECT_TRUE(publisher.WorkerRunning());
    // No second publish while the first worker runs, and no wait for it either.
    EXPECT_FALSE(publisher.Run(&owner));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    fs::rename(aside, stylesheet);
    held.Release();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(server.Logins(), 0);

    // The second one runs to the end.
    QTimer whenDone;
    QObject::connect(&whenDone, &QTimer::timeout, &owner, [&] {
        auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || publisher.WorkerRunning()) return;
        QPushButton* button = dialog->findChild<QPushButton*>("stopButton");
        EXPECT_EQ(button->text(), "Success!");
        QTest::mouseClick(button, Qt::LeftButton);
    });
    whenDone.start(10);
    EXPECT_TRUE(publisher.Run(&owner));
    whenDone.stop();

    EXPECT_FALSE(publisher.WorkerRunning());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(server.Logins(), 1);
    EXPECT_EQ(FilesOnServer().size(), expected.size());
    EXPECT_EQ(StoredSettings().NewTheme, 0);
}

}  // namespace
}  // namespace pixtora
