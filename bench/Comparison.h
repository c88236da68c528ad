#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/Measurement.h"
#include "bench/Quartiles.h"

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

// The timed repetitions of one side.
struct Result {
    // The side's label.
    std::string label;
    // What each timed run cost, in the order they ran.
    std::vector<Sample> samples;
    // The highest one-minute load average read after any of the runs.
    double loadAverage = 0;
};

// The quartiles of one figure over a side's runs.
Quartiles QuartilesOf(const Result& result, Figure figure);

// On which cores the runs of a comparison run.
enum class Cores {
    // Wherever the system puts them: for work that uses several cores, or whose peer
    // does, each at its best.
    All,
    // Both sides on one and the same core (see OneCore): single-threaded work beside
    // single-threaded work.
    One,
};

// Two sides measured in turn, in pairs: each run of the measured side followed at once
// by one of the reference.
struct Comparison {
    // The side whose cost is judged (ours, or the larger input).
    Result measured;
    // The side it is judged against (the peer tool, or the smaller input).
    Result reference;
    // Where both ran.
    Cores cores = Cores::All;
};

// The quartiles of the ratios measured / reference of one figure, one ratio per pair of
// runs: a change in the machine's load reaches both runs of a pair alike, so the ratios
// of pairs spread less than the two sides' figures; pairs whose reference is 0 count as 0.
Quartiles PairRatios(const Comparison& comparison, Figure figure);

// Whether this is a quick run (PIXTORA_BENCH_QUICK=1): tiny inputs and one timed run of
// each side, which shows that a benchmark runs through; its figures mean nothing.
bool QuickRun();

// The number of repetitions to run: kRepetitions, or more when the environment asks; one
// in a quick run.
int Repetitions();

// Runs the side once untimed (warming caches), then Repetitions() times.
Result Repeat(const Side& side);

// Runs each side once untimed, then the two alternately (measured, reference, measured,
// ...) Repetitions() times each, so that each pair of runs shares the machine's load of
// its moment; on one core for Cores::One.
Comparison Compare(const Side& measured, const Side& reference, Cores cores = Cores::All);

// The machine's one-minute load average now.
double LoadAverage();

}  // namespace pixtora::bench
