#include "tests/ui/MainWindowFixture.h"

#include <Magick++.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <chrono>

#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "tests/import/TestPhotos.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { std::filesystem::current_path(previous_); }

namespace detail {

void WhenModalOpen(std::function<bool(QWidget*)> answer) {
    auto* poll = new QTimer(qApp);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && answer(modal)) {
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

MainWindowTest::~MainWindowTest() { Stop(); }

void MainWindowTest::UseDatabaseFolder() {
    std::filesystem::create_directories(databaseFolder());
    Settings settings;
    settings.Load();
    settings.DataBaseDirPath = databaseFolder();
    settings.Save();
}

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
    Stop();
    frame = std::make_unique<MainFrame>();
    frame->show();
    frame->activateWindow();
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
    if (button == nullptr) throw std::runtime_error(std::string("no button for ") + actionName);
    return *button;
}

bool MainWindowTest::SaveEnabled() { return Button("saveAction").isEnabled(); }

void MainWindowTest::Click(const char* actionName) {
    QToolButton& button = Button(actionName);
    // The left part of the button, clear of a drop-down arrow.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button.height() / 2));
}

void WritePhoto(const std::filesystem::path& path, int width, int height, const std::string& dateTaken) {
    std::string jpeg = Encode(GradientPhoto(width, height), "JPEG");
    if (!dateTaken.empty()) jpeg = WithExif(jpeg, CameraItems(dateTaken, "Brambleway", "Field 1"));
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, jpeg);
}

void Choose(QFileDialog& chooser, const std::string& path) {
    auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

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
