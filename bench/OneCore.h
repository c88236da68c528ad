#pragma once

#include <sched.h>

namespace pixtora::bench {

// While it lives, the calling thread and the processes it starts run on one core only,
// always the same one: the last of the cores this process may use (the first ones
// serve more of the system's interrupts). Their earlier cores come back when it goes.
// For single-threaded work compared with single-threaded work: pinned alike, neither
// side moves between cores nor gets more than one.
class OneCore {
public:
    // Throws std::runtime_error when the cores cannot be read or set.
    OneCore();
    ~OneCore();
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t before_{};
};

}  // namespace pixtora::bench
