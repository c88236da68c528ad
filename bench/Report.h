#pragma once

#include <optional>
#include <string>

#include "bench/Comparison.h"

namespace pixtora::bench {

// A count with its thousands set apart by commas ("40,000"), for the rows' texts.
std::string Thousands(int count);

// Which figure of a sample a row reports.
enum class Figure { Wall, Cpu, Memory };

// Prints a benchmark's figures, one row each with the load average beside it, on
// standard output, and appends each row to the file named by PIXTORA_BENCH_SUMMARY when
// that is set (with the column heads first when the file is empty). A goal missed is
// said in its row; it never fails the run.
class Report {
public:
    // Rows of the named benchmark program; prints the column heads.
    explicit Report(std::string program);

    // The ratio measured / reference of one figure against its goal (an upper bound):
    // both medians, the ratio, the goal, "under goal" or "OVER GOAL", and the load.
    void Ratio(const std::string& what, const Comparison& comparison, Figure figure, double goal);
    // The ratio of two plain numbers (counts, for example) against its goal, with the
    // load average they were taken at.
    void Ratio(const std::string& what, double measured, double reference, double goal, double loadAverage);
    // One side's median figure, against an upper goal in the figure's unit when given.
    void Value(const std::string& what, const Result& result, Figure figure, std::optional<double> goal = {});
    // A line of information that is no figure (for example the number of pages made).
    void Note(const std::string& text);

private:
    void Row(const std::string& what, const std::string& measured, const std::string& reference,
             const std::string& ratio, const std::string& goal, const std::string& verdict, double loadAverage);

    std::string program_;
};

}  // namespace pixtora::bench
