// The toolbar's commands as the user gives them: Insert with its file chooser and date
// dialog, Save, Delete, and the Save state after each.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCharFormat>
#include <sys/stat.h>

#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/AboutDialog.h"
#include "ui/EntryEditPane.h"
#include "ui/EntryFileDialog.h"
#include "ui/ImageDbPage.h"
#include "ui/ImagePreviewView.h"
#include "ui/InsertImageDialog.h"
#include "ui/SettingsSheet.h"

namespace pixtora::testing {
namespace {

// Fixture for the toolbar command tests. Each test starts with the database folder in the settings
// and three photos under photos/, taken at 2006-01-15 14:03:27, 2006-01-10 09:00:00 and 2006-02-01
// 10:00:00, so inserts can land after, before or on an existing date. The window is not created
// until the test calls Start.
class MainFrameCommandsTest : public MainWindowTest {
protected:
    // This runs before any test calls Start, so the window built by Start already finds the
    // settings and the photos.
    MainFrameCommandsTest() {
        UseDatabaseFolder();
        // EXIF writes taken times with colons, as "2006:01:15 14:03:27". The window lists the same
        // time as "2006-01-15 14:03:27".
        WritePhoto(photo("harbour.jpg"), 800, 600, "2006:01:15 14:03:27");
        WritePhoto(photo("dunes.jpg"), 800, 600, "2006:01:10 09:00:00");
        WritePhoto(photo("fields.jpg"), 800, 600, "2006:02:01 10:00:00");
    }

    // The photos sit in photos/ under the temporary root, apart from the database folder that
    // receives the inserted copies.
    std::string photo(const std::string& name) const { return (folders.root() / "photos" / name).string(); }

