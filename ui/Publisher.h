#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "publish/PublishJob.h"
#include "ui/PublishDialog.h"

class QWidget;

namespace pixtora {

// The program's publishes of one log with one set of settings: each runs behind a
// modal progress dialog, one at a time.
//
// Stop ends the dialog at once while the worker goes on until its next look at the
// running flag, still using the dialog, the settings and the log. The publisher keeps
// that dialog until the worker has ended and then says so (WorkerEnded); meanwhile the
// program's thread goes on handling events, so the worker's calls into the dialog and
// its message boxes are served, and the program keeps the log and the settings as they
// are. Nothing here ever waits for the worker without handling events.
class Publisher : public QObject {
    Q_OBJECT

public:
    // The log and the settings must outlive the publisher; retry is the worker's pause,
    // attempts per file and time-outs.
    Publisher(XmlEntryDatabase& database, Settings& settings, RetryPolicy retry = {});
    // Ends the worker (EndWorker) without telling anybody.
    ~Publisher() override;
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Publishes behind the modal progress dialog over parent and returns when the user
    // has pressed its button; the worker may still run then. The caller saves the log
    // before. Does nothing and returns false while the worker of the last publish still
    // runs. parent must outlive the publisher.
    bool Run(QWidget* parent);
    // Clears the running flag and handles events until the worker of the last publish
    // has ended. Not a local event loop: a quitting application ends those, and joining
    // the worker while it waits for this thread would never return.
    void EndWorker();
    // True while the worker of the last publish still runs.
    bool WorkerRunning() const { return job_.WorkerRunning(); }
    // True while Run shows the progress dialog.
    bool DialogOpen() const { return dialogOpen_; }

signals:
    // The worker of the last publish has ended after its dialog did.
    void WorkerEnded();

private:
    // Looks whether the worker has ended; once it has, lets the dialog go and says so.
    void CheckWorker();

    PublishJob job_;
    // The dialog of the last publish, kept while its worker runs.
    std::unique_ptr<PublishDialog> dialog_;
    bool dialogOpen_ = false;
    // Runs while a worker outlives its dialog.
    QTimer workerWatch_;
};

}  // namespace pixtora
