/*
 * Builds the main window and ties it to the settings, the photo log and the publisher it owns. The
 * constructor works in a fixed order: settings, then the log from the folder the settings name,
 * then the publisher over both, then the actions, toolbar, status bar and panes, each step using
 * what the steps before it made. Pane sizes wait for the first show, when the splitters have real
 * sizes. Save's state comes from two flags: EnableSave records whether Save is wanted, and
 * ShowWaitingForStoppedPublish keeps Save off while a stopped publish's worker runs, then restores
 * it when the publisher signals WorkerEnded.
 */
#include "ui/MainFrame.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>
#include <new>

#include "store/Errors.h"
#include "store/XmlEntryDatabase.h"
#include "ui/CalendarPane.h"
#include "ui/EntryEditPane.h"
#include "ui/ImagePreviewView.h"
#include "ui/Publisher.h"
#include "ui/ToolBarEx.h"

namespace pixtora {
namespace {

// The size the window opens with, at most nine tenths of the screen.
constexpr QSize kDefaultSize(960, 680);
// The calendar pane's width, and the least width of either column.
constexpr int kCalendarWidth = 240;
// How far below the top of the client area the preview ends, and the least height of
// the preview and of the edit pane.
constexpr int kPreviewBottom = 400;
constexpr int kMinimumPaneHeight = 100;

// Three pictures named by size, for example ":/pictures/pixtora-32.png", so the platform can pick
// the size it draws.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) icon.addFile(QString(":/pictures/pixtora-%1.png").arg(size));
    return icon;
}

// Runs a step of the start that needs XML documents; a document the XML library
// cannot create ends the start.
template <class Step>
void WithXmlDocuments(Step step) {
    // Only bad_alloc becomes ShortError; any other exception passes through unchanged.
    try {
        step();
    } catch (const std::bad_alloc&) {
        throw ShortError("Unable to create XML parser object");
    }
}

}  // namespace

MainFrame::MainFrame() {
    // Set before the panes are given &appContext_.
    appContext_.frame = this;
    // Settings come first because OpenDatabase finds database.xml through DataBaseDirPath.
    WithXmlDocuments([this] { LoadSettings(); });
    WithXmlDocuments([this] { OpenDatabase(); });
    // Made only once the log and the settings exist, since it is given both.
    publisher_ = std::make_unique<Publisher>(*database_, *settings_);
    // The end of a stopped publish's worker lifts the wait; the window is the context, so the
    // handler runs on its thread.
    connect(publisher_.get(), &Publisher::WorkerEnded, this, [this] { ShowWaitingForStoppedPublish(false); });
    setWindowTitle("Pixtora");
    setWindowIcon(ProgramIcon());
    createActions();
    createToolBar();
    createStatusBar();
    CreateClient();
    // Both panes must already exist, so this follows CreateClient.
    calendarPane_->SetPanes(editPane_, previewView_);
    // A freshly loaded log has nothing unwritten.
    EnableSave(false);
    // For example, an available screen of 1280 by 720 gives 1152 by 648, and the window opens at
    // 960 by 648.
    const QSize screen = QApplication::primaryScreen()->availableSize() * 9 / 10;
    resize(kDefaultSize.boundedTo(screen));
}

MainFrame::~MainFrame() {
    // A stopped publish's worker still uses the log, the settings and its dialog, so it
    // ends first, while the window is whole. The panes use the log and the settings to
    // their end, so they go next.
    publisher_->EndWorker();
    // Members are destroyed after this body and QMainWindow only after them, so without this the
    // panes would outlive the log and the settings.
    delete takeCentralWidget();
}

void MainFrame::EnableSave(bool enabled) {
    saveWanted_ = enabled;
    // saveWanted_ keeps the wish through a wait, so Save can come back when the wait ends.
    saveAction_->setEnabled(enabled && !waitingForStoppedPublish_);
}

bool MainFrame::LogMayChange() const { return !publisher_->DialogOpen() && !publisher_->WorkerRunning(); }

void MainFrame::RunPublish() {
    publisher_->Run(DialogOwner());
    // The dialog has closed but its worker still runs, so the wait begins.
    if (publisher_->WorkerRunning()) ShowWaitingForStoppedPublish(true);
}

void MainFrame::ShowWaitingForStoppedPublish(bool waiting) {
    waitingForStoppedPublish_ = waiting;
    // About stays available; only the commands that change the log or the settings are switched
    // off.
    for (QAction* action : {insertAction_, deleteAction_, publishAction_, settingsAction_, rePublishAction_}) {
        action->setEnabled(!waiting);
    }
    // Re-applies the remembered wish: with unwritten changes, Save turns off when the wait starts
    // and back on when it ends.
    EnableSave(saveWanted_);
    editPane_->setEnabled(!waiting);
    if (waiting) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    statusText_->setText(waiting ? "Waiting for the stopped publish to end..." : "Ready");
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The flag makes the sizes apply once, so later shows keep whatever sizes the user set.
    if (!paneSizesSet_) SetInitialPaneSizes();
}

void MainFrame::LoadSettings() {
    settings_ = std::make_unique<Settings>();
    appContext_.settings = settings_.get();
    settings_->Load();
}

int MainFrame::OpenDatabase() {
    database_ = std::make_unique<XmlEntryDatabase>();
    appContext_.database = database_.get();
    database_->LoadDatabase(DatabasePath());
    // Always 1.
    return 1;
}

