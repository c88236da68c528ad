#include "bench/Comparison.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

namespace pixtora::bench {
namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The runs of one side, gathered as they come.
class Runs {
public:
    explicit Runs(std::string label) : label_(std::move(label)) {}

    void Add(const Sample& sample) {
        samples_.push_back(sample);
        loadAverage_ = std::max(loadAverage_, LoadAverage());
    }

    Result Medians() const {
        std::vector<double> wall, cpu, memory;
        for (const Sample& sample : samples_) {
            wall.push_back(sample.wallSeconds);
            cpu.push_back(sample.cpuSeconds);
            memory.push_back(sample.peakMegabytes);
        }
        return Result{label_, Sample{Median(wall), Median(cpu), Median(memory)}, static_cast<int>(samples_.size()),
                      loadAverage_};
    }

private:
    std::string label_;
    std::vector<Sample> samples_;
    double loadAverage_ = 0;
};

}  // namespace

Side CommandSide(std::string label, Command command) {
    return Side{std::move(label), [command = std::move(command)] { return TimeCommand(command); }};
}

Side CallSide(std::string label, std::function<void()> work) {
    return Side{std::move(label), [work = std::move(work)] { return TimeCall(work); }};
}

int Repetitions() {
    const char* asked = std::getenv("PIXTORA_BENCH_REPETITIONS");
    return std::max(kRepetitions, asked == nullptr ? 0 : std::atoi(asked));
}

Result Repeat(const Side& side) {
    side.run();
    Runs runs(side.label);
    for (int i = 0; i < Repetitions(); ++i) runs.Add(side.run());
    return runs.Medians();
}

Comparison Compare(const Side& measured, const Side& reference) {
    measured.run();
    reference.run();
    Runs measuredRuns(measured.label);
    Runs referenceRuns(reference.label);
    for (int i = 0; i < Repetitions(); ++i) {
        measuredRuns.Add(measured.run());
        referenceRuns.Add(reference.run());
    }
    return Comparison{measuredRuns.Medians(), referenceRuns.Medians()};
}

double LoadAverage() {
    double oneMinute = 0;
    std::ifstream("/proc/loadavg") >> oneMinute;
    return oneMinute;
}

}  // namespace pixtora::bench
