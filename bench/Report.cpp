#include "bench/Report.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace pixtora::bench {
namespace {

// One column of the table: its head, its width and on which side its texts stand.
struct Column {
    const char* head;
    std::size_t width;
    bool right;
};

// One space between each two columns: 120 characters in all.
constexpr std::array<Column, 9> kColumns = {{
    {"benchmark", 19, false},
    {"figure", 28, false},
    {"measured", 9, true},
    {"reference", 9, true},
    {"ratio", 7, true},
    {"spread", 13, true},
    {"goal", 11, true},
    {"verdict", 10, false},
    {"load", 6, true},
}};

using Cells = std::array<std::string, kColumns.size()>;

// Marks a load average above the number of cores.
constexpr char kBusyMark = '*';

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* NameOf(Figure figure) {
    switch (figure) {
        case Figure::Wall: return "wall";
        case Figure::Cpu: return "CPU";
        case Figure::Memory: return "peak memory";
    }
    return "";
}

// How a figure is printed: its format, the factor from its figure to the number printed,
// and its unit.
struct Unit {
    const char* format;
    double factor;
    const char* name;
};

// Memory in megabytes; times of a value below a second in milliseconds, else in seconds.
Unit UnitOf(double value, Figure figure) {
    if (figure == Figure::Memory) return {"%.1f", 1, "MB"};
    return value < 1 ? Unit{"%.2f", 1000, "ms"} : Unit{"%.3f", 1, "s"};
}

// A figure with its unit.
std::string WithUnit(double value, Figure figure) {
    const Unit unit = UnitOf(value, figure);
    return Printed(unit.format, value * unit.factor) + " " + unit.name;
}

// The middle half of the figures, "lower-upper", without the unit, which is the
// median's.
std::string SpreadText(const Quartiles& quartiles, Figure figure) {
    const Unit unit = UnitOf(quartiles.median, figure);
    return Printed(unit.format, quartiles.lower * unit.factor) + "-" +
           Printed(unit.format, quartiles.upper * unit.factor);
}

// The middle half of ratios, "lower-upper".
std::string RatioSpreadText(const Quartiles& ratios) {
    return Printed("%.2f", ratios.lower) + "-" + Printed("%.2f", ratios.upper);
}

// The verdict on figures against an upper goal: unclear when the goal lies within
// their middle half (some of them on either side of it), else whether their median
// meets it. A single figure, or figures all alike, has no spread to cross the goal.
std::string Verdict(const Quartiles& figures, double goal) {
    if (figures.lower <= goal && goal < figures.upper) return "unclear";
    return figures.median <= goal ? "under goal" : "OVER GOAL";
}

long CoreCount() { return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)); }

// The text in lines of at most width characters, broken between words where it can be.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines{""};
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() <= width) {
            lines.back() += ' ' + word;
            continue;
        }
        if (!lines.back().empty()) lines.emplace_back();
        for (; word.size() > width; word.erase(0, width)) {
            lines.back() = word.substr(0, width);
            lines.emplace_back();
        }
        lines.back() = word;
    }
    return lines;
}

// The cells as lines of the table: each text in its column, going on in the lines below
// when it is too long for it.
std::string TableLines(const Cells& cells) {
    std::array<std::vector<std::string>, kColumns.size()> wrapped;
    std::size_t count = 0;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        wrapped[i] = Wrapped(cells[i], kColumns[i].width);
        count = std::max(count, wrapped[i].size());
    }
    std::string lines;
    for (std::size_t line = 0; line < count; ++line) {
        std::string row;
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const std::string text = line < wrapped[i].size() ? wrapped[i][line] : "";
            const std::string padding(kColumns[i].width - text.size(), ' ');
            if (i > 0) row += ' ';
            row += kColumns[i].right ? padding + text : text + padding;
        }
        row.erase(row.find_last_not_of(' ') + 1);
        lines += row + '\n';
    }
    return lines;
}

