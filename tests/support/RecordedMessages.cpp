/*
 * Installs a handler that appends each shown message to a list under a mutex, and puts the earlier
 * handler back when the object goes; messages() hands out a copy taken under the same lock.
 */
#include "tests/support/RecordedMessages.h"

#include <ostream>

namespace pixtora::testing {

RecordedMessages::RecordedMessages() {
    // The handler holds this, so it must be replaced before the object is gone, which the
    // destructor does.
    previous_ = SetMessageHandler([this](const Message& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    });
}

RecordedMessages::~RecordedMessages() { SetMessageHandler(previous_); }

std::vector<Message> RecordedMessages::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void RecordedMessages::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

}  // namespace pixtora::testing

namespace pixtora {

void PrintTo(const Message& message, std::ostream* out) {
    *out << "{\"" << message.text << "\", \"" << message.caption << "\", icon " << static_cast<int>(message.icon)
         << "}";
}

}  // namespace pixtora
