/*
 * Pins the calling thread to one core for the lifetime of a OneCore. The constructor saves the
 * current affinity mask, picks the highest-numbered core in it, and restricts the thread to that
 * core. The destructor puts the saved mask back.
 */
#include "bench/OneCore.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pixtora::bench {

OneCore::OneCore() {
    if (::sched_getaffinity(0, sizeof before_, &before_) != 0) {
        throw std::runtime_error(std::string("cannot read the cores: ") + std::strerror(errno));
    }
    int last = -1;
    // Scanning every possible core keeps the last set one, so a mask of cores 0-3 pins to core 3.
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &before_)) last = core;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) {
        throw std::runtime_error("cannot run on core " + std::to_string(last) + ": " + std::strerror(errno));
    }
}

// The restoring call's result is not checked.
OneCore::~OneCore() { ::sched_setaffinity(0, sizeof before_, &before_); }

}  // namespace pixtora::bench
