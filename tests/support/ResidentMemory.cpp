#include "tests/support/ResidentMemory.h"

#include <fstream>

namespace pixtora::testing {

std::int64_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

std::int64_t PeakGrowthDuring(const std::function<void()>& work) {
    // Writing 5 sets the peak to the memory resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = StatusKiB("VmRSS");
    work();
    return (StatusKiB("VmHWM") - before) * 1024;
}

}  // namespace pixtora::testing
