#pragma once

#include <QDialog>
#include <string>

#include "publish/PublishJob.h"
#include "publish/PublishWindow.h"
#include "ui/LabelControl.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;

namespace pixtora {

// The modal progress dialog "Publishing Your Pixtora": it starts the publish worker of
// its job when it opens and shows the worker's log and progress. Its only button,
// "Stop", later "Success!" or "Close", ends it at once and clears the running flag;
// Enter, Escape and the close box do nothing. After a successful publish it shows the
// site's address as a link.
//
// The worker reaches it through PublishWindow from its own thread; each call runs on
// the dialog's thread while the worker waits. The dialog therefore has to stay alive,
// and its thread has to keep handling events, until the job's worker has ended, also
// after the dialog has ended (see Publisher).
class PublishDialog : public QDialog, public PublishWindow {
    Q_OBJECT

public:
    // The dialog for one publish of the job, whose context names the log and the
    // settings; owned by parent when given.
    explicit PublishDialog(PublishJob& job, QWidget* parent = nullptr);
    // Clears the running flag.
    ~PublishDialog() override;

    // Adds a line to the log.
    void AppendLogLine(const std::string& text) override;
    // Moves the progress bar.
    void SetProgress(int percent) override;
    // The job's running flag, read on the caller's thread.
    int Running() const override;
    // Sets the text of the button.
    void SetButtonText(const std::string& text) override;
    // Shows the done text and the link.
    void ShowSiteLink() override;

    // Ignores the cancel command, so neither Escape nor the close box ends the dialog.
    void reject() override {}

protected:
    // Sets the dialog up and starts the worker when it first opens.
    void showEvent(QShowEvent* event) override;

private:
    // Fills the log with its first line, centres the dialog over its owner, starts the
    // worker and makes the hidden link point to the site.
    bool OnInitDialog();
    // Starts the job's worker with this dialog. Returns 1.
    int StartPublishThread();
    // The button: clears the running flag without waiting for the worker and ends the
    // dialog with 0. Returns 0.
    int OnStop();
    // Adds the text at the end of the log and scrolls it into view.
    void AddToLog(const QString& text);

    PublishJob& job_;
    // The settings of the publish (not owned).
    Settings* settings_;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPlainTextEdit* logEdit_ = nullptr;
    QLabel* siteLinkControl_ = nullptr;
    LabelControl siteLink_;
    QLabel* doneText_ = nullptr;
    bool started_ = false;
};

}  // namespace pixtora