std::string Heads() {
    Cells heads;
    std::transform(kColumns.begin(), kColumns.end(), heads.begin(), [](const Column& column) { return column.head; });
    return TableLines(heads);
}

// Text that is no row, in lines of at most kLineWidth characters, the later ones indented.
std::string Paragraph(const std::string& text) {
    constexpr std::size_t kIndent = 2;
    std::string lines;
    for (const std::string& line : Wrapped(text, Report::kLineWidth - kIndent)) {
        lines += (lines.empty() ? "" : std::string(kIndent, ' ')) + line + '\n';
    }
    return lines;
}

void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Appends lines to the summary file, heads first when the file is new or empty.
void AppendToSummary(const std::string& lines) {
    const char* summary = std::getenv("PIXTORA_BENCH_SUMMARY");
    if (summary == nullptr || *summary == '\0') return;
    std::error_code error;
    const bool empty = !std::filesystem::exists(summary, error) || std::filesystem::file_size(summary, error) == 0;
    std::ofstream file(summary, std::ios::app);
    if (empty) file << Heads();
    file << lines;
}

}  // namespace

std::string Thousands(int count) {
    std::string text = std::to_string(count);
    const int first = count < 0 ? 1 : 0;
    for (int i = static_cast<int>(text.size()) - 3; i > first; i -= 3) text.insert(static_cast<std::size_t>(i), ",");
    return text;
}

Report::Report(std::string program) : program_(std::move(program)) { Print(Heads()); }

void Report::Ratio(const std::string& what, const Comparison& comparison, Figure figure, double goal) {
    const Quartiles ratios = PairRatios(comparison, figure);
    const std::string cores = comparison.cores == Cores::One ? ", one core" : "";
    Row({program_, what + ", " + NameOf(figure) + cores + ": " + comparison.measured.label + " / " +
                       comparison.reference.label,
         WithUnit(QuartilesOf(comparison.measured, figure).median, figure),
         WithUnit(QuartilesOf(comparison.reference, figure).median, figure), Printed("%.2f", ratios.median),
         RatioSpreadText(ratios), Printed("<= %.2f", goal), Verdict(ratios, goal)},
        std::max(comparison.measured.loadAverage, comparison.reference.loadAverage));
}

void Report::Ratio(const std::string& what, double measured, double reference, double goal, double loadAverage) {
    const double ratio = reference != 0 ? measured / reference : 0;
    Row({program_, what, Printed("%g", measured), Printed("%g", reference), Printed("%.2f", ratio), "",
         Printed("<= %.2f", goal), Verdict(Quartiles{ratio, ratio, ratio}, goal)},
        loadAverage);
}

void Report::Value(const std::string& what, const Result& result, Figure figure, std::optional<double> goal) {
    const Quartiles values = QuartilesOf(result, figure);
    Row({program_, what + ", " + NameOf(figure) + ": " + result.label, WithUnit(values.median, figure), "", "",
         SpreadText(values, figure), goal ? "<= " + WithUnit(*goal, figure) : "", goal ? Verdict(values, *goal) : ""},
        result.loadAverage);
}

void Report::Note(const std::string& text) { notes_.push_back(program_ + ": " + text); }

void Report::End() {
    std::string text;
    for (const std::string& note : notes_) text += Paragraph(note);
    if (busy_) {
        text += Paragraph(std::string(1, kBusyMark) + " taken while the load average was above the " +
                          std::to_string(CoreCount()) +
                          " cores: other work competed for them, so the figure may be off.");
    }
    Print(text);
}

void Report::Row(const std::vector<std::string>& texts, double loadAverage) {
    const bool busy = loadAverage > static_cast<double>(CoreCount());
    busy_ = busy_ || busy;
    Cells cells;
    std::copy_n(texts.begin(), std::min(texts.size(), cells.size() - 1), cells.begin());
    cells.back() = Printed("%.2f", loadAverage) + (busy ? std::string(1, kBusyMark) : "");
    const std::string lines = TableLines(cells);
    Print(lines);
    AppendToSummary(lines);
}

}  // namespace pixtora::bench
