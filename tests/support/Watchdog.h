#pragma once

#include <chrono>
#include <functional>

namespace pixtora::testing {

// Runs work on a thread of its own and waits for it at most `limit`. A regression that
// would keep work running for minutes or days then fails the test process at once,
// with a message, instead of hanging it. Returns how long work took.
std::chrono::duration<double> FinishWithin(std::chrono::seconds limit, const char* what,
                                           const std::function<void()>& work);

}  // namespace pixtora::testing
