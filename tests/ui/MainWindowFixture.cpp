/*
 * Helpers shared by the main-window UI tests. They write settings, logs and photos into the
 * temporary folders, create and close the window under test, and drive it through the toolbar,
 * calendar and entry list the way a user would. Start builds a new MainFrame, so the settings and
 * files a test needs must be written before it is called. Stop closes the window, and the
 * destructor calls Stop again. Modal dialogs are answered by a timer that polls for the active
 * modal widget while the dialog's own loop runs, with a ten-second limit.
 */
#include "tests/ui/MainWindowFixture.h"

#include <Magick++.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <chrono>

#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/SamplePublish.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// Changes the working directory of the whole process and puts back the previous one when the
// object is destroyed.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { std::filesystem::current_path(previous_); }

namespace detail {

// Every 10 ms, hands the visible modal widget to answer until answer returns true; returning false
// keeps waiting for another dialog. After ten seconds without an accepted dialog, it records a
// failure and rejects the open dialog if it is a QDialog, so the test does not hang. The timer's
// parent is qApp, so it outlives any one window.
void WhenModalOpen(std::function<bool(QWidget*)> answer) {
    auto* poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && answer(modal)) {
            // deleteLater defers the deletion to the event loop, so the timer and this running
            // lambda stay valid through the stop and the return.
            poll->deleteLater();
            poll->stop();
            return;
        }
        if (std::chrono::steady_clock::now() < deadline) return;
        poll->stop();
        poll->deleteLater();
        ADD_FAILURE() << "the expected dialog did not open";
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    poll->start(10);
}

}  // namespace detail

MainWindowTest::MainWindowTest() = default;

// Closes any window still open, so no window outlives its test.
MainWindowTest::~MainWindowTest() { Stop(); }

void MainWindowTest::UseDatabaseFolder() {
    std::filesystem::create_directories(databaseFolder());
    Settings settings;
    settings.Load();
    // Load, change one field, then Save keeps the other stored values as they were.
    settings.DataBaseDirPath = databaseFolder();
    settings.Save();
}

void MainWindowTest::UsePublishSettings(const FtpServer& server) {
    std::filesystem::create_directories(databaseFolder());
    const std::filesystem::path theme = folders.root() / "theme";
    std::filesystem::copy(SampleThemeFolder(), theme, std::filesystem::copy_options::recursive);
    Settings settings;
    settings.Load();
    server.PointSettingsAt(settings);
    settings.FtpDir = "/www/";
    settings.DataBaseDirPath = databaseFolder();
    // The folder paths end in "/", because file names are appended to them directly.
    settings.StyleSheetDirPath = theme.string() + "/";
    settings.PixtoraTitle = "Shore";
    settings.PixtoraURL = "http://example.org/shore/";
    settings.DateFormat = "%d %B %Y";
    settings.Save();
}

// The existing log is loaded first, so the entries are added to it. Each entry with a thumbName
// also gets a 140 by 105 JPEG in thumbnailColour written at that path.
void MainWindowTest::WriteLog(const std::vector<LogEntry>& entries, const std::string& thumbnailColour) {
    XmlEntryDatabase log;
    log.LoadDatabase(databaseFolder() + "database.xml");
    for (const LogEntry& entry : entries) {
        log.StoreEntry(entry);
        if (entry.thumbName.empty()) continue;
        const std::filesystem::path thumbnail = databaseFolder() + entry.thumbName;
        std::filesystem::create_directories(thumbnail.parent_path());
        Magick::Image picture(Magick::Geometry(140, 105), Magick::Color(thumbnailColour));
        WriteFile(thumbnail, Encode(picture, "JPEG"));
    }
    log.SaveDatabase(databaseFolder() + "database.xml");
}

MainFrame& MainWindowTest::Start() {
    // Stop comes first, so a second Start replaces the window.
    Stop();
    frame = std::make_unique<MainFrame>();
    frame->show();
    frame->activateWindow();
    // EXPECT rather than ASSERT, so the caller still gets the window if activation fails.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    return *frame;
}

void MainWindowTest::Stop() {
    if (!frame) return;
    frame->close();
    frame.reset();
}

QToolButton& MainWindowTest::Button(const char* actionName) {
    auto* button = qobject_cast<QToolButton*>(Find<QToolBar>("toolBar").widgetForAction(&Find<QAction>(actionName)));
    // Throws, because a reference must be returned and the action has no button on the toolbar.
    if (button == nullptr) throw std::runtime_error(std::string("no button for ") + actionName);
    return *button;
}

// Clicks through the calendar's internal table view. The number cells are the day cells, in row
// order; the first "1" is the 1st of the shown month, and the date's offset from it picks the
// cell. If the 1st is cell 6, the 15th is cell 6 + 14 = 20. The date must appear on the shown
// page.
void MainWindowTest::ClickDay(QDate date) {
    auto& calendar = Find<QCalendarWidget>("monthCalendar");
    auto* view = calendar.findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
    std::vector<QModelIndex> cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            bool number = false;
            model.index(row, column).data().toString().toInt(&number);
            if (number) cells.push_back(model.index(row, column));
        }
    }
    // The first "1" on a page is the first of the month shown.
    const auto first = std::find_if(cells.begin(), cells.end(),
                                    [](const QModelIndex& cell) { return cell.data().toString() == "1"; });
    const QDate firstShown(calendar.yearShown(), calendar.monthShown(), 1);
    const std::ptrdiff_t at = (first - cells.begin()) + firstShown.daysTo(date);
    ASSERT_TRUE(at >= 0 && at < static_cast<std::ptrdiff_t>(cells.size()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cells[at]).center());
}

void MainWindowTest::ClickEntry(int row) {
    auto& list = Find<QListWidget>("entryList");
    // ASSERT ends only this helper if the row is not in the list.
    ASSERT_LT(row, list.count());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
}

std::vector<std::string> MainWindowTest::ListedTexts() {
    auto& list = Find<QListWidget>("entryList");
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Reads the button, not the action.
bool MainWindowTest::SaveEnabled() { return Button("saveAction").isEnabled(); }

void MainWindowTest::Click(const char* actionName) {
    QToolButton& button = Button(actionName);
    // The left part of the button, clear of a drop-down arrow.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button.height() / 2));
}

void WritePhoto(const std::filesystem::path& path, int width, int height, const std::string& dateTaken) {
    std::string jpeg = Encode(GradientPhoto(width, height), "JPEG");
    // An empty dateTaken gives a JPEG with no EXIF data.
    if (!dateTaken.empty()) jpeg = WithExif(jpeg, CameraItems(dateTaken, "Brambleway", "Field 1"));
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, jpeg);
}

// Works only with the widget-based dialog, which has a fileNameEdit child. Return accepts the
// typed path.
void Choose(QFileDialog& chooser, const std::string& path) {
    auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

// The image and thumbnail names follow the pattern used for inserted copies: 10:00:00 on
// 2006-01-15 gives 2006/01/15/100000_photo.jpg and 100000t_photo.jpg. The sizes are fixed at 500
// by 375 and 140 by 105.
LogEntry MakeEntry(const std::string& dateText, const std::string& title) {
    LogEntry entry;
    entry.date = ParseDateTime(dateText);
    entry.title = title;
    entry.imageName = FormatTime(entry.date, "%Y/%m/%d/%H%M%S_photo.jpg");
    entry.thumbName = FormatTime(entry.date, "%Y/%m/%d/%H%M%St_photo.jpg");
    entry.imageWidth = 500;
    entry.imageHeight = 375;
    entry.thumbWidth = 140;
    entry.thumbHeight = 105;
    return entry;
}

}  // namespace pixtora::testing