    // Clicks Insert and answers the chooser with the photo and the date dialog with OK.
    void Insert(const std::string& path) {
        // Both answers are set up before the click, because the chooser and the date dialog are
        // modal and open inside it.
        WhenOpen<EntryFileDialog>([path](EntryFileDialog& chooser) { Choose(chooser, path); });
        WhenOpen<InsertImageDialog>([](InsertImageDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        Click("insertAction");
        // A window manager gives the activation back to the window when its dialog
        // closes; the offscreen platform leaves that to the program.
        frame->activateWindow();
        // An ASSERT in a void helper ends only this helper. The calling test goes on to its next
        // line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }


    // The dates of database.xml as saved, in file order.
    std::vector<std::string> SavedDates() {
        // A fresh XmlEntryDatabase reads the file, so the check covers what Save put on disk, not
        // what the window holds in memory.
        XmlEntryDatabase log;
        log.LoadDatabase(databaseFolder() + "database.xml");
        const std::optional<XmlNodeList> entries = log.document().selectNodes("log/entry");
        std::vector<std::string> dates;
        // A missing date attribute becomes "", which keeps one element per entry. value() throws
        // std::bad_optional_access if the query gave nothing.
        for (const XmlNode& entry : entries.value()) dates.push_back(entry.attribute("date").value_or(""));
        return dates;
    }

    // The settings are loaded anew, so the value is the stored one and not the window's copy.
    static CTime StoredEarliestNotPublished() {
        Settings settings;
        settings.Load();
        return settings.EarliestNotPublished;
    }

    // The identity of the registry file: a write replaces it with a new file.
    ino_t RegistryFile() {
        // If stat fails, info stays zeroed and the result is 0.
        struct stat info {};
        ::stat(folders.keyFile().c_str(), &info);
        return info.st_ino;
    }

    // Days that hold entries are drawn bold. This reads the text format the calendar keeps for one
    // date.
    bool Bold(QDate date) {
        return Find<QCalendarWidget>("monthCalendar").dateTextFormat(date).fontWeight() == QFont::Bold;
    }
};

TEST_F(MainFrameCommandsTest, InsertShowsTheNewEntryAndEnablesSave) {
    Start();
    Insert(photo("harbour.jpg"));
    EXPECT_EQ(Find<QCalendarWidget>("monthCalendar").selectedDate(), QDate(2006, 1, 15));
    EXPECT_TRUE(Bold(QDate(2006, 1, 15)));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 14:03:27"}));
    EXPECT_EQ(Find<EntryEditPane>("editPane").entryKey(), "2006-01-15 14:03:27");
    EXPECT_FALSE(Find<QLineEdit>("titleEdit").isReadOnly());
    auto& preview = Find<ImagePreviewView>("previewView");
    // The empty preview is filled with (100, 100, 110). Any other colour at the centre means an
    // image is drawn.
    EXPECT_NE(preview.viewport()->grab().toImage().pixelColor(preview.viewport()->rect().center()),
              QColor(100, 100, 110));
    EXPECT_TRUE(SaveEnabled());
    // A copy is named by its taken time as HHMMSS, then the original name, inside a year/month/day
    // folder. The thumbnail adds "t" after the time: 14:03:27 on 2006-01-15 gives
    // 2006/01/15/140327_harbour.jpg and 140327t_harbour.jpg.
    EXPECT_TRUE(std::filesystem::exists(databaseFolder() + "2006/01/15/140327_harbour.jpg"));
    EXPECT_TRUE(std::filesystem::exists(databaseFolder() + "2006/01/15/140327t_harbour.jpg"));
    // Nothing is written to the log until Save.
    EXPECT_FALSE(std::filesystem::exists(databaseFolder() + "database.xml"));
    // No message box was raised during the insert.
    EXPECT_TRUE(messages.messages().empty());
}

// Two photos of one burst: the second is offered the next second, and both are kept.
TEST_F(MainFrameCommandsTest, InsertingTwoPhotosOfOneSecondKeepsBoth) {
    // burst.jpg carries the same taken second as harbour.jpg.
    WritePhoto(photo("burst.jpg"), 800, 600, "2006:01:15 14:03:27");
    Start();
    Insert(photo("harbour.jpg"));
    std::string note;
    WhenOpen<EntryFileDialog>([this](EntryFileDialog& chooser) { Choose(chooser, photo("burst.jpg")); });
    WhenOpen<InsertImageDialog>([&note](InsertImageDialog& dialog) {
        const QLabel* shown = dialog.findChild<QLabel*>("takenNote");
        // The note is copied only while the label is visible, so an empty note means the dialog
        // kept it hidden.
        if (shown->isVisible()) note = shown->text().toStdString();
        // The proposed date is 14:03:28, one second past the taken time already in use.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("dateEdit")->text(), "2006-01-15 14:03:28");
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    Click("insertAction");

    EXPECT_THAT(note, ::testing::HasSubstr("2006-01-15 14:03:27 is taken"));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"2006-01-15 14:03:27", "2006-01-15 14:03:28"}));
    for (const char* file : {"140327_harbour.jpg", "140327t_harbour.jpg", "140328_burst.jpg", "140328t_burst.jpg"}) {
        EXPECT_TRUE(std::filesystem::exists(databaseFolder() + "2006/01/15/" + file)) << file;
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(MainFrameCommandsTest, InsertMovesEarliestNotPublishedBackOnlyAndKeeps0) {
    // 0: nothing was ever published, so every image is still to go whatever is added.
    Start();
    // Recorded before the insert, so the test can show that the registry file was not rewritten.
    const ino_t untouched = RegistryFile();
    Insert(photo("harbour.jpg"));
    EXPECT_EQ(StoredEarliestNotPublished(), 0);
    // When the stored value is 0, the insert does not write the settings at all, and the registry
    // file keeps its inode.
    EXPECT_EQ(RegistryFile(), untouched);

    // Published up to an entry of 2006-01-15.
    Stop();
    Settings published;
    published.Load();
    published.EarliestNotPublished = ParseDateTime("2006-01-15 14:03:27");
    published.Save();
    Start();
    // A later photo leaves the date, and the registry, alone.
    const ino_t before = RegistryFile();
    // fields.jpg was taken on 2006-02-01, after the stored date.
    Insert(photo("fields.jpg"));
    EXPECT_EQ(RegistryFile(), before);
    EXPECT_EQ(StoredEarliestNotPublished(), ParseDateTime("2006-01-15 14:03:27"));
    // An earlier one moves it back.
    Insert(photo("dunes.jpg"));
    EXPECT_EQ(StoredEarliestNotPublished(), ParseDateTime("2006-01-10 09:00:00"));
}

TEST_F(MainFrameCommandsTest, CancelledChooserOrUnreadablePhotoChangesNothing) {
    Start();
    WhenOpen<EntryFileDialog>([](EntryFileDialog& chooser) {
        EXPECT_EQ(chooser.windowTitle(), "Add Entry");
        EXPECT_EQ(chooser.nameFilters(), (QStringList{"JPEG Images (*.jpg *.JPG)", "GIF Images (*.gif *.GIF)"}));
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
        // Rejecting the chooser is the same as Cancel.
        chooser.reject();
    });
    Click("insertAction");
    EXPECT_FALSE(SaveEnabled());
    EXPECT_TRUE(ListedTexts().empty());

    // The file has a .jpg name but plain text inside.
    WriteFile(photo("broken.jpg"), "not a photo");
    WhenOpen<EntryFileDialog>([this](EntryFileDialog& chooser) { Choose(chooser, photo("broken.jpg")); });
    Click("insertAction");
    EXPECT_FALSE(SaveEnabled());
    EXPECT_EQ(Find<EntryEditPane>("editPane").entryKey(), "");
    // Exactly one message box is raised, captioned with the command's name.
    ASSERT_EQ(messages.messages().size(), 1U);
    EXPECT_EQ(messages.messages()[0].caption, "Insert Image");
    EXPECT_EQ(StoredEarliestNotPublished(), 0);
}

TEST_F(MainFrameCommandsTest, SaveStateThroughAddEditDeleteTwiceAndSave) {
    Start();
    // Delete before any entry was current does nothing.
    EXPECT_EQ(frame->OnDeleteEntry(), 0);
    EXPECT_FALSE(SaveEnabled());

    Insert(photo("harbour.jpg"));
    // After the second insert, dunes.jpg's entry is the current one.
    Insert(photo("dunes.jpg"));
    EXPECT_TRUE(SaveEnabled());
    Click("saveAction");
    EXPECT_FALSE(SaveEnabled());
    // The entries are saved in insertion order, not by date, so 2006-01-15 comes before
    // 2006-01-10.
    EXPECT_EQ(SavedDates(), (std::vector<std::string>{"2006-01-15 14:03:27", "2006-01-10 09:00:00"}));

    auto& title = Find<QLineEdit>("titleEdit");
    title.setFocus();
    QTest::keyClicks(&title, "Dunes");
    // Tab takes the focus out of the box. The check that follows shows the typed title now counts
    // as a change.
    QTest::keyClick(&title, Qt::Key_Tab);
    EXPECT_TRUE(SaveEnabled());
    Click("saveAction");
    EXPECT_FALSE(SaveEnabled());

    // This deletes the current entry, the one for 2006-01-10.
    Click("deleteAction");
    EXPECT_TRUE(SaveEnabled());
    // 2006-01-10 held only the deleted entry, so its list is empty and the day is no longer bold.
    EXPECT_TRUE(ListedTexts().empty());
    EXPECT_FALSE(Bold(QDate(2006, 1, 10)));
    EXPECT_EQ(Find<EntryEditPane>("editPane").entryKey(), "");
    auto& preview = Find<ImagePreviewView>("previewView");
    EXPECT_EQ(preview.viewport()->grab().toImage().pixelColor(preview.viewport()->rect().center()),
              QColor(100, 100, 110));
    // The second Delete deletes nothing, enables Save and shows the day again.
    frame->EnableSave(false);
    // This time OnDeleteEntry returns 1 although no entry was current.
    EXPECT_EQ(frame->OnDeleteEntry(), 1);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_EQ(Find<QCalendarWidget>("monthCalendar").selectedDate(), QDate(2006, 1, 10));

    Click("saveAction");
    EXPECT_FALSE(SaveEnabled());
    // Only harbour's entry remains in the saved log.
    EXPECT_EQ(SavedDates(), (std::vector<std::string>{"2006-01-15 14:03:27"}));
    // The deleted entry's files stay on disk.
    EXPECT_TRUE(std::filesystem::exists(databaseFolder() + "2006/01/10/090000_dunes.jpg"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(MainFrameCommandsTest, SettingsAreSavedOnOkOnly) {
    Start();
    const ino_t before = RegistryFile();
    WhenOpen<SettingsSheet>([](SettingsSheet& sheet) {
        // The title box is on the sheet's second page, index 1.
        sheet.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
        auto* title = sheet.findChild<QLineEdit*>("PixtoraTitle");
        title->selectAll();
        QTest::keyClicks(title, "Not kept");
        QTest::mouseClick(sheet.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    Click("settingsAction");
    // After Cancel the registry file is the same file, so nothing was written.
    EXPECT_EQ(RegistryFile(), before);

    WhenOpen<SettingsSheet>([this](SettingsSheet& sheet) {
        // The sheet is a child of the main window.
        EXPECT_EQ(sheet.parentWidget(), frame.get());
        sheet.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
        auto* title = sheet.findChild<QLineEdit*>("PixtoraTitle");
        title->selectAll();
        QTest::keyClicks(title, "My Days");
        QTest::mouseClick(sheet.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    Click("settingsAction");
    Settings stored;
    stored.Load();
    EXPECT_EQ(stored.PixtoraTitle, "My Days");
    // The database folder is untouched by a change made only on the title page.
    EXPECT_EQ(stored.DataBaseDirPath, databaseFolder());
    // Saving the settings does not mark the log as changed.
    EXPECT_FALSE(SaveEnabled());
}

// The open log stays in memory when another database folder is chosen; the next save
// must not silently replace the log that already lies in that folder.
TEST_F(MainFrameCommandsTest, AnotherFolderWithALogOfItsOwnKeepsThatLogAsideAtTheNextSave) {
    // The open log holds one entry, titled "Open".
    WriteLog({MakeEntry("2006-01-15 14:03:27", "Open")});
    const std::filesystem::path other = folders.root() / "other";
    std::filesystem::create_directories(other);
    // The other folder already holds a log of its own, with two entries.
    const std::string otherLog =
        "<log><entry date=\"2005-02-01 10:00:00\"><caption/><title>X</title><cameramake/><author/></entry>"
        "<entry date=\"2005-01-01 10:00:00\"><caption/><title>Y</title><cameramake/><author/></entry></log>";
    WriteFile(other / "database.xml", otherLog);
    Start();

    WhenOpen<SettingsSheet>([&other](SettingsSheet& sheet) {
        // The folder chooser opens from inside the sheet, so its answer is set up inside the
        // sheet's answer.
        WhenOpen<QFileDialog>([&other](QFileDialog& chooser) { Choose(chooser, other.string()); });
        QTest::mouseClick(sheet.findChild<ImageDbPage*>()->findChild<QPushButton*>("browseButton"), Qt::LeftButton);
        QTest::mouseClick(sheet.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    Click("settingsAction");
    Settings stored;
    stored.Load();
    // The chosen folder is stored with a trailing "/".
    ASSERT_EQ(stored.DataBaseDirPath, other.string() + "/");
    EXPECT_TRUE(messages.messages().empty());

    // Saving writes the open log into the newly chosen folder.
    frame->OnSave();
    std::vector<std::filesystem::path> kept;
    // Every file in the other folder except database.xml is collected. There must be exactly one,
    // the old log set aside unchanged.
    for (const auto& file : std::filesystem::directory_iterator(other)) {
        if (file.path().filename() != "database.xml") kept.push_back(file.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), otherLog);
    // The new database.xml holds the log that was open, found by its "Open" title.
    EXPECT_NE(ReadFile(other / "database.xml").find("Open"), std::string::npos);
    ASSERT_EQ(messages.messages().size(), 1u);
    // The single message names the path of the file that was set aside.
    EXPECT_NE(messages.messages()[0].text.find(kept[0].string()), std::string::npos);
}

TEST_F(MainFrameCommandsTest, AboutShowsTheAboutBox) {
    Start();
    bool shown = false;
    WhenOpen<AboutDialog>([&](AboutDialog& about) {
        shown = true;
        EXPECT_EQ(about.windowTitle(), "About Pixtora");
        EXPECT_EQ(about.parentWidget(), frame.get());
        // The About box is closed with its own OK button, so Click can return.
        QTest::mouseClick(about.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    });
    Click("aboutAction");
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace pixtora::testing
