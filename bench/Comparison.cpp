/*
 * Times the sides of a benchmark. Repeat and Compare first run each side once untimed, then
 * collect Repetitions() timed samples into a Result through Runs. Compare alternates measured and
 * reference runs, so sample i of one side and sample i of the other form a pair that PairRatios
 * divides. The number of runs comes from the environment each time Repetitions is called.
 */
#include "bench/Comparison.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "bench/OneCore.h"

namespace pixtora::bench {
namespace {

// The runs of one side, gathered as they come.
class Runs {
public:
    explicit Runs(std::string label) { result_.label = std::move(label); }

    void Add(const Sample& sample) {
        result_.samples.push_back(sample);
        // Keeps the highest load average read after any run, not the latest one.
        result_.loadAverage = std::max(result_.loadAverage, LoadAverage());
    }

    const Result& result() const { return result_; }

private:
    Result result_;
};

}  // namespace

Side CommandSide(std::string label, Command command) {
    return Side{std::move(label), [command = std::move(command)] { return TimeCommand(command); }};
}

Side CallSide(std::string label, std::function<void()> work) {
    return Side{std::move(label), [work = std::move(work)] { return TimeCall(work); }};
}

Quartiles QuartilesOf(const Result& result, Figure figure) {
    std::vector<double> values;
    for (const Sample& sample : result.samples) values.push_back(FigureOf(sample, figure));
    return QuartilesOf(std::move(values));
}

Quartiles PairRatios(const Comparison& comparison, Figure figure) {
    std::vector<double> ratios;
    // The shorter side bounds the pairs; Compare always gives both sides the same count.
    const std::size_t pairs = std::min(comparison.measured.samples.size(), comparison.reference.samples.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const double reference = FigureOf(comparison.reference.samples[i], figure);
        // For example, 1.2 s measured against 0.8 s gives 1.5.
        ratios.push_back(reference > 0 ? FigureOf(comparison.measured.samples[i], figure) / reference : 0);
    }
    return QuartilesOf(std::move(ratios));
}

bool QuickRun() {
    const char* quick = std::getenv("PIXTORA_BENCH_QUICK");
    return quick != nullptr && std::strcmp(quick, "1") == 0;
}

int Repetitions() {
    if (QuickRun()) return 1;
    const char* asked = std::getenv("PIXTORA_BENCH_REPETITIONS");
    // atoi reads text that is not a number as 0, so "abc" or "3" keeps 9, while "20" gives 20.
    return std::max(kRepetitions, asked == nullptr ? 0 : std::atoi(asked));
}

Result Repeat(const Side& side) {
    side.run();
    Runs runs(side.label);
    for (int i = 0; i < Repetitions(); ++i) runs.Add(side.run());
    return runs.result();
}

Comparison Compare(const Side& measured, const Side& reference, Cores cores) {
    std::optional<OneCore> pinned;
    // The optional lives until the function returns, so the warm-up runs and every timed run
    // happen while the OneCore is held.
    if (cores == Cores::One) pinned.emplace();
    measured.run();
    reference.run();
    Runs measuredRuns(measured.label);
    Runs referenceRuns(reference.label);
    for (int i = 0; i < Repetitions(); ++i) {
        measuredRuns.Add(measured.run());
        referenceRuns.Add(reference.run());
    }
    return Comparison{measuredRuns.result(), referenceRuns.result(), cores};
}

double LoadAverage() {
    double oneMinute = 0;
    // When the file cannot be read, the value stays 0.
    std::ifstream("/proc/loadavg") >> oneMinute;
    return oneMinute;
}

}  // namespace pixtora::bench
