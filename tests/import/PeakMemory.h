#pragma once

#include <cstdint>
#include <functional>

namespace pixtora::testing {

// The bytes by which memory grows at its peak while work runs: the most that this
// process, or any process the work starts, holds above what this process holds when the
// work begins. The work runs in a copy of this process made for it, so that earlier
// peaks and earlier processes do not count; what it changes in memory is lost there,
// what it writes to files stays. It gets one gigabyte of address space more than the
// process holds, so that a decoder that allocates for a huge declared size fails instead
// of taking the machine.
std::int64_t PeakMemoryGrowth(const std::function<void()>& work);

}  // namespace pixtora::testing
