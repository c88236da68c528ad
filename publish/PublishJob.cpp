/*
 * Owns the publish worker thread: both the destructor and StartPublishThread join any earlier
 * worker, and the destructor clears the flag first so the worker stops.
 */
#include "publish/PublishJob.h"

namespace pixtora {

PublishJob::PublishJob(RetryPolicy retry) : retry_(retry) {}

PublishJob::~PublishJob() {
    Stop();
    Wait();
}

int PublishJob::StartPublishThread(PublishWindow* dialog) {
    Wait();
    context.dialog = dialog;
    context.running = 1;
    workerRunning_ = true;
    thread_ = std::thread([this] {
        PublishThreadProc(&context, retry_);
        workerRunning_ = false;
    });
    return 1;
}

void PublishJob::Stop() { context.running = 0; }

void PublishJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace pixtora
