// The settings sheet loaded from a settings record, edited as a user does (typing,
// "..." buttons answered by the test, page changes, OK and Cancel) and stored back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "store/Settings.h"
#include "tests/support/TempUserFolders.h"
#include "tests/ui/Screenshot.h"
#include "ui/ImageDbPage.h"
#include "ui/SettingsSheet.h"

namespace pixtora {
namespace {

// Tab indices of the sheet's pages, in the order the first test checks; GoTo, Box and Browse pass
// them straight to QTabWidget.
enum Page { kImageDb = 0, kHtmlRendering = 1, kFtpSettings = 2 };

// Every field of the record, for comparing whole records.
auto Fields(const Settings& s) {
    // std::tie builds a tuple of references, so EXPECT_EQ compares the listed fields one by one; a
    // field left out of this list is never compared.
    return std::tie(s.EarliestNotPublished, s.FtpName, s.FtpUser, s.FtpPassword, s.FtpPort,
                    s.DefaultCompressionQuality, s.SharpenSigma, s.FtpDir, s.NewTheme, s.DataBaseDirPath,
                    s.StyleSheetDirPath, s.PixtoraTitle, s.DateFormat, s.PixtoraURL, s.PixtoraDescription,
                    s.OutputDirPath, s.PublishMethod, s.ImageWidth, s.ThumbImageWidth, s.MaxUploadAttempts);
}

class SettingsSheetTest : public ::testing::Test {
protected:
    // Gives the fields values that differ from one another, so each box's text traces to one
    // field; fields not set here keep what Settings starts them with, and Fields still compares
    // them.
    SettingsSheetTest() {
        settings.EarliestNotPublished = ParseDateTime("2006-01-05 14:30:00");
        settings.FtpName = "ftp.pixtora.example";
        settings.FtpUser = "photolog";
        settings.FtpPassword = "s3cret";
        settings.FtpPort = 2121;
        settings.DefaultCompressionQuality = 75;
        settings.SharpenSigma = 1.5;
        settings.FtpDir = "/www/log/";
        settings.NewTheme = 0;
        settings.DataBaseDirPath = "/home/me/photolog/";
        settings.StyleSheetDirPath = "/home/me/themes/plain/";
        settings.PixtoraTitle = "My Days";
        settings.DateFormat = "%d %B %Y";
        settings.PixtoraURL = "https://days.pixtora.example/";
        settings.PixtoraDescription = "One photo a day.\nSince 2006.";
        settings.ImageWidth = 500;
        settings.ThumbImageWidth = 120;
        // Load restores from this copy, so a loop case that confirmed into settings does not carry
        // over into the next case.
        original = settings;
    }

    // A new sheet loaded from the record as it was at first, with the folder chooser and
    // the beep answered by the test.
    void Load() {
        settings = original;
        titles.clear();
        beeps = 0;
        // Replacing the pointer destroys the previous sheet, so each loop case starts from fresh
        // widgets and hooks.
        sheet = std::make_unique<SettingsSheet>();
        // Each title is kept in order; the answer is chosenFolder, where std::nullopt plays a
        // chooser closed without a folder, as the cases' names say.
        sheet->Desktop().chooseFolder = [this](const QString& title) {
            titles.push_back(title);
            return chosenFolder;
        };
        sheet->Desktop().beep = [this] { ++beeps; };
        // The sheet gets a pointer to the fixture's record; the cancel cases show that the record
        // stays as it is until StoreSettings.
        sheet->LoadSettings(&settings);
    }

