#pragma once

#include <atomic>
#include <future>

#include "platform/MessageBox.h"

namespace pixtora::testing {

// Keeps every message box unanswered while it lives, until Release: the thread that
// shows one (a publish worker) waits, as it waits for a user who has not answered yet.
// Going releases the boxes and restores the previous handler, so that a failed test
// never leaves a worker waiting.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Answers the boxes shown so far and lets later ones pass at once.
    void Release();

private:
    std::promise<void> release_;
    std::atomic<bool> released_{false};
    MessageHandler previous_;
};

}  // namespace pixtora::testing
