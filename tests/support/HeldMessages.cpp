#include "tests/support/HeldMessages.h"

namespace pixtora::testing {

HeldMessages::HeldMessages() {
    // The handler keeps its own share of the release, so a box still being let go
    // never reaches into this object after it has gone.
    previous_ = SetMessageHandler([released = release_.get_future().share()](const Message&) { released.wait(); });
}

HeldMessages::~HeldMessages() {
    Release();
    SetMessageHandler(std::move(previous_));
}

void HeldMessages::Release() {
    if (!released_.exchange(true)) release_.set_value();
}

}  // namespace pixtora::testing
