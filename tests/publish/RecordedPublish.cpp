/*
 * Runs one publish job on its worker thread against a recording dialog, polls every 10 ms until
 * the worker ends or the bound passes, and returns what the dialog recorded. A late worker fails
 * the test and is stopped, and any FIFO it may be opening gets brief writers until it exits.
 */
#include "tests/publish/RecordedPublish.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace pixtora::testing {

Report PublishWithin(std::chrono::seconds bound, XmlEntryDatabase& database, Settings& settings, RetryPolicy retry,
                     const std::vector<std::filesystem::path>& fifos) {
    PublishJob job(retry);
    job.context.database = &database;
    job.context.settings = &settings;
    RecordedWindow window(job);
    job.StartPublishThread(&window);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (job.WorkerRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (job.WorkerRunning()) {
        ADD_FAILURE() << "the publish was still running after " << bound.count() << " s";
        job.Stop();
        while (job.WorkerRunning()) {
            // A reader blocked in opening a FIFO goes on once a writer comes and goes.
            for (const std::filesystem::path& fifo : fifos) {
                // O_NONBLOCK makes this open return at once, failing when no reader waits, so the
                // test thread itself never blocks on a FIFO.
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Reached on both paths, so the report is returned only after Wait.
    job.Wait();
    return window.report;
}

}  // namespace pixtora::testing