void MainFrame::createActions() {
    // Each action shows its picture and text, puts prompt in the status bar and tip in its
    // tooltip; the window as context drops the handler with the window.
    const auto command = [this](const char* name, const QString& picture, const QString& text, const QString& prompt,
                                const QString& tip, auto handler) {
        auto* action = new QAction(ToolbarImage(picture), text, this);
        action->setObjectName(name);
        action->setIconText(text);
        action->setStatusTip(prompt);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    insertAction_ = command("insertAction", "insert", "Insert", "Create a new Pixtora entry", "New entry",
                            [this] { OnAddEntry(); });
    deleteAction_ = command("deleteAction", "delete", "Delete", "Delete the current log entry", "Delete entry",
                            [this] { OnDeleteEntry(); });
    publishAction_ = command("publishAction", "publish", "Publish", "Publish Pixtora to web", "Publish Pixtora",
                             [this] { OnPublish(); });
    saveAction_ = command("saveAction", "save", "Save", "Save the active document", "Save", [this] { OnSave(); });
    settingsAction_ = command("settingsAction", "settings", " Settings", "Pixtora settings and options", "Settings",
                              [this] { OnSettings(); });
    aboutAction_ = command("aboutAction", "about", "About", "Display program information, version number and copyright",
                           "About", [this] { OnAbout(); });
    // No picture: it is reached only through the Publish drop-down menu.
    rePublishAction_ = new QAction("Re-Publish Everything", this);
    rePublishAction_->setObjectName("rePublishAction");
    connect(rePublishAction_, &QAction::triggered, this, [this] { OnRePublishAll(); });
}

void MainFrame::createToolBar() {
    toolBar_ = new ToolBarEx(this);
    toolBar_->addAction(insertAction_);
    toolBar_->addAction(deleteAction_);
    toolBar_->addAction(publishAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(saveAction_);
    toolBar_->addSeparator();
    toolBar_->addAction(settingsAction_);
    toolBar_->addAction(aboutAction_);
    auto* publishMenu = new QMenu(toolBar_);
    publishMenu->setObjectName("publishMenu");
    publishMenu->addAction(rePublishAction_);
    toolBar_->AddDropDown(publishAction_, publishMenu);
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void MainFrame::createStatusBar() {
    statusText_ = new QLabel("Ready", statusBar());
    statusText_->setObjectName("readyText");
    // Stretch 1 lets the label take the bar's free width.
    statusBar()->addWidget(statusText_, 1);
}

void MainFrame::CreateClient() {
    // Lays the columns side by side, so its handle is an upright bar; horizontalSplitter_ stacks
    // the preview over the edit pane.
    verticalSplitter_ = new QSplitter(Qt::Horizontal);
    verticalSplitter_->setObjectName("verticalSplitter");
    // With the minimum sizes, this keeps every pane at least 240 wide or 100 high.
    verticalSplitter_->setChildrenCollapsible(false);
    horizontalSplitter_ = new QSplitter(Qt::Vertical);
    horizontalSplitter_->setObjectName("horizontalSplitter");
    horizontalSplitter_->setChildrenCollapsible(false);

    calendarPane_ = new CalendarPane(&appContext_);
    calendarPane_->setObjectName("calendarPane");
    calendarPane_->setMinimumWidth(kCalendarWidth);
    previewView_ = new ImagePreviewView;
    previewView_->setObjectName("previewView");
    previewView_->setMinimumHeight(kMinimumPaneHeight);
    editPane_ = new EntryEditPane(&appContext_);
    editPane_->setObjectName("editPane");
    editPane_->setMinimumHeight(kMinimumPaneHeight);

    horizontalSplitter_->addWidget(previewView_);
    horizontalSplitter_->addWidget(editPane_);
    horizontalSplitter_->setMinimumWidth(kCalendarWidth);
    verticalSplitter_->addWidget(calendarPane_);
    verticalSplitter_->addWidget(horizontalSplitter_);

    // The bottom pane keeps its height when the window is resized. The calendar pane
    // keeps its width until the user first drags the bar; from then on the right-hand
    // column keeps the width the user gave it.
    horizontalSplitter_->setStretchFactor(0, 1);
    horizontalSplitter_->setStretchFactor(1, 0);
    verticalSplitter_->setStretchFactor(0, 0);
    verticalSplitter_->setStretchFactor(1, 1);
    // The first drag swaps the stretch factors, so further resizes go to the calendar column.
    connect(verticalSplitter_, &QSplitter::splitterMoved, this, [this] {
        verticalSplitter_->setStretchFactor(0, 1);
        verticalSplitter_->setStretchFactor(1, 0);
    });
    setCentralWidget(verticalSplitter_);
}

void MainFrame::SetInitialPaneSizes() {
    paneSizesSet_ = true;
    // For example, a 960-pixel splitter with a 5-pixel handle leaves 955, split into 240 and 715;
    // the right column never drops below 240.
    const int width = verticalSplitter_->width() - verticalSplitter_->handleWidth();
    verticalSplitter_->setSizes({kCalendarWidth, std::max(kCalendarWidth, width - kCalendarWidth)});
    const int height = horizontalSplitter_->height() - horizontalSplitter_->handleWidth();
    // For example, a 40-pixel toolbar and a 20-pixel status bar give a 340-pixel preview, never
    // less than 100.
    const int top = std::max(kMinimumPaneHeight, kPreviewBottom - toolBar_->height() - statusBar()->height());
    horizontalSplitter_->setSizes({top, std::max(kMinimumPaneHeight, height - top)});
}

// Plain concatenation, so DataBaseDirPath must end with a separator.
std::string MainFrame::DatabasePath() const { return settings_->DataBaseDirPath + "database.xml"; }

QWidget* MainFrame::DialogOwner() {
    QWidget* active = QApplication::activeWindow();
    // An open dialog owns any dialog started from it; otherwise the main window does.
    return active != nullptr ? active : this;
}

}  // namespace pixtora
