#pragma once

#include <memory>

#include "publish/PublishJob.h"
#include "ui/PublishDialog.h"

class QWidget;

namespace pixtora {

// Returns once the job's worker has ended. Meanwhile the calling (GUI) thread goes on
// handling the worker's calls into its dialog and the message boxes the worker raises,
// but not the user's input to the program's windows.
void WaitForPublishWorker(PublishJob& job);

// The program's publishes of one log with one set of settings: each runs behind a
// modal progress dialog, one at a time.
//
// Stop ends the dialog at once while the worker goes on until its next look at the
// running flag, still using the dialog, the settings and the log. The publisher keeps
// that dialog until the worker has ended; the program calls WaitForWorker before it
// changes the log or the settings (Run and the destructor wait by themselves).
class Publisher {
public:
    // The log and the settings must outlive the publisher; retry is the worker's pause
    // and attempts per file.
    Publisher(XmlEntryDatabase& database, Settings& settings, RetryPolicy retry = {});
    // Clears the running flag and waits for the worker.
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Waits for the worker of the last publish, then publishes behind the modal
    // progress dialog over parent and returns when the user has pressed its button.
    // The caller saves the log before, after waiting (WaitForWorker). parent must
    // outlive the publisher.
    void Run(QWidget* parent);
    // Returns once the worker of the last publish has ended (WaitForPublishWorker).
    void WaitForWorker();
    // True while the worker of the last publish still runs.
    bool WorkerRunning() const { return job_.WorkerRunning(); }
    // True while Run shows the progress dialog.
    bool DialogOpen() const { return dialogOpen_; }

private:
    PublishJob job_;
    // The dialog of the last publish, kept while its worker runs.
    std::unique_ptr<PublishDialog> dialog_;
    bool dialogOpen_ = false;
};

}  // namespace pixtora
