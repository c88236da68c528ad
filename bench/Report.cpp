#include "bench/Report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace pixtora::bench {
namespace {

constexpr const char* kRowFormat = "%-20s %-64s %11s %11s %7s %8s %-11s %s\n";

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double Of(const Sample& sample, Figure figure) {
    switch (figure) {
        case Figure::Wall: return sample.wallSeconds;
        case Figure::Cpu: return sample.cpuSeconds;
        case Figure::Memory: return sample.peakMegabytes;
    }
    return 0;
}

const char* NameOf(Figure figure) {
    switch (figure) {
        case Figure::Wall: return "wall";
        case Figure::Cpu: return "CPU";
        case Figure::Memory: return "peak memory";
    }
    return "";
}

// A figure with its unit: times in milliseconds below a second, memory in megabytes.
std::string WithUnit(double value, Figure figure) {
    if (figure == Figure::Memory) return Printed("%.1f MB", value);
    return value < 1 ? Printed("%.2f ms", value * 1000) : Printed("%.3f s", value);
}

std::string Verdict(double value, double goal) { return value <= goal ? "under goal" : "OVER GOAL"; }

std::string Line(const std::string& program, const std::string& what, const std::string& measured,
                 const std::string& reference, const std::string& ratio, const std::string& goal,
                 const std::string& verdict, const std::string& load) {
    char line[512];
    std::snprintf(line, sizeof line, kRowFormat, program.c_str(), what.c_str(), measured.c_str(), reference.c_str(),
                  ratio.c_str(), goal.c_str(), verdict.c_str(), load.c_str());
    return line;
}

std::string Heads() { return Line("benchmark", "figure", "measured", "reference", "ratio", "goal", "verdict", "load"); }

// Appends a line to the summary file, heads first when the file is new or empty.
void AppendToSummary(const std::string& line) {
    const char* summary = std::getenv("PIXTORA_BENCH_SUMMARY");
    if (summary == nullptr || *summary == '\0') return;
    std::error_code error;
    const bool empty = !std::filesystem::exists(summary, error) || std::filesystem::file_size(summary, error) == 0;
    std::ofstream file(summary, std::ios::app);
    if (empty) file << Heads();
    file << line;
}

}  // namespace

std::string Thousands(int count) {
    std::string text = std::to_string(count);
    const int first = count < 0 ? 1 : 0;
    for (int i = static_cast<int>(text.size()) - 3; i > first; i -= 3) text.insert(static_cast<std::size_t>(i), ",");
    return text;
}

Report::Report(std::string program) : program_(std::move(program)) { std::fputs(Heads().c_str(), stdout); }

void Report::Ratio(const std::string& what, const Comparison& comparison, Figure figure, double goal) {
    const double measured = Of(comparison.measured.median, figure);
    const double reference = Of(comparison.reference.median, figure);
    const double ratio = reference > 0 ? measured / reference : 0;
    Row(what + ", " + NameOf(figure) + ": " + comparison.measured.label + " / " + comparison.reference.label,
        WithUnit(measured, figure), WithUnit(reference, figure), Printed("%.2f", ratio), Printed("<= %.2f", goal),
        Verdict(ratio, goal), std::max(comparison.measured.loadAverage, comparison.reference.loadAverage));
}

void Report::Ratio(const std::string& what, double measured, double reference, double goal, double loadAverage) {
    const double ratio = reference != 0 ? measured / reference : 0;
    Row(what, Printed("%g", measured), Printed("%g", reference), Printed("%.2f", ratio), Printed("<= %.2f", goal),
        Verdict(ratio, goal), loadAverage);
}

void Report::Value(const std::string& what, const Result& result, Figure figure, std::optional<double> goal) {
    const double value = Of(result.median, figure);
    Row(what + ", " + NameOf(figure) + ": " + result.label, WithUnit(value, figure), "", "",
        goal ? "<= " + WithUnit(*goal, figure) : "", goal ? Verdict(value, *goal) : "", result.loadAverage);
}

void Report::Note(const std::string& text) {
    const std::string line = program_ + ": " + text + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void Report::Row(const std::string& what, const std::string& measured, const std::string& reference,
                 const std::string& ratio, const std::string& goal, const std::string& verdict, double loadAverage) {
    const std::string line =
        Line(program_, what, measured, reference, ratio, goal, verdict, Printed("%.2f", loadAverage));
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    AppendToSummary(line);
}

}  // namespace pixtora::bench
