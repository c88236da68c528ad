#pragma once

#include <iosfwd>
#include <mutex>
#include <vector>

#include "platform/MessageBox.h"

namespace pixtora::testing {

// Records every message shown while it lives, instead of printing it, so tests can
// assert texts and captions exactly. Restores the previous handler when it goes.
class RecordedMessages {
public:
    RecordedMessages();
    ~RecordedMessages();
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    // The messages shown so far, oldest first.
    std::vector<Message> messages() const;
    // Forgets the messages shown so far.
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    MessageHandler previous_;
};

}  // namespace pixtora::testing

namespace pixtora {
// Prints a message in test failures.
void PrintTo(const Message& message, std::ostream* out);
}  // namespace pixtora
