#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "store/Settings.h"
#include "store/XmlEntryDatabase.h"
#include "ui/AppContext.h"

class QAction;
class QLabel;
class QSplitter;

namespace pixtora {

class CalendarPane;
class EntryEditPane;
class ImagePreviewView;
class Publisher;
class ToolBarEx;

// The program's one window "Pixtora": the toolbar, the calendar pane on the left, the
// preview above the entry edit pane on the right, and the status bar. It owns the
// settings, the photo log and the state shared with its panes, and carries out the
// toolbar's commands. No key is a shortcut here; closing it neither saves nor asks.
class MainFrame : public QMainWindow {
    Q_OBJECT

public:
    // Loads the settings, opens the log in the database folder and builds the window.
    // Raises ShortError("Unable to create XML parser object") when the XML library
    // cannot create a document.
    MainFrame();
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Enables or disables Save, which marks changes of the log not yet written.
    void EnableSave(bool enabled);
    // Whether the log and the settings may change now: not while the progress dialog is
    // open (the commands that open it store the edit pane's texts first), nor while the
    // worker of a stopped publish still reads the one and writes the other.
    bool LogMayChange() const;

    // Insert: adds a photo chosen in the "Add Entry" chooser as a new entry and shows it.
    void OnAddEntry();
    // Save: sorts the log and writes database.xml.
    void OnSave();
    // Delete: removes the entry shown from the log; 0 when no entry was ever current.
    int OnDeleteEntry();
    // Settings: edits the settings in the settings sheet and saves them on OK.
    void OnSettings();
    // Publish: saves the log, then renders and uploads the site behind the progress dialog.
    void OnPublish();
    // Re-Publish Everything: marks the theme as new and every image as unpublished, then
    // publishes.
    void OnRePublishAll();
    // About: shows the About box.
    void OnAbout();

protected:
    // Gives the panes their sizes the first time the window is shown.
    void showEvent(QShowEvent* event) override;

private:
    // Makes the settings with their defaults and loads the stored values.
    void LoadSettings();
    // Creates the log and loads database.xml from the database folder. Returns 1.
    int OpenDatabase();
    void createActions();
    void createToolBar();
    void createStatusBar();
    // The splitters and the three panes.
    void CreateClient();
    // The calendar pane 240 pixels wide, the preview's lower edge 400 pixels below the
    // top of the window's client area.
    void SetInitialPaneSizes();
    // Selects and lists the day the current entry's key names.
    void ShowCurrentDay();
    // DataBaseDirPath + "database.xml".
    std::string DatabasePath() const;
    // The window that owns the dialogs of a command: the active one, else this one.
    QWidget* DialogOwner();
    // Runs a publish; while its worker outlives the dialog the window shows that it
    // waits for it.
    void RunPublish();
    // While the worker of a stopped publish ends, the commands that change the log or
    // the settings are unavailable, a busy cursor is over the window and the status bar
    // says why; looking at the log stays possible.
    void ShowWaitingForStoppedPublish(bool waiting);

    std::unique_ptr<Settings> settings_;
    std::unique_ptr<XmlEntryDatabase> database_;
    AppContext appContext_;
    // Declared after the log and the settings: it waits for its worker before they go.
    std::unique_ptr<Publisher> publisher_;

    QAction* insertAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* publishAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* rePublishAction_ = nullptr;
    QLabel* statusText_ = nullptr;
    ToolBarEx* toolBar_ = nullptr;
    QSplitter* verticalSplitter_ = nullptr;
    QSplitter* horizontalSplitter_ = nullptr;
    CalendarPane* calendarPane_ = nullptr;
    ImagePreviewView* previewView_ = nullptr;
    EntryEditPane* editPane_ = nullptr;
    bool paneSizesSet_ = false;
    // Whether the log has changes not yet written, as Save shows outside the wait.
    bool saveWanted_ = false;
    bool waitingForStoppedPublish_ = false;
};

}  // namespace pixtora
