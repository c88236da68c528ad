#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bench/Comparison.h"

namespace pixtora::bench {

// A count with its thousands set apart by commas ("40,000"), for the rows' texts.
std::string Thousands(int count);

// Prints a benchmark's figures as a table on standard output, one row each with the load
// average beside it, and appends each row to the file named by PIXTORA_BENCH_SUMMARY when
// that is set (with the column heads first when the file is empty). The columns line up
// and no line is wider than kLineWidth: a text too long for its column goes on in the
// lines below. A load average above the machine's number of cores is marked, and End
// says what the mark means. A goal missed is said in its row; it never fails the run.
//
// A figure's spread is the middle half of its figures (from the first to the third
// quartile); a figure whose spread reaches over its goal is "unclear" rather than
// "under goal" or "OVER GOAL".
class Report {
public:
    // The widest line the report prints.
    static constexpr std::size_t kLineWidth = 120;

    // Rows of the named benchmark program; prints the column heads.
    explicit Report(std::string program);

    // The ratio measured / reference of one figure against its goal (an upper bound):
    // both sides' medians, the median and the spread of the ratios of the pairs of runs,
    // the goal, the verdict on those ratios, and the load; "one core" in the figure's
    // text when both sides ran on one.
    void Ratio(const std::string& what, const Comparison& comparison, Figure figure, double goal);
    // The ratio of two plain numbers (counts, for example) against its goal, with the
    // load average they were taken at; exact, so without spread.
    void Ratio(const std::string& what, double measured, double reference, double goal, double loadAverage);
    // One side's median figure and its spread, against an upper goal in the figure's unit
    // when given.
    void Value(const std::string& what, const Result& result, Figure figure, std::optional<double> goal = {});
    // A line of information that is no figure (for example the number of pages made),
    // printed under the table by End.
    void Note(const std::string& text);
    // Prints under the table the notes, and what the load mark means when a row has it.
    void End();

private:
    // Prints a row of the texts of its cells but the load, in the columns' order, and the
    // load average.
    void Row(const std::vector<std::string>& texts, double loadAverage);

    std::string program_;
    std::vector<std::string> notes_;
    // Whether a row was taken while the load average was above the number of cores.
    bool busy_ = false;
};

}  // namespace pixtora::bench
