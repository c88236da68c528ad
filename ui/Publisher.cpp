#include "ui/Publisher.h"

#include <QEventLoop>
#include <QTimer>

namespace pixtora {
namespace {

// How often the wait looks whether the worker has ended.
constexpr int kWorkerPollMs = 10;

}  // namespace

void WaitForPublishWorker(PublishJob& job) {
    if (job.WorkerRunning()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!job.WorkerRunning()) loop.quit();
        });
        poll.start(kWorkerPollMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    job.Wait();
}

Publisher::Publisher(XmlEntryDatabase& database, Settings& settings, RetryPolicy retry) : job_(retry) {
    job_.context.database = &database;
    job_.context.settings = &settings;
}

Publisher::~Publisher() {
    job_.Stop();
    WaitForWorker();
}

void Publisher::Run(QWidget* parent) {
    WaitForWorker();
    dialog_ = std::make_unique<PublishDialog>(job_, parent);
    dialogOpen_ = true;
    dialog_->exec();
    dialogOpen_ = false;
    if (!job_.WorkerRunning()) WaitForWorker();
}

void Publisher::WaitForWorker() {
    WaitForPublishWorker(job_);
    dialog_.reset();
}

}  // namespace pixtora
