#include "ui/Publisher.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace pixtora {
namespace {

// How often a worker that outlived its dialog is looked at.
constexpr int kWorkerWatchMs = 20;

}  // namespace

Publisher::Publisher(XmlEntryDatabase& database, Settings& settings, RetryPolicy retry) : job_(retry) {
    job_.context.database = &database;
    job_.context.settings = &settings;
    workerWatch_.setInterval(kWorkerWatchMs);
    connect(&workerWatch_, &QTimer::timeout, this, &Publisher::CheckWorker);
}

Publisher::~Publisher() {
    blockSignals(true);
    EndWorker();
}

void Publisher::EndWorker() {
    job_.Stop();
    if (job_.WorkerRunning()) workerWatch_.start();
    while (workerWatch_.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    job_.Wait();
}

bool Publisher::Run(QWidget* parent) {
    // A worker that ended since the last look is announced before the next one starts.
    if (workerWatch_.isActive()) CheckWorker();
    if (job_.WorkerRunning()) return false;
    job_.Wait();
    dialog_ = std::make_unique<PublishDialog>(job_, parent);
    dialogOpen_ = true;
    dialog_->exec();
    dialogOpen_ = false;
    if (job_.WorkerRunning()) {
        workerWatch_.start();
    } else {
        job_.Wait();
        dialog_.reset();
    }
    return true;
}

void Publisher::CheckWorker() {
    if (job_.WorkerRunning()) return;
    workerWatch_.stop();
    job_.Wait();
    dialog_.reset();
    emit WorkerEnded();
}

}  // namespace pixtora
