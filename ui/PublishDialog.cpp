/*
 * Builds the publish progress dialog and serves the worker's calls into it. The constructor lays
 * out a heading, a bar, a read-only log, a hidden done text with its link, and one button. The
 * first non-spontaneous show runs OnInitDialog, which starts the job's worker with this dialog as
 * its PublishWindow. Each call from the worker that changes a widget hands a lambda to
 * CallOnThreadOf, so the change runs on the dialog's thread. The button and the destructor both
 * clear the job's running flag.
 */
#include "ui/PublishDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/DialogUnits.h"
#include "ui/GuiThreadCall.h"

namespace pixtora {
namespace {

// Sizes and gaps of the dialog's layout, in dialog units.
constexpr int kMargin = 7;
constexpr int kBarWidth = 234;
constexpr int kBarHeight = 14;
constexpr int kLogHeight = 40;
constexpr int kLabelGap = 1;
constexpr int kDoneGap = 4;
constexpr int kLinkWidth = 168;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// The link's colour.
const QColor kLinkColor(0, 0, 255);

// Aligned left and top so that a label in a taller row starts at its top-left corner. The object
// name lets the label be looked up by name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A control that starts hidden and keeps its place in the layout while hidden, so the
// dialog keeps its arrangement when it appears.
void StartHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}

}  // namespace

// CustomizeWindowHint drops the default title-bar buttons, so only a title, a system menu and a
// close box remain. settings_ is read from the job's context here, which Publisher fills in its
// constructor.
PublishDialog::PublishDialog(PublishJob& job, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      job_(job),
      settings_(job.context.settings) {
    setWindowTitle("Publishing Your Pixtora");

    auto* heading = MakeLabel(this, "heading", "Publishing your Pixtora.");
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("progressBar");
    progressBar_->setTextVisible(false);
    progressBar_->setFixedSize(HorizontalDialogUnits(*this, kBarWidth), VerticalDialogUnits(*this, kBarHeight));
    auto* logLabel = MakeLabel(this, "logLabel", "Log:");
    logEdit_ = new QPlainTextEdit(this);
    logEdit_->setObjectName("logEdit");
    logEdit_->setReadOnly(true);
    logEdit_->setUndoRedoEnabled(false);
    logEdit_->setTabChangesFocus(true);
    logEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logEdit_->setFixedSize(HorizontalDialogUnits(*this, kBarWidth), VerticalDialogUnits(*this, kLogHeight));

    doneText_ = MakeLabel(this, "doneText", "Publish is done! View your Pixtora at:");
    StartHidden(doneText_);
    // The placeholder text stays hidden and is replaced in OnInitDialog through siteLink_.
    siteLinkControl_ = MakeLabel(this, "siteLink", "Static");
    siteLinkControl_->setFixedWidth(HorizontalDialogUnits(*this, kLinkWidth));
    StartHidden(siteLinkControl_);

    stopButton_ = new QPushButton("Stop", this);
    stopButton_->setObjectName("stopButton");
    // Enter presses no button: the button is the only way out, and only when pressed.
    stopButton_->setAutoDefault(false);
    stopButton_->setMinimumSize(HorizontalDialogUnits(*this, kButtonWidth), VerticalDialogUnits(*this, kButtonHeight));

    auto* doneColumn = new QVBoxLayout;
    doneColumn->setSpacing(0);
    doneColumn->addWidget(doneText_);
    doneColumn->addWidget(siteLinkControl_);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addLayout(doneColumn);
    bottomRow->addStretch();
    bottomRow->addWidget(stopButton_, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(HorizontalDialogUnits(*this, kMargin), VerticalDialogUnits(*this, kMargin),
                               HorizontalDialogUnits(*this, kMargin), VerticalDialogUnits(*this, kMargin));
    layout->setSpacing(0);
    layout->addWidget(heading);
    layout->addWidget(progressBar_);
    layout->addSpacing(VerticalDialogUnits(*this, kLabelGap));
    layout->addWidget(logLabel);
    layout->addSpacing(VerticalDialogUnits(*this, kLabelGap));
    layout->addWidget(logEdit_);
    layout->addSpacing(VerticalDialogUnits(*this, kDoneGap));
    layout->addLayout(bottomRow);
    // The dialog takes its layout's size hint and cannot be resized; the hidden controls keep
    // their space, so the size does not change when the link appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(logEdit_, stopButton_);

    connect(stopButton_, &QPushButton::clicked, this, &PublishDialog::OnStop);
}

// Clears the flag even when the dialog goes without the button being pressed; it does not wait for
// the worker.
PublishDialog::~PublishDialog() { job_.Stop(); }

void PublishDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows from the window system, such as a restore, are skipped, and started_ keeps the worker
    // from starting twice if the dialog is shown again.
    if (!event->spontaneous() && !started_) OnInitDialog();
}

bool PublishDialog::OnInitDialog() {
    started_ = true;
    progressBar_->setRange(0, 100);
    AddToLog("Starting rendering...");
    // Activating the layout first fixes the dialog's size, so rect() below already has its final
    // value.
    layout()->activate();
    if (const QWidget* owner = parentWidget()) {
        // For example, with an owner centred at (500,400) and a 200 x 100 dialog whose rect centre
        // is (99,49), the dialog moves to (401,351).
        move(owner->window()->frameGeometry().center() - rect().center());
    }
    StartPublishThread();

    // InitLabel runs only when Attach succeeds; the chained setters style the link either way.
    if (siteLink_.Attach(siteLinkControl_)) siteLink_.InitLabel();
    siteLink_.SetFaceName("Arial")
        .SetLabelText(QString::fromStdString(settings_->PixtoraURL))
        .SetUnderline(true)
        .SetClickAction(true, false)
        .SetForegroundColor(kLinkColor)
        .UseHandCursor();
    return true;
}

int PublishDialog::StartPublishThread() { return job_.StartPublishThread(this); }

int PublishDialog::OnStop() {
    job_.Stop();
    // done(0) ends exec with 0 even though reject does nothing. The worker may still run and use
    // this dialog, which Publisher keeps for that reason.
    done(0);
    return 0;
}

void PublishDialog::AddToLog(const QString& text) {
    // Going to the end first puts new text after all existing text, even if the user clicked
    // elsewhere in the log.
    logEdit_->moveCursor(QTextCursor::End);
    logEdit_->insertPlainText(text);
    logEdit_->ensureCursorVisible();
}

void PublishDialog::AppendLogLine(const std::string& text) {
    // The leading newline sits before each worker line, so the first line has no blank line above
    // it. The text is captured by reference, which relies on the worker waiting while the call
    // runs.
    CallOnThreadOf(*this, [this, &text] { AddToLog("\n" + QString::fromStdString(text)); });
}

void PublishDialog::SetProgress(int percent) {
    CallOnThreadOf(*this, [this, percent] { progressBar_->setValue(percent); });
}

// Read directly on the worker's thread, without CallOnThreadOf.
int PublishDialog::Running() const { return job_.context.running; }

void PublishDialog::SetButtonText(const std::string& text) {
    CallOnThreadOf(*this, [this, &text] { stopButton_->setText(QString::fromStdString(text)); });
}

void PublishDialog::ShowSiteLink() {
    CallOnThreadOf(*this, [this] {
        siteLinkControl_->show();
        doneText_->show();
    });
}

}  // namespace pixtora
