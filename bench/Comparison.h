#pragma once

#include <functional>
#include <string>

#include "bench/Measurement.h"

namespace pixtora::bench {

// The fewest repetitions of each side whose median is reported. PIXTORA_BENCH_REPETITIONS
// asks for more (never fewer).
constexpr int kRepetitions = 9;

// One side of a measurement: its label and one run of its work, which says what the run
// cost. A run may do untimed preparation before it times its work (see TimeCall).
struct Side {
    // Names the side in the report ("ours", "xmllint --noout").
    std::string label;
    // Runs the work once.
    std::function<Sample()> run;
};

// A side that runs a command line in a child process (wall, CPU and peak memory).
Side CommandSide(std::string label, Command command);
// A side that calls work in this process (wall and CPU time).
Side CallSide(std::string label, std::function<void()> work);

// The medians of one side's timed repetitions.
struct Result {
    // The side's label.
    std::string label;
    // Each figure's median, taken on its own.
    Sample median;
    // How many timed runs the medians are taken over.
    int repetitions = 0;
    // The highest one-minute load average read after any of the runs.
    double loadAverage = 0;
};

// Two sides measured in turn: measured over reference gives their ratio.
struct Comparison {
    // The side whose cost is judged (ours, or the larger input).
    Result measured;
    // The side it is judged against (the peer tool, or the smaller input).
    Result reference;
};

// The number of repetitions to run: kRepetitions, or more when the environment asks.
int Repetitions();

// Runs the side once untimed (warming caches), then Repetitions() times, and keeps the
// medians.
Result Repeat(const Side& side);

// Runs each side once untimed, then the two alternately (measured, reference, measured,
// ...) Repetitions() times each, so that a change in the machine's load reaches both
// sides alike; keeps the medians of each.
Comparison Compare(const Side& measured, const Side& reference);

// The machine's one-minute load average now.
double LoadAverage();

}  // namespace pixtora::bench
