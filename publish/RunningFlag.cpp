#include "publish/RunningFlag.h"

namespace pixtora {

RunningFlag& RunningFlag::operator=(int value) {
    {
        // Stored under the lock, so that a pause between its look at the flag and its
        // wait cannot miss the change.
        std::lock_guard lock(mutex_);
        value_ = value;
    }
    changed_.notify_all();
    return *this;
}

bool RunningFlag::PauseWhileSet(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return value_ != 1; });
}

}  // namespace pixtora