    void Open() {
        Load();
        sheet->show();
        // ASSERT here returns only from Open, so a window that never appears fails the test while
        // the caller's lines still run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    QTabWidget& Pages() { return *sheet->findChild<QTabWidget*>("pages"); }
    QWidget& PageWidget(Page page) { return *Pages().widget(page); }
    QLineEdit& Box(Page page, const char* name) { return *PageWidget(page).findChild<QLineEdit*>(name); }
    QPlainTextEdit& Description() { return *PageWidget(kHtmlRendering).findChild<QPlainTextEdit*>(); }
    QPushButton& Button(const char* name) { return *sheet->findChild<QPushButton*>(name); }
    // Each page has its own browseButton, so the search stays inside one page.
    QPushButton& Browse(Page page) { return *PageWidget(page).findChild<QPushButton*>("browseButton"); }

    // Changing the tab counts as leaving the shown page, which is when the sheet reads that page's
    // boxes.
    void GoTo(Page page) { Pages().setCurrentIndex(page); }
    // Clears the box, then types key by key so the box gets the events a user's typing gives;
    // empty text leaves the box empty.
    static void Type(QLineEdit& box, const QString& text) {
        box.selectAll();
        box.del();
        QTest::keyClicks(&box, text);
    }
    // A real click, so the sheet's own OK path runs, which also reads the page still shown.
    void PressOk() { QTest::mouseClick(&Button("okButton"), Qt::LeftButton); }
    void PressCancel() { QTest::mouseClick(&Button("cancelButton"), Qt::LeftButton); }
    // OK, then what the caller does after OK: store the sheet into the record.
    void Confirm() {
        PressOk();
        // If the sheet did not close as accepted, the ASSERT returns from Confirm and
        // StoreSettings is skipped.
        ASSERT_EQ(sheet->result(), QDialog::Accepted);
        sheet->StoreSettings();
    }

    testing::TempUserFolders folders;
    Settings settings;
    Settings original;
    std::unique_ptr<SettingsSheet> sheet;
    // None by default, so a browse in a case that sets no folder gets the cancelled answer.
    std::optional<QString> chosenFolder;
    std::vector<QString> titles;
    int beeps = 0;
};

// Sorted, so the expected list does not depend on the order findChildren gives; spacing and line
// breaks must match exactly.
std::vector<QString> Texts(const QWidget& page) {
    std::vector<QString> texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) texts.push_back(label->text());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Unsorted, so expected titles must be listed in the order findChildren returns them.
std::vector<QString> Groups(const QWidget& page) {
    std::vector<QString> titles;
    for (const QGroupBox* group : page.findChildren<QGroupBox*>()) titles.push_back(group->title());
    return titles;
}

// The widgets Tab visits from the first one, until it leaves the page.
std::vector<QString> TabOrder(QWidget& first, const QWidget& page) {
    std::vector<QString> names;
    // Stops at the first widget outside the page; widgets without Tab focus, such as labels, are
    // skipped without ending the walk.
    for (QWidget* widget = &first; page.isAncestorOf(widget); widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus) names.push_back(widget->objectName());
    }
    return names;
}

TEST_F(SettingsSheetTest, HasThePagesTextsAndBoxes) {
    Open();
    EXPECT_EQ(sheet->windowTitle(), "Pixtora Settings");
    ASSERT_EQ(Pages().count(), 3);
    EXPECT_EQ(Pages().tabText(kImageDb), "Image and DB");
    EXPECT_EQ(Pages().tabText(kHtmlRendering), "HTML Rendering");
    EXPECT_EQ(Pages().tabText(kFtpSettings), "FTP Settings");
    EXPECT_EQ(Pages().currentIndex(), kImageDb);
    EXPECT_EQ(Button("okButton").text(), "OK");
    EXPECT_TRUE(Button("okButton").isDefault());
    EXPECT_EQ(Button("cancelButton").text(), "Cancel");
    EXPECT_EQ(Button("applyButton").text(), "Apply");
    EXPECT_FALSE(Button("applyButton").isEnabled());

    EXPECT_EQ(Groups(PageWidget(kImageDb)), (std::vector<QString>{"Database Configuration", "Image Configuration"}));
    EXPECT_EQ(Texts(PageWidget(kImageDb)),
              (std::vector<QString>{"Quality%:", "Sharpen:",
                                    "Specify the directory where you  would like to save the\nPixtora XML and image files",
                                    "What size and quality would you like to normalize the image to?", "Width:"}));
    EXPECT_EQ(TabOrder(Box(kImageDb, "DataBaseDirPath"), PageWidget(kImageDb)),
              (std::vector<QString>{"DataBaseDirPath", "browseButton", "ImageWidth", "DefaultCompressionQuality",
                                    "SharpenSigma"}));
    // Read-only, so only the browse button changes the folder boxes.
    EXPECT_TRUE(Box(kImageDb, "DataBaseDirPath").isReadOnly());
    EXPECT_EQ(Box(kImageDb, "DataBaseDirPath").text(), "/home/me/photolog/");
    EXPECT_EQ(Box(kImageDb, "ImageWidth").text(), "500");
    EXPECT_EQ(Box(kImageDb, "DefaultCompressionQuality").text(), "75");
    EXPECT_EQ(Box(kImageDb, "SharpenSigma").text(), "1.5");
    EXPECT_EQ(Browse(kImageDb).text(), "...");
    testing::SaveScreenshot(*sheet, "settings-image-and-db");

    GoTo(kHtmlRendering);
    EXPECT_EQ(Groups(PageWidget(kHtmlRendering)), (std::vector<QString>{"Rendering Configuration", "Pixtora Variables"}));
    EXPECT_EQ(Texts(PageWidget(kHtmlRendering)),
              (std::vector<QString>{"Date Format:", "Description:", "Name:", "Pixtora URL:",
                                    "Specify the directory of the rendering theme you would like to use."}));
    EXPECT_EQ(TabOrder(Box(kHtmlRendering, "StyleSheetDirPath"), PageWidget(kHtmlRendering)),
              (std::vector<QString>{"StyleSheetDirPath", "browseButton", "PixtoraTitle", "PixtoraDescription",
                                    "PixtoraURL", "DateFormat"}));
    EXPECT_TRUE(Box(kHtmlRendering, "StyleSheetDirPath").isReadOnly());
    EXPECT_EQ(Box(kHtmlRendering, "StyleSheetDirPath").text(), "/home/me/themes/plain/");
    EXPECT_EQ(Box(kHtmlRendering, "PixtoraTitle").text(), "My Days");
    EXPECT_EQ(Description().toPlainText(), "One photo a day.\nSince 2006.");
    // Tab moves focus out of the description instead of typing a tab character.
    EXPECT_TRUE(Description().tabChangesFocus());
    EXPECT_EQ(Box(kHtmlRendering, "PixtoraURL").text(), "https://days.pixtora.example/");
    EXPECT_EQ(Box(kHtmlRendering, "DateFormat").text(), "%d %B %Y");
    testing::SaveScreenshot(*sheet, "settings-html-rendering");

    GoTo(kFtpSettings);
    EXPECT_EQ(Groups(PageWidget(kFtpSettings)), (std::vector<QString>{"FTP Settings"}));
    EXPECT_EQ(Texts(PageWidget(kFtpSettings)),
              (std::vector<QString>{"FTP server:", "Password:", "Server Dir:",
                                    "Specify where you would like to publish the pixtora to.", "User:"}));
    EXPECT_EQ(TabOrder(Box(kFtpSettings, "FtpName"), PageWidget(kFtpSettings)),
              (std::vector<QString>{"FtpName", "FtpUser", "FtpPassword", "FtpDir"}));
    EXPECT_EQ(Box(kFtpSettings, "FtpName").text(), "ftp.pixtora.example");
    EXPECT_EQ(Box(kFtpSettings, "FtpUser").text(), "photolog");
    EXPECT_EQ(Box(kFtpSettings, "FtpPassword").text(), "s3cret");
    EXPECT_EQ(Box(kFtpSettings, "FtpPassword").echoMode(), QLineEdit::Password);
    EXPECT_EQ(Box(kFtpSettings, "FtpDir").text(), "/www/log/");
    testing::SaveScreenshot(*sheet, "settings-ftp");
}

// Leaving the first page and pressing OK reads pages without edits; every field must come back
// equal, with no chooser call and no beep.
TEST_F(SettingsSheetTest, OkWithoutChangesStoresTheRecordAsItWas) {
    Open();
    GoTo(kFtpSettings);
    Confirm();
    EXPECT_EQ(Fields(settings), Fields(original));
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(beeps, 0);
}

// The page whose browse button is pressed, the chooser's answer, and the folder expected in the
// box and the record.
struct FolderCase {
    const char* name;
    Page page;
    std::optional<QString> chosen;
    std::string stored;
};

TEST_F(SettingsSheetTest, ChosenFoldersEndInASlash) {
    // A slash is added to any chosen folder: "/home/me/other log" gives "/home/me/other log/", and
    // "/" gives "//"; a cancelled chooser keeps the loaded folder.
    const FolderCase cases[] = {
        {"database folder", kImageDb, "/home/me/other log", "/home/me/other log/"},
        {"root as database folder gets a second slash", kImageDb, "/", "//"},
        {"database folder not chosen", kImageDb, std::nullopt, "/home/me/photolog/"},
        {"theme folder", kHtmlRendering, "/usr/share/pixtora/themes/dark", "/usr/share/pixtora/themes/dark/"},
        {"root as theme folder gets a second slash", kHtmlRendering, "/", "//"},
        {"theme folder not chosen", kHtmlRendering, std::nullopt, "/home/me/themes/plain/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        chosenFolder = c.chosen;
        Open();
        GoTo(c.page);
        QTest::mouseClick(&Browse(c.page), Qt::LeftButton);
        const char* box = c.page == kImageDb ? "DataBaseDirPath" : "StyleSheetDirPath";
        EXPECT_EQ(Box(c.page, box).text().toStdString(), c.stored);
        // One chooser call per case, with its page's title; Load cleared the titles of the case
        // before.
        EXPECT_EQ(titles, std::vector<QString>{c.page == kImageDb ? "Pick a database directory" : "Pick a theme"});
        Confirm();
        EXPECT_EQ(c.page == kImageDb ? settings.DataBaseDirPath : settings.StyleSheetDirPath, c.stored);
    }
}

// Whether the theme button is pressed, the chooser's answer, whether OK or Cancel ends the sheet,
// and the NewTheme and folder expected afterwards.
struct ThemeCase {
    const char* name;
    bool browse;
    std::optional<QString> chosen;
    bool confirm;
    int newTheme;
    std::string styleSheetDirPath;
};

TEST_F(SettingsSheetTest, PressingTheThemeButtonMarksTheThemeAsNewOnOk) {
    // Pressing the theme button sets NewTheme to 1 on OK even when no folder is chosen; Cancel, or
    // OK without browsing, leaves 0.
    const ThemeCase cases[] = {
        {"folder chosen, OK", true, "/themes/dark", true, 1, "/themes/dark/"},
        {"browser cancelled, OK", true, std::nullopt, true, 1, "/home/me/themes/plain/"},
        {"folder chosen, sheet cancelled", true, "/themes/dark", false, 0, "/home/me/themes/plain/"},
        {"no browsing, OK", false, std::nullopt, true, 0, "/home/me/themes/plain/"},
    };
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        chosenFolder = c.chosen;
        Load();
        // exec blocks in its own event loop, so a zero-delay timer drives the sheet from inside
        // that loop; with the sheet as context, the call is dropped if the sheet is destroyed
        // first.
        QTimer::singleShot(0, sheet.get(), [this, &c] {
            GoTo(kHtmlRendering);
            if (c.browse) QTest::mouseClick(&Browse(kHtmlRendering), Qt::LeftButton);
            c.confirm ? PressOk() : PressCancel();
        });
        // Returns once the callback's OK or Cancel closes the sheet; c outlives that, so capturing
        // it by reference holds.
        const int result = sheet->exec();
        EXPECT_EQ(result, c.confirm ? QDialog::Accepted : QDialog::Rejected);
        // What the caller does with the result.
        if (result == QDialog::Accepted) sheet->StoreSettings();
        EXPECT_EQ(settings.NewTheme, c.newTheme);
        EXPECT_EQ(settings.StyleSheetDirPath, c.styleSheetDirPath);
    }
}

enum class Leave { ByPageChange, ByOk };

struct SlashCase {
    const char* name;
    Page page;
    const char* box;
    QString typed;
    Leave leave;
    std::string stored;
};

TEST_F(SettingsSheetTest, AddressAndServerDirectoryGetASlashWhenThePageIsLeft) {
    // Both a tab change and OK on the page itself add the slash; text already ending in a slash,
    // and empty text, are stored unchanged.
    const SlashCase cases[] = {
        {"URL without a slash, page changed", kHtmlRendering, "PixtoraURL", "https://x.example/photos",
         Leave::ByPageChange, "https://x.example/photos/"},
        {"URL without a slash, OK", kHtmlRendering, "PixtoraURL", "https://x.example/photos", Leave::ByOk,
         "https://x.example/photos/"},
        {"URL with a slash", kHtmlRendering, "PixtoraURL", "https://x.example/", Leave::ByPageChange,
         "https://x.example/"},
        {"empty URL", kHtmlRendering, "PixtoraURL", "", Leave::ByOk, ""},
        {"server directory without a slash, page changed", kFtpSettings, "FtpDir", "/www", Leave::ByPageChange,
         "/www/"},
        {"server directory without a slash, OK", kFtpSettings, "FtpDir", "/www", Leave::ByOk, "/www/"},
        {"empty server directory", kFtpSettings, "FtpDir", "", Leave::ByOk, ""},
    };
    for (const SlashCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        GoTo(c.page);
        Type(Box(c.page, c.box), c.typed);
        // With ByOk the page is still shown, so only the OK press itself can read and complete the
        // box.
        if (c.leave == Leave::ByPageChange) GoTo(kImageDb);
        Confirm();
        EXPECT_EQ(c.page == kHtmlRendering ? settings.PixtoraURL : settings.FtpDir, c.stored);
    }
}

struct NumberCase {
    const char* name;
    const char* box;
    QString typed;
    std::int32_t imageWidth;
    std::int32_t quality;
    double sharpenSigma;
    int beeps;
};

TEST_F(SettingsSheetTest, NumberBoxesAreReadWhenThePageIsLeft) {
    // The record holds width 500, quality 75 and sigma 1.5.
    const NumberCase cases[] = {
        {"width minus twenty", "ImageWidth", "-20", -20, 75, 1.5, 0},
        {"width in letters gives 0", "ImageWidth", "twenty", 0, 75, 1.5, 1},
        {"empty quality gives 0", "DefaultCompressionQuality", "", 500, 0, 1.5, 1},
        {"sharpen 0.6", "SharpenSigma", "0.6", 500, 75, 0.6, 0},
        {"sharpen 1e-1", "SharpenSigma", "1e-1", 500, 75, 0.1, 0},
        {"sharpen with blanks and tabs", "SharpenSigma", " 2.5\t", 500, 75, 2.5, 0},
        {"sharpen in letters keeps the value", "SharpenSigma", "sharp", 500, 75, 1.5, 1},
        {"sharpen minus zero keeps the value", "SharpenSigma", "-0", 500, 75, 1.5, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Type(Box(kImageDb, c.box), c.typed);
        // The page change reads the edited box; beeps are counted here, before OK reads the FTP
        // page instead.
        GoTo(kFtpSettings);
        EXPECT_EQ(beeps, c.beeps);
        Confirm();
        EXPECT_EQ(settings.ImageWidth, c.imageWidth);
        EXPECT_EQ(settings.DefaultCompressionQuality, c.quality);
        EXPECT_EQ(settings.SharpenSigma, c.sharpenSigma);
    }
}

TEST_F(SettingsSheetTest, InvalidNumbersBeepOnceAndTakeTheFocus) {
    Open();
    // The window must be active for QApplication::focusWidget to report what the sheet focuses.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    Type(Box(kImageDb, "DefaultCompressionQuality"), "high");
    Type(Box(kImageDb, "SharpenSigma"), "soft");
    // Focus starts on the width box, so a move to the quality box shows the check made it.
    Box(kImageDb, "ImageWidth").setFocus();
    // Called as leaving the page would: two bad boxes give one beep, focus goes to the quality
    // box, and true still lets the page go.
    EXPECT_TRUE(sheet->findChild<ImageDbPage*>()->OnKillActive());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), &Box(kImageDb, "DefaultCompressionQuality"));
    // OK still closes the sheet and stores 0 for the whole number.
    Confirm();
    // OK reads the still-shown page again, so the bad boxes beep once more.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(settings.DefaultCompressionQuality, 0);
    EXPECT_EQ(settings.SharpenSigma, 1.5);
}

TEST_F(SettingsSheetTest, BrowsingPutsTheHeldValuesBackIntoTheBoxes) {
    Open();
    // Browsing refills every box from the values the sheet holds, dropping unread typing: the
    // typed 800 returns to the loaded 500.
    Type(Box(kImageDb, "ImageWidth"), "800");
    QTest::mouseClick(&Browse(kImageDb), Qt::LeftButton);
    EXPECT_EQ(Box(kImageDb, "ImageWidth").text(), "500");

    // Values read when a page was left are the ones put back.
    GoTo(kHtmlRendering);
    Type(Box(kHtmlRendering, "PixtoraTitle"), "Kept");
    // Leaving reads "Kept" into the held values; after coming back, "Dropped" is the unread edit
    // that browsing throws away.
    GoTo(kFtpSettings);
    GoTo(kHtmlRendering);
    Type(Box(kHtmlRendering, "PixtoraTitle"), "Dropped");
    QTest::mouseClick(&Browse(kHtmlRendering), Qt::LeftButton);
    EXPECT_EQ(Box(kHtmlRendering, "PixtoraTitle").text(), "Kept");
}

}  // namespace
}  // namespace pixtora
