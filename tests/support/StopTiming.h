#pragma once

#include <chrono>
#include <functional>

namespace pixtora::testing {

// What work took from the moment it was asked to stop until it returned.
struct AfterStop {
    // False when work returned before it was asked to stop; the times are then 0.
    bool stopped = false;
    // Wall time, and processor time of the thread that ran work.
    std::chrono::duration<double> wall{};
    std::chrono::duration<double> processor{};
};

// Runs work on a thread of its own, lets it run for `after`, then calls stop and
// measures how long work goes on. Work that has not returned `limit` after stop fails
// the test process at once, as FinishWithin does.
AfterStop MeasureStop(std::chrono::milliseconds after, const std::function<void()>& stop,
                      const std::function<void()>& work, std::chrono::seconds limit = std::chrono::seconds(120));

// The processor time the calling process has spent, all its threads together.
std::chrono::duration<double> ProcessProcessorTime();

}  // namespace pixtora::testing
