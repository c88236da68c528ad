/*
 * FinishWithin runs test work on its own thread through a packaged task. EndTestsUnlessReady waits
 * on the task's future and, once the limit passes, prints a message and ends the process.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace pixtora::testing {

std::chrono::duration<double> FinishWithin(std::chrono::seconds limit, const char* what,
                                           const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    EndTestsUnlessReady(done, limit, what);
    worker.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // get rethrows on the calling thread any exception the work threw.
    done.get();
    return took;
}

void EndTestsUnlessReady(const std::future<void>& finished, std::chrono::seconds limit, const char* what) {
    if (finished.wait_for(limit) == std::future_status::ready) return;
    std::fprintf(stderr, "FAILED: %s did not end within %lld s; ending the tests.\n", what,
                 static_cast<long long>(limit.count()));
    // _Exit flushes no streams, so the message is flushed first.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace pixtora::testing
