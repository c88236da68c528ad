#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pixtora {

// The running flag of a publish: an int read and written atomically from any thread,
// on which the worker can also pause so that clearing the flag wakes it at once.
class RunningFlag {
public:
    // Stores the value and wakes a pause in progress.
    RunningFlag& operator=(int value);
    operator int() const { return value_; }

    // Waits for the duration while the flag stays 1; returns true when it is still 1.
    bool PauseWhileSet(std::chrono::milliseconds duration);

private:
    std::atomic<int> value_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace pixtora
