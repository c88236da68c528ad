#pragma once

#include <atomic>
#include <thread>

#include "publish/PublishContext.h"
#include "publish/PublishWorker.h"

namespace pixtora {

// Runs one publish at a time on a worker thread it owns, over its context.
//
// Stop ends a publish for the user at once, but the worker goes on until its next look
// at the running flag, and until then it still uses the dialog, the settings and the
// log. The owner therefore waits for the worker (Wait) before it starts the next
// publish, before it changes the log or the settings, and before it lets the dialog,
// the settings or the log go; the job itself waits when it is destroyed.
class PublishJob {
public:
    explicit PublishJob(RetryPolicy retry = {});
    // Clears the running flag and waits for the worker.
    ~PublishJob();
    PublishJob(const PublishJob&) = delete;
    PublishJob& operator=(const PublishJob&) = delete;

    // Waits for the worker of an earlier publish, then hands the dialog to the context,
    // sets the running flag and starts the worker. The context's database and settings
    // must be set. Returns 1.
    int StartPublishThread(PublishWindow* dialog);
    // Clears the running flag without waiting: no more log lines or progress reach the
    // dialog, and the worker ends at its next look at the flag.
    void Stop();
    // True from StartPublishThread until the worker has returned.
    bool WorkerRunning() const { return workerRunning_; }
    // Waits until the worker has returned; at once when none runs.
    void Wait();

    // The database, settings, dialog and running flag of the publish.
    PublishContext context;

private:
    RetryPolicy retry_;
    std::thread thread_;
    std::atomic<bool> workerRunning_{false};
};

}  // namespace pixtora
