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
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not end within %lld s; ending the tests.\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // The work cannot be ended from here; the process goes with it.
        std::_Exit(EXIT_FAILURE);
    }
    worker.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    done.get();
    return took;
}

}  // namespace pixtora::testing
