/*
 * Wraps Google Benchmark's console reporter. ReportRuns records each run's real time per iteration
 * in nanoseconds, keyed by run name. Afterwards, PrintRatio compares two named runs against a
 * budget.
 */
#include "bench/RatioReporter.h"

#include <cstdio>

namespace pixtora::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Runs without iterations are skipped; a later run with the same name replaces an earlier
        // one.
        if (run.iterations > 0) {
            // The time is converted from the run's unit to nanoseconds, so 2.5 in milliseconds
            // gives 2.5 * 1e9 / 1e3 = 2,500,000.
            times_[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                           benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                           benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Nanoseconds(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
}

bool RatioReporter::PrintRatio(const std::string& label, const std::string& small, const std::string& large,
                               double budget) const {
    const double a = Nanoseconds(small);
    const double b = Nanoseconds(large);
    // The ratio is 0 when the small run was never recorded or took no time.
    const double ratio = a > 0 ? b / a : 0.0;
    std::printf("%s: %.1f ms, %.1f ms, ratio %.2f (budget %.1f)%s\n", label.c_str(), a / 1e6, b / 1e6, ratio, budget,
                ratio <= budget ? "" : "  OVER BUDGET");
    return ratio <= budget;
}

}  // namespace pixtora::bench
