/*
 * Reads this process's memory figures from /proc/self/status and resets its resident peak through
 * /proc/self/clear_refs, so that PeakGrowthDuring measures from a fresh peak.
 */
#include "tests/support/ResidentMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>

namespace pixtora::testing {

std::int64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // For "VmRSS:   1234 kB" the text after the colon starts with spaces, which stoll skips,
        // and stops at " kB", giving 1234.
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

std::int64_t ResetResidentPeakKiB() {
    // Writing 5 sets the peak to the memory resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS");
}

std::int64_t PeakKiBWithChildren() {
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    return std::max<std::int64_t>(StatusKiB("VmHWM"), children.ru_maxrss);
}

std::int64_t PeakGrowthDuring(const std::function<void()>& work) {
    const std::int64_t before = ResetResidentPeakKiB();
    work();
    // KiB to bytes: a peak of 12048 over 10000 gives 2048 KiB, 2097152 bytes.
    return (StatusKiB("VmHWM") - before) * 1024;
}

}  // namespace pixtora::testing
