// Pixtora used as a user uses it: two photos added through the file chooser and the
// date dialog, given titles and a caption, saved, and found again after a restart.

#include <gtest/gtest.h>

#include <Magick++.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "store/XmlEntryDatabase.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/EntryFileDialog.h"
#include "ui/InsertImageDialog.h"
#include "ui/PublishDialog.h"

namespace pixtora::testing {
namespace {

class EndToEndTest : public MainWindowTest {
protected:
    // Clicks Insert, chooses the photo, and in the date dialog types dateText (when
    // not empty) as a custom date before pressing OK.
    void Insert(const std::string& path, const std::string& dateText) {
        WhenOpen<EntryFileDialog>([path](EntryFileDialog& chooser) { Choose(chooser, path); });
        WhenOpen<InsertImageDialog>([dateText](InsertImageDialog& dialog) {
            if (!dateText.empty()) {
                auto* custom = dialog.findChild<QRadioButton*>("customDate");
                custom->click();
                auto* edit = dialog.findChild<QLineEdit*>("dateEdit");
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromStdString(dateText));
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        Click("insertAction");
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // Types into a box of the edit pane as a user does: click into it, type, leave
    // with Tab.
    void TypeInto(QWidget& box, const QString& text) {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Tab);
    }

    // Runs the publish command and presses the progress dialog's button: at once when
    // stopAtOnce, else once the publish has ended. Gives the button's text at the end.
    std::string PublishAndPress(const char* action, bool stopAtOnce) {
        std::string ended;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, frame.get(), [&] {
            auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            QPushButton* button = dialog->findChild<QPushButton*>("stopButton");
            if (!stopAtOnce && button->text() == "Stop") return;
            ended = button->text().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        poll.start(10);
        Find<QAction>(action).trigger();
        poll.stop();
        return ended;
    }

    FtpServer server;
};

TEST_F(EndToEndTest, AddTitleSaveRestartAndFindTheLogAsSaved) {
    UseDatabaseFolder();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const std::string day = yesterday.toString("yyyy-MM-dd").toStdString();
    const std::string harbour = (folders.root() / "camera" / "DSC_0001.jpg").string();
    const std::string dunes = (folders.root() / "camera" / "dunes at dusk.gif").string();
    WritePhoto(harbour, 1024, 768, yesterday.toString("yyyy:MM:dd").toStdString() + " 10:00:00");
    WriteFile(dunes, Encode(GradientPhoto(640, 480), "GIF"));

    Start();
    Insert(harbour, "");
    TypeInto(Find<QLineEdit>("titleEdit"), "Harbour");
    // The photo without a camera date gets a date typed in the dialog.
    Insert(dunes, day + " 16:20:00");
    TypeInto(Find<QLineEdit>("titleEdit"), "Dunes");
    auto& caption = Find<QPlainTextEdit>("captionEdit");
    QTest::mouseClick(caption.viewport(), Qt::LeftButton);
    QTest::keyClicks(&caption, "Wind from the west,");
    QTest::keyClick(&caption, Qt::Key_Return);
    QTest::keyClicks(&caption, "sand in the air");
    ASSERT_TRUE(SaveEnabled());
    Click("saveAction");
    EXPECT_FALSE(SaveEnabled());
    Stop();

    Start();
    EXPECT_FALSE(SaveEnabled());
    ClickDay(yesterday);
    // Saved newest first.
    ASSERT_EQ(ListedTexts(), (std::vector<std::string>{day + " 16:20:00", day + " 10:00:00"}));
    ClickEntry(0);
    EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "Dunes");
    EXPECT_EQ(Find<QPlainTextEdit>("captionEdit").toPlainText(), "Wind from the west,\nsand in the air");
    ClickEntry(1);
    EXPECT_EQ(Find<QLineEdit>("titleEdit").text(), "Harbour");
    EXPECT_EQ(Find<QPlainTextEdit>("captionEdit").toPlainText(), "");

    XmlEntryDatabase log;
    log.LoadDatabase(databaseFolder() + "database.xml");
    LogEntry read;
    ASSERT_EQ(log.GetEntry(ParseDateTime(day + " 16:20:00"), read), 1);
    const std::string folder = yesterday.toString("yyyy/MM/dd/").toStdString();
    EXPECT_EQ(read.imageName, folder + "162000_dunes_at_dusk.gif");
    EXPECT_EQ(read.cameraMake, " ");
    ASSERT_EQ(log.GetEntry(ParseDateTime(day + " 10:00:00"), read), 1);
    EXPECT_EQ(read.imageName, folder + "100000_DSC_0001.jpg");
    EXPECT_EQ(read.imageHeight, 375);
    EXPECT_EQ(read.cameraMake, "Brambleway Field 1");
    EXPECT_TRUE(std::filesystem::exists(databaseFolder() + read.thumbName));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(EndToEndTest, AddTitleSavePublishAndFindTheSiteOnTheServer) {
    UsePublishSettings(server);
    const std::string harbour = (folders.root() / "camera" / "harbour.jpg").string();
    const std::string dunes = (folders.root() / "camera" / "dunes.jpg").string();
    WritePhoto(harbour, 1024, 768, "2006:01:15 14:03:27");
    WritePhoto(dunes, 800, 600, "2006:02:20 09:30:00");

    Start();
    Insert(harbour, "");
    TypeInto(Find<QLineEdit>("titleEdit"), "Harbour");
    Insert(dunes, "");
    TypeInto(Find<QLineEdit>("titleEdit"), "Dunes");
    Click("saveAction");

    // Once the publish has ended, its log is kept and the button pressed.
    std::string log;
    QTimer whenDone;
    QObject::connect(&whenDone, &QTimer::timeout, frame.get(), [&] {
        auto* dialog = qobject_cast<PublishDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        QPushButton* button = dialog->findChild<QPushButton*>("stopButton");
        if (button->text() == "Stop") return;
        EXPECT_EQ(button->text(), "Success!");
        log = dialog->findChild<QPlainTextEdit*>("logEdit")->toPlainText().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    whenDone.start(10);
    Click("publishAction");
    whenDone.stop();
    EXPECT_NE(log.find("PUT: 2006/02/20/093000_dunes.jpg"), std::string::npos) << log;

    const std::filesystem::path site = server.root() / "www";
    for (const char* file : {"index.html", "rss.xml", "2006/01/15/140327_harbour.jpg",
                             "2006/01/15/140327t_harbour.jpg", "2006/02/20/093000_dunes.jpg",
                             "2006/02/20/093000t_dunes.jpg", "2006/01/15/140327.html", "2006/02/20/index.html",
                             "2006/02/index.html", "2006/09.html", "style.css"}) {
        EXPECT_TRUE(std::filesystem::exists(site / file)) << file;
    }
    EXPECT_NE(ReadFile(site / "index.html").find("Dunes"), std::string::npos);
    EXPECT_EQ(ReadFile(site / "2006/01/15/140327_harbour.jpg"),
              ReadFile(databaseFolder() + "2006/01/15/140327_harbour.jpg"));
    Stop();

    // The publish saved the log first, and the settings remember the publish.
    Start();
    EXPECT_FALSE(SaveEnabled());
    XmlEntryDatabase saved;
    saved.LoadDatabase(databaseFolder() + "database.xml");
    LogEntry read;
    ASSERT_EQ(saved.GetEntry("2006-01-15 14:03:27", read), 1);
    EXPECT_EQ(read.title, "Harbour");
    ASSERT_EQ(saved.GetEntry("2006-02-20 09:30:00", read), 1);
    EXPECT_EQ(read.title, "Dunes");
    Settings stored;
    stored.Load();
    EXPECT_EQ(stored.NewTheme, 0);
    EXPECT_NE(stored.EarliestNotPublished, 0);
    EXPECT_TRUE(messages.messages().empty());
}

// Re-Publish Everything, stopped before anything was sent, leaves every image to send;
// adding a photo then must not make the older ones count as sent.
TEST_F(EndToEndTest, AfterAStoppedRePublishEverythingAndANewPhotoThePublishSendsEveryImage) {
    UsePublishSettings(server);
    const std::filesystem::path camera = folders.root() / "camera";
    WritePhoto(camera / "harbour.jpg", 800, 600, "2006:01:15 14:03:27");
    WritePhoto(camera / "dunes.jpg", 800, 600, "2006:02:20 09:30:00");
    WritePhoto(camera / "fields.jpg", 800, 600, "2006:03:01 10:00:00");
    Start();
    Insert((camera / "harbour.jpg").string(), "");
    Insert((camera / "dunes.jpg").string(), "");

    // Nothing can be sent meanwhile, however late the Stop comes.
    server.Stop();
    PublishAndPress("rePublishAction", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QAction>("insertAction").isEnabled(); }, 30000));
    server.Start();
    Insert((camera / "fields.jpg").string(), "");
    EXPECT_EQ(PublishAndPress("publishAction", false), "Success!");

    const std::filesystem::path site = server.root() / "www";
    for (const char* image : {"2006/01/15/140327_harbour.jpg", "2006/01/15/140327t_harbour.jpg",
                              "2006/02/20/093000_dunes.jpg", "2006/02/20/093000t_dunes.jpg",
                              "2006/03/01/100000_fields.jpg", "2006/03/01/100000t_fields.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(site / image)) << image;
    }
}

}  // namespace
}  // namespace pixtora::testing
