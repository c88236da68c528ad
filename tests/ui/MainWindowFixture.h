#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/LogEntry.h"
#include "tests/support/FtpServer.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempUserFolders.h"
#include "ui/MainFrame.h"

class QAction;
class QFileDialog;
class QToolButton;

namespace pixtora::testing {

// Makes the working directory a folder for the life of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Runs answer on the next modal dialog of type T as soon as it is open, the way a user
// answers it. A dialog that does not open within ten seconds fails the test; one of
// another type is rejected so that the test does not hang.
template <class T>
void WhenOpen(std::function<void(T&)> answer);

// A user with a temporary home (configuration, cache and working directory) at UTC+1,
// whose message boxes are recorded, starting and restarting the main window.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The database folder, ending in "/"; used once UseDatabaseFolder was called.
    std::string databaseFolder() const { return (folders.root() / "log").string() + "/"; }
    // Stores DataBaseDirPath = databaseFolder() in the settings, as an earlier run did.
    void UseDatabaseFolder();
    // Stores settings, as an earlier run did, that publish the log in databaseFolder()
    // with a copy of the sample theme to the server's folder /www/.
    void UsePublishSettings(const FtpServer& server);
    // Writes database.xml into the database folder with these entries, and a
    // thumbnail of the given colour for every entry whose thumbName is not empty.
    void WriteLog(const std::vector<LogEntry>& entries, const std::string& thumbnailColour = "red");

    // Starts the main window (again), shown and active.
    MainFrame& Start();
    // Closes and destroys the window.
    void Stop();

    // A widget or action of the window by its object name.
    template <class T>
    T& Find(const char* name) {
        T* found = frame->findChild<T*>(name);
        if (found == nullptr) throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }
    // The toolbar button of an action.
    QToolButton& Button(const char* actionName);
    // Clicks a day of the page the calendar shows (days of the months before and after
    // that stand on the page included).
    void ClickDay(QDate date);
    // Clicks the item of the day's list at row.
    void ClickEntry(int row);
    // The texts of the day's list, in order.
    std::vector<std::string> ListedTexts();
    // Whether Save is enabled.
    bool SaveEnabled();
    // Clicks the toolbar button of an action.
    void Click(const char* actionName);

    ScopedTimeZone zone{"CET-1"};
    TempUserFolders folders;
    ScopedEnvironment home{"HOME", folders.root().string()};
    ScopedWorkingDirectory workingDirectory{folders.root()};
    RecordedMessages messages;
    std::unique_ptr<MainFrame> frame;
};

// A JPEG photo of the given size written to path, with an EXIF date taken when
// dateTaken is not empty ("2006:01:15 14:03:27").
void WritePhoto(const std::filesystem::path& path, int width, int height, const std::string& dateTaken);

// Types the path into the file chooser's name box and presses Enter.
void Choose(QFileDialog& chooser, const std::string& path);

// An entry of the log with its image names under its day's folder.
LogEntry MakeEntry(const std::string& dateText, const std::string& title);

namespace detail {
// Polls for the active modal widget and hands it to answer once cast succeeds.
void WhenModalOpen(std::function<bool(QWidget*)> answer);
}  // namespace detail

template <class T>
void WhenOpen(std::function<void(T&)> answer) {
    detail::WhenModalOpen([answer = std::move(answer)](QWidget* modal) {
        T* dialog = qobject_cast<T*>(modal);
        if (dialog == nullptr) return false;
        answer(*dialog);
        return true;
    });
}

}  // namespace pixtora::testing
