#pragma once

#include <chrono>
#include <functional>
#include <future>

namespace pixtora::testing {

// Runs work on a thread of its own and waits for it at most `limit`. A regression that
// would keep work running for minutes or days then fails the test process at once,
// with a message, instead of hanging it. Returns how long work took.
std::chrono::duration<double> FinishWithin(std::chrono::seconds limit, const char* what,
                                           const std::function<void()>& work);

// Waits at most `limit` for finished. When it is not ready by then, the work it waits
// for cannot be ended from here: says that `what` did not end in time and ends the test
// process with a failure.
void EndTestsUnlessReady(const std::future<void>& finished, std::chrono::seconds limit, const char* what);

}  // namespace pixtora::testing
