/*
 * Checks the benchmark harness. Compare runs two sides with one untimed warm-up each, then
 * alternates their timed runs, optionally pinned to one core, and Repeat does the same for one
 * side. TimeCommand measures a child process, QuartilesOf summarises samples, and Report lays
 * results out as a table on standard output and in the file that PIXTORA_BENCH_SUMMARY names. Fake
 * sides from CountingSide and Runs give known values, so medians, spreads and verdicts are checked
 * exactly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Report.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace pixtora::bench {
namespace {

using testing::ReadFile;
using testing::ScopedEnvironment;
using testing::TempDir;

// A side that notes each of its runs and says the nth run took n seconds.
Side CountingSide(const std::string& label, std::vector<std::string>& calls) {
    // The label is copied but calls is captured by reference, so two sides built on one vector
    // record into it interleaved. n counts only this label's entries, so side a's third run gives
    // {3, 1.5, 30} whatever b did.
    return Side{label, [label, &calls] {
                    calls.push_back(label);
                    const double n = static_cast<double>(std::count(calls.begin(), calls.end(), label));
                    return Sample{n, n / 2, n * 10};
                }};
}

TEST(CompareTest, AlternatesTheSidesAfterOneWarmUpEachAndKeepsEveryRun) {
    // The variable is cleared for this test, so the default count of timed runs, kRepetitions,
    // applies.
    const ScopedEnvironment repetitions("PIXTORA_BENCH_REPETITIONS", std::nullopt);
    std::vector<std::string> calls;
    const Comparison comparison = Compare(CountingSide("a", calls), CountingSide("b", calls));

    std::vector<std::string> expected;
    // One warm-up pair and then kRepetitions timed pairs, a before b in each.
    for (int i = 0; i <= kRepetitions; ++i) expected.insert(expected.end(), {"a", "b"});
    EXPECT_EQ(calls, expected);
    // Timed runs 2 to 10 (the first one warmed up), in order: their median is the sixth run.
    ASSERT_EQ(comparison.measured.samples.size(), static_cast<std::size_t>(kRepetitions));
    EXPECT_DOUBLE_EQ(comparison.measured.samples.front().wallSeconds, 2);
    EXPECT_DOUBLE_EQ(QuartilesOf(comparison.measured, Figure::Wall).median, 6);
    // CPU is half of each run's count and memory ten times it, so the CPU median is 6 / 2 = 3, and
    // b, counted the same way, has a memory median of 6 * 10 = 60.
    EXPECT_DOUBLE_EQ(QuartilesOf(comparison.measured, Figure::Cpu).median, 3);
    EXPECT_DOUBLE_EQ(QuartilesOf(comparison.reference, Figure::Memory).median, 60);
    EXPECT_EQ(comparison.reference.label, "b");
    EXPECT_EQ(comparison.cores, Cores::All);
    EXPECT_GT(comparison.measured.loadAverage, 0);
}

// The cores the calling thread may run on, as the system lists them ("0-7").
std::string AllowedCores() {
    std::ifstream status("/proc/thread-self/status");
    for (std::string line; std::getline(status, line);) {
        // 18 is the length of "Cpus_allowed_list:"; the value starts after the blanks or tab that
        // follow the colon.
        if (line.starts_with("Cpus_allowed_list:")) return line.substr(line.find_first_not_of(" \t", 18));
    }
    return "";
}

TEST(CompareTest, RunsBothSidesAndTheirChildrenOnOneCoreWhenAskedAndGivesTheCoresBack) {
    const TempDir folder;
    const std::string before = AllowedCores();
    std::vector<std::string> seen;
    const Side here{"here", [&seen] {
                        seen.push_back(AllowedCores());
                        return Sample{1, 1, 1};
                    }};
    const std::string childOutput = (folder.path() / "child.txt").string();
    // The child prints its own allowed-core list, which is field 2 of the tab-separated status
    // line, into childOutput, so the file shows whether pinning reaches processes a side starts.
    const Side child = CommandSide(
        "child", Command{{"/bin/sh", "-c", "grep Cpus_allowed_list /proc/self/status | cut -f2"}, childOutput});

    const Comparison pinned = Compare(here, child, Cores::One);
    EXPECT_EQ(pinned.cores, Cores::One);
    // Every run of here is noted, the warm-up included.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(Repetitions() + 1));
    const std::string core = seen.front();
    // A list naming one core has neither a range dash nor a comma: "3", not "0-7" or "1,3".
    EXPECT_EQ(core.find_first_of(",-"), std::string::npos) << "one core, not " << core;
    for (const std::string& cores : seen) EXPECT_EQ(cores, core);
    EXPECT_EQ(ReadFile(childOutput), core + "\n");
    // Compare gives the calling thread its former cores back when it is done.
    EXPECT_EQ(AllowedCores(), before);

    seen.clear();
    Compare(here, child, Cores::All);
    // With Cores::All, both sides see the full set the thread had before.
    for (const std::string& cores : seen) EXPECT_EQ(cores, before);
    EXPECT_EQ(ReadFile(childOutput), before + "\n");
}

TEST(QuartilesTest, LieBetweenTheValuesNearestToTheirRanks) {
    // The expected values interpolate at rank p * (n - 1) in the sorted values. For 1, 2, 3, 4 the
    // lower rank 0.75 gives 1.75 and the median rank 1.5 gives 2.5; nine values fall exactly on
    // ranks 2, 4 and 6.
    const struct {
        const char* name;
        std::vector<double> values;
        Quartiles expected;
    } cases[] = {
        {"none", {}, {0, 0, 0}},
        {"one", {2}, {2, 2, 2}},
        {"nine, unsorted", {9, 1, 8, 2, 7, 3, 6, 4, 5}, {3, 5, 7}},
        {"four: between two values", {1, 2, 3, 4}, {1.75, 2.5, 3.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quartiles quartiles = QuartilesOf(c.values);
        EXPECT_DOUBLE_EQ(quartiles.lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(quartiles.median, c.expected.median);
        EXPECT_DOUBLE_EQ(quartiles.upper, c.expected.upper);
    }
}

TEST(CompareTest, RunsMoreRepetitionsWhenAskedButNeverFewerThanNineExceptInAQuickRun) {
    // A count asked below the minimum is raised to kRepetitions. PIXTORA_BENCH_QUICK set to "1"
    // cuts the runs to one whatever was asked, while "0" leaves the asked count.
    const struct {
        const char* asked;
        std::optional<std::string> quick;
        int runs;
    } cases[] = {{"3", std::nullopt, kRepetitions}, {"12", std::nullopt, 12}, {"12", "0", 12}, {"12", "1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + ", quick " + c.quick.value_or("unset"));
        const ScopedEnvironment repetitions("PIXTORA_BENCH_REPETITIONS", c.asked);
        const ScopedEnvironment quick("PIXTORA_BENCH_QUICK", c.quick);
        std::vector<std::string> calls;
        EXPECT_EQ(Repeat(CountingSide("a", calls)).samples.size(), static_cast<std::size_t>(c.runs));
        // The side runs once more than Repeat keeps samples: the untimed warm-up.
        EXPECT_EQ(calls.size(), static_cast<std::size_t>(c.runs + 1));
    }
}

TEST(TimeCommandTest, MeasuresTheChildsPeakMemoryAndCpuAndKeepsItsOutput) {
    const TempDir folder;
    const std::string output = (folder.path() / "out.txt").string();
    // The child holds a block of 100,000,000 bytes and prints its length, so its peak must reach
    // 100 MB and its output must be "100000000\n".
    const Sample sample = TimeCommand(Command{
        {"/usr/bin/python3", "-c", "block = b'x' * 100_000_000; print(len(block))"}, output});
    EXPECT_GE(sample.peakMegabytes, 100);
    EXPECT_GT(sample.cpuSeconds, 0);
    // Wall time may fall below CPU time when work spreads over cores, so only half the CPU time is
    // required.
    EXPECT_GE(sample.wallSeconds, sample.cpuSeconds * 0.5);
    EXPECT_EQ(ReadFile(output), "100000000\n");
}

TEST(TimeCommandTest, ThrowsWhenTheCommandFailsOrCannotStart) {
    // /bin/false starts but exits with failure, and the second path cannot start; both raise
    // runtime_error.
    EXPECT_THROW(TimeCommand(Command{{"/bin/false"}, {}}), std::runtime_error);
    EXPECT_THROW(TimeCommand(Command{{"/nonexistent/program"}, {}}), std::runtime_error);
}

TEST(TempDirTest, IsFreshAndGoesWithItsContent) {
    std::filesystem::path kept;
    {
        const TempDir one;
        const TempDir two;
        EXPECT_NE(one.path(), two.path());
        EXPECT_TRUE(std::filesystem::is_empty(one.path()));
        std::filesystem::create_directories(one.path() / "inner");
        testing::WriteFile(one.path() / "inner/file", "bytes");
        // Only the path outlives the scope, so its removal can be checked with the inner folder
        // and file included.
        kept = one.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// The lines of a text.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A final newline adds no empty line.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// A side's runs whose wall and CPU times are the values, in seconds, and whose peak memory
// is ten times each, in megabytes.
Result Runs(const std::string& label, const std::vector<double>& values, double loadAverage) {
    Result result{label, {}, loadAverage};
    // Wall and CPU both take the value and memory ten times it, so 2.0 gives {2.0, 2.0, 20.0}.
    for (const double value : values) result.samples.push_back(Sample{value, value, value * 10});
    return result;
}

// The text with each of the parts, in order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        SCOPED_TRACE(part);
        // Each part is searched for after the end of the one before, so parts must appear in order
        // without overlapping. A missing part fails with the whole text shown.
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << text;
        at += part.size();
    }
}

// The lines of a table that begin its rows, the heads first; a row's text too long for
// its column goes on in lines that begin with a space.
std::vector<std::string> RowsOf(const std::string& table) {
    std::vector<std::string> rows;
    for (const std::string& line : LinesOf(table)) {
        if (!line.starts_with(' ')) rows.push_back(line);
    }
    return rows;
}

// The texts of the figure column of a table's rows, each joined again from its lines.
std::vector<std::string> FiguresOf(const std::string& table) {
    const std::vector<std::string> lines = LinesOf(table);
    const std::size_t figure = lines.at(0).find("figure");
    std::vector<std::string> figures;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A figure's text ends at the first double space after the column start, or else at the
        // line's end. A continuation is joined to the previous figure with one blank.
        const std::string text = lines[i].substr(figure, lines[i].find("  ", figure) - figure);
        if (lines[i].starts_with(' ') && !figures.empty()) {
            figures.back() += ' ' + text;
        } else {
            figures.push_back(text);
        }
    }
    return figures;
}

TEST(ReportTest, SaysWhetherEachFigureIsOverOrUnderItsGoalWithItsSpreadAndTheLoad) {
    const TempDir folder;
    const std::string summary = (folder.path() / "summary.txt").string();
    const ScopedEnvironment summaryFile("PIXTORA_BENCH_SUMMARY", summary);
    // The wall pair ratios are 2.0, 2.2 and 1.8, with quartiles 1.9, 2.0 and 2.1, which gives the
    // ratio and spread expected below. Memory ratios are the same, since memory is ten times wall.
    const Comparison comparison{Runs("ours", {2.0, 2.2, 1.8}, 0.75), Runs("peer", {1.0, 1.0, 1.0}, 1.25), Cores::One};
    Report report("some_bench");
    report.Ratio("load", comparison, Figure::Wall, 1.5);
    report.Ratio("load", comparison, Figure::Memory, 2.5);
    report.Value("load", comparison.measured, Figure::Memory, 25.0);
    report.Ratio("commands", 40, 50, 1.0, 0.5);

    // The summary file already holds the rows while report is still alive.
    const std::string text = ReadFile(summary);
    const std::vector<std::string> rows = RowsOf(text);
    ASSERT_EQ(rows.size(), 5u);
    ExpectInOrder(rows[0], {"benchmark", "figure", "measured", "reference", "ratio", "spread", "goal", "verdict",
                            "load"});
    // Even the spread's lower end, 1.90, exceeds the goal of 1.50, so the verdict is OVER GOAL.
    ExpectInOrder(rows[1], {"some_bench", "2.000 s", "1.000 s", "2.00", "1.90-2.10", "<= 1.50", "OVER GOAL", "1.25"});
    ExpectInOrder(rows[2], {"some_bench", "20.0 MB", "10.0 MB", "2.00", "1.90-2.10", "<= 2.50", "under goal", "1.25"});
    // A single figure shows its side's own median, its spread (19.0-21.0 from the memories 18, 20
    // and 22), and its side's load of 0.75.
    ExpectInOrder(rows[3], {"some_bench", "20.0 MB", "19.0-21.0", "<= 25.0 MB", "under goal", "0.75"});
    ExpectInOrder(rows[4], {"some_bench", "commands", "40", "50", "0.80", "<= 1.00", "under goal", "0.50"});
    // Cores::One adds "one core" to a ratio's figure; a single figure names only its side.
    EXPECT_EQ(FiguresOf(text), (std::vector<std::string>{"load, wall, one core: ours / peer",
                                                         "load, peak memory, one core: ours / peer",
                                                         "load, peak memory: ours", "commands"}));
}

// A moment of load that slows one run slows the run of the other side beside it: judged
// pair by pair, it cancels out; judged by each side's own median, it may not.
TEST(ReportTest, JudgesTheRatiosOfThePairsOfRunsNotTheRatioOfTheTwoMedians) {
    // The medians are 2 and 1, a ratio of 2.0 that is over the goal. The pair ratios, however, are
    // eight 1s and one 2, whose quartiles are all 1, so the verdict is under goal.
    const Comparison comparison{Runs("ours", {2, 2, 2, 2, 2, 1, 1, 1, 1}, 1),
                                Runs("peer", {2, 2, 2, 2, 1, 1, 1, 1, 1}, 1)};
    ::testing::internal::CaptureStdout();
    Report("some_bench").Ratio("load", comparison, Figure::Wall, 1.15);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ExpectInOrder(printed, {"2.000 s", "1.000 s", "1.00", "1.00-1.00", "<= 1.15", "under goal"});
}

TEST(ReportTest, SaysUnclearWhenTheMiddleHalfOfTheFiguresReachesTheGoal) {
    // With every peer run at 1, the pair ratios equal ours, with quartiles 1.0, 1.1 and 1.2. The
    // verdict is under goal when the upper quartile is at or below the goal, OVER GOAL when the
    // lower quartile is above it, and unclear otherwise.
    const Result peer = Runs("peer", {1, 1, 1, 1, 1}, 1);
    const struct {
        const char* name;
        std::vector<double> ours;
        double goal;
        std::string spread;
        std::string verdict;
    } cases[] = {
        {"the goal inside the middle half", {0.9, 1.0, 1.1, 1.2, 1.3}, 1.15, "1.00-1.20", "unclear"},
        {"the goal at its lower end", {0.9, 1.0, 1.1, 1.2, 1.3}, 1.0, "1.00-1.20", "unclear"},
        {"the goal at its upper end", {0.9, 1.0, 1.1, 1.2, 1.3}, 1.2, "1.00-1.20", "under goal"},
        {"every figure above the goal", {1.1, 1.2, 1.3, 1.2, 1.2}, 1.15, "1.20-1.20", "OVER GOAL"},
        {"no spread, at the goal", {1, 1, 1, 1, 1}, 1.0, "1.00-1.00", "under goal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        {
            // The inner scope ends the report before the capture stops, so the heads and both rows
            // are captured.
            Report report("some_bench");
            report.Ratio("ratio", Comparison{Runs("ours", c.ours, 1), peer}, Figure::Wall, c.goal);
            report.Value("value", Runs("ours", c.ours, 1), Figure::Wall, c.goal);
        }
        const std::vector<std::string> lines = LinesOf(::testing::internal::GetCapturedStdout());
        ASSERT_EQ(lines.size(), 3u);
        ExpectInOrder(lines[1], {c.spread, c.verdict});
        // The value row judges ours' own quartiles, the same numbers here.
        ExpectInOrder(lines[2], {c.verdict});
    }
}

TEST(ReportTest, ColumnsLineUpAndLongTextsGoOnBelowWithinTheWidth) {
    const TempDir folder;
    const std::string summary = (folder.path() / "summary.txt").string();
    const ScopedEnvironment summaryFile("PIXTORA_BENCH_SUMMARY", summary);
    const Comparison comparison{Result{"ours", {Sample{0.25, 0.2, 30}}, 0.75},
                                Result{"convert -define jpeg:size", {Sample{123.5, 99, 1234.5}}, 0.5}};
    const std::string longFigure = "import of a 24 MP JPEG turned (orientation 6), whole processes";
    ::testing::internal::CaptureStdout();
    {
        Report report("node_builders_bench");
        report.Ratio(longFigure, comparison, Figure::Wall, 1.0);
        report.Value("peak", comparison.reference, Figure::Memory, 150.0);
        report.Ratio("FTP commands", 32774, 12, 1.0, 0.5);
        std::string note;
        // This builds a note long enough to wrap over at least three lines.
        for (int i = 0; i < 60; ++i) note += "PSNR ";
        report.Note(note);
        report.End();
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();

    const std::vector<std::string> lines = LinesOf(ReadFile(summary));
    ASSERT_FALSE(lines.empty());
    const std::string& heads = lines[0];
    const std::size_t verdict = heads.find("verdict");
    // These are the columns just past the heads "ratio" and "spread", where right-aligned values
    // end.
    const std::size_t ratioEnd = heads.find("ratio") + 5;
    const std::size_t spreadEnd = heads.find("spread") + 6;
    const std::size_t figure = heads.find("figure");
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), Report::kLineWidth);
        if (line.starts_with(' ')) {
            // A figure going on: nothing but its text.
            EXPECT_EQ(line.find_first_not_of(' '), figure);
            EXPECT_EQ(line.substr(figure).find("  "), std::string::npos);
            continue;
        }
        EXPECT_EQ(line.size(), heads.size()) << "the load ends every row where its head ends";
        if (&line == &heads) continue;
        EXPECT_EQ(std::min({line.find("under goal"), line.find("OVER GOAL"), line.find("unclear")}), verdict);
        // Every ratio and spread ends where its head ends; a single figure has no ratio,
        // a count no spread.
        EXPECT_EQ(line[ratioEnd], ' ');
        EXPECT_EQ(line[ratioEnd - 1] == ' ', line.find("peak memory") != std::string::npos);
        EXPECT_EQ(line[spreadEnd], ' ');
        EXPECT_EQ(line[spreadEnd - 1] == ' ', line.find("FTP commands") != std::string::npos);
    }
    EXPECT_EQ(FiguresOf(ReadFile(summary)),
              (std::vector<std::string>{longFigure + ", wall: ours / convert -define jpeg:size",
                                        "peak, peak memory: convert -define jpeg:size", "FTP commands"}));
    // 2731.17 is 32774 / 12 to two decimals, and a single sample gives a spread with equal ends.
    for (const char* part : {"123.500 s", "1234.5 MB", "1234.5-1234.5", "<= 150.0 MB", "32774", "2731.17"}) {
        EXPECT_NE(ReadFile(summary).find(part), std::string::npos) << part;
    }

    // The table on standard output is the summary's, the notes under it, wrapped.
    EXPECT_TRUE(printed.starts_with(ReadFile(summary)));
    const std::vector<std::string> notes = LinesOf(printed.substr(ReadFile(summary).size()));
    ASSERT_GE(notes.size(), 3u);
    EXPECT_TRUE(notes[0].starts_with("node_builders_bench: PSNR"));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_LE(notes[i].size(), Report::kLineWidth);
        // The first note line starts with the benchmark name; the following lines are indented by
        // two blanks.
        EXPECT_EQ(notes[i].starts_with("  PSNR"), i > 0) << notes[i];
    }
}

TEST(ReportTest, MarksTheLoadAboveTheNumberOfCoresAndSaysSoUnderTheTable) {
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    const struct {
        const char* name;
        double load;
        bool marked;
    } cases[] = {
        {"idle", 0.25, false},
        {"as busy as the cores", static_cast<double>(cores), false},
        {"busier than the cores", static_cast<double>(cores) + 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        {
            Report report("some_bench");
            report.Ratio("commands", 40, 50, 1.0, c.load);
            report.End();
        }
        const std::vector<std::string> lines = LinesOf(::testing::internal::GetCapturedStdout());
        ASSERT_GE(lines.size(), 2u);
        // A load equal to the core count is not marked; only one above it is.
        EXPECT_EQ(lines[1].ends_with("*"), c.marked) << lines[1];
        EXPECT_EQ(lines[0].size(), lines[1].size()) << "the mark stays in the load's column";
        if (c.marked) {
            // A marked load adds one note line that starts with "* " and names the core count.
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_TRUE(lines[2].starts_with("* ")) << lines[2];
            EXPECT_NE(lines[2].find("above the " + std::to_string(cores) + " cores"), std::string::npos) << lines[2];
        } else {
            EXPECT_EQ(lines.size(), 2u);
        }
    }
}

TEST(ReportTest, FormatsCountsWithThousandsSeparators) {
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1000), "1,000");
    EXPECT_EQ(Thousands(100000), "100,000");
    // The sign stays ahead of the grouped digits.
    EXPECT_EQ(Thousands(-20000), "-20,000");
}

}  // namespace
}  // namespace pixtora::bench
