#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pixtora::bench {

// Prints the usual console table and keeps each run's real time per iteration, so a
// benchmark program can print how the cost grows with the size of its input.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Real time per iteration, in nanoseconds, of the run with this name.
    double Nanoseconds(const std::string& name) const;

    // Prints "<label>: <small> ms, <large> ms, ratio <r> (budget <b>)" and returns
    // whether the ratio stays within the budget.
    bool PrintRatio(const std::string& label, const std::string& small, const std::string& large,
                    double budget) const;

private:
    std::map<std::string, double> times_;
};

}  // namespace pixtora::bench
