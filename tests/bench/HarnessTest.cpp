#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
    return Side{label, [label, &calls] {
                    calls.push_back(label);
                    const double n = static_cast<double>(std::count(calls.begin(), calls.end(), label));
                    return Sample{n, n / 2, n * 10};
                }};
}

TEST(CompareTest, AlternatesTheSidesAfterOneWarmUpEachAndKeepsTheMedians) {
    const ScopedEnvironment repetitions("PIXTORA_BENCH_REPETITIONS", std::nullopt);
    std::vector<std::string> calls;
    const Comparison comparison = Compare(CountingSide("a", calls), CountingSide("b", calls));

    std::vector<std::string> expected;
    for (int i = 0; i <= kRepetitions; ++i) expected.insert(expected.end(), {"a", "b"});
    EXPECT_EQ(calls, expected);
    // Timed runs 2 to 10 (the first one warmed up): their median is the sixth run.
    EXPECT_EQ(comparison.measured.repetitions, kRepetitions);
    EXPECT_DOUBLE_EQ(comparison.measured.median.wallSeconds, 6);
    EXPECT_DOUBLE_EQ(comparison.measured.median.cpuSeconds, 3);
    EXPECT_DOUBLE_EQ(comparison.reference.median.peakMegabytes, 60);
    EXPECT_EQ(comparison.reference.label, "b");
    EXPECT_GT(comparison.measured.loadAverage, 0);
}

TEST(CompareTest, RunsMoreRepetitionsWhenAskedButNeverFewerThanNine) {
    for (const auto& [asked, runs] : {std::pair{"3", kRepetitions}, std::pair{"12", 12}}) {
        SCOPED_TRACE(asked);
        const ScopedEnvironment repetitions("PIXTORA_BENCH_REPETITIONS", asked);
        std::vector<std::string> calls;
        EXPECT_EQ(Repeat(CountingSide("a", calls)).repetitions, runs);
        EXPECT_EQ(calls.size(), static_cast<std::size_t>(runs + 1));
    }
}

TEST(TimeCommandTest, MeasuresTheChildsPeakMemoryAndCpuAndKeepsItsOutput) {
    const TempDir folder;
    const std::string output = (folder.path() / "out.txt").string();
    const Sample sample = TimeCommand(Command{
        {"/usr/bin/python3", "-c", "block = b'x' * 100_000_000; print(len(block))"}, output});
    EXPECT_GE(sample.peakMegabytes, 100);
    EXPECT_GT(sample.cpuSeconds, 0);
    EXPECT_GE(sample.wallSeconds, sample.cpuSeconds * 0.5);
    EXPECT_EQ(ReadFile(output), "100000000\n");
}

TEST(TimeCommandTest, ThrowsWhenTheCommandFailsOrCannotStart) {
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
        kept = one.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(ReportTest, SaysWhetherEachRatioIsOverOrUnderItsGoalWithTheLoad) {
    const TempDir folder;
    const std::string summary = (folder.path() / "summary.txt").string();
    const ScopedEnvironment summaryFile("PIXTORA_BENCH_SUMMARY", summary);
    const Comparison comparison{Result{"ours", Sample{2.0, 1.0, 30}, 9, 0.75},
                                Result{"peer", Sample{1.0, 1.0, 20}, 9, 1.25}};
    Report report("some_bench");
    report.Ratio("load", comparison, Figure::Wall, 1.5);
    report.Ratio("load", comparison, Figure::Memory, 1.5);
    report.Value("load", comparison.measured, Figure::Memory, 25.0);
    report.Ratio("commands", 40, 50, 1.0, 0.5);

    const std::string text = ReadFile(summary);
    const std::vector<std::string> expected = {
        "benchmark", "some_bench", "load, wall: ours / peer", "2.000 s", "1.000 s", "2.00", "<= 1.50", "OVER GOAL",
        "1.25", "load, peak memory: ours / peer", "30.0 MB", "20.0 MB", "under goal", "load, peak memory: ours",
        "<= 25.0 MB", "0.75", "commands", "40", "50", "0.80", "<= 1.00", "under goal", "0.50"};
    std::size_t at = 0;
    for (const std::string& part : expected) {
        SCOPED_TRACE(part);
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos);
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

// The lines of a text.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(ReportTest, ColumnsLineUpAndLongTextsGoOnBelowWithinTheWidth) {
    const TempDir folder;
    const std::string summary = (folder.path() / "summary.txt").string();
    const ScopedEnvironment summaryFile("PIXTORA_BENCH_SUMMARY", summary);
    const Comparison comparison{Result{"ours", Sample{0.25, 0.2, 30}, 9, 0.75},
                                Result{"convert -define jpeg:size", Sample{123.5, 99, 1234.5}, 9, 0.5}};
    const std::string longFigure = "import of a 24 MP JPEG turned (orientation 6), whole processes";
    ::testing::internal::CaptureStdout();
    {
        Report report("node_builders_bench");
        report.Ratio(longFigure, comparison, Figure::Wall, 1.0);
        report.Value("peak", comparison.reference, Figure::Memory, 150.0);
        report.Ratio("FTP commands", 32774, 12, 1.0, 0.5);
        std::string note;
        for (int i = 0; i < 60; ++i) note += "PSNR ";
        report.Note(note);
        report.End();
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();

    const std::vector<std::string> lines = LinesOf(ReadFile(summary));
    ASSERT_FALSE(lines.empty());
    const std::string& heads = lines[0];
    const std::size_t verdict = heads.find("verdict");
    const std::size_t ratioEnd = heads.find("ratio") + 5;
    const std::size_t figure = heads.find("figure");
    // Each row's figure, its lines joined again.
    std::vector<std::string> figures;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), Report::kLineWidth);
        const std::string text = line.substr(figure, line.find("  ", figure) - figure);
        if (line.starts_with(' ')) {
            // A figure going on: nothing but its text.
            EXPECT_EQ(line.find_first_not_of(' '), figure);
            EXPECT_EQ(line.substr(figure), text);
            ASSERT_FALSE(figures.empty());
            figures.back() += ' ' + text;
            continue;
        }
        EXPECT_EQ(line.size(), heads.size()) << "the load ends every row where its head ends";
        if (&line == &heads) continue;
        figures.push_back(text);
        EXPECT_EQ(std::min(line.find("under goal"), line.find("OVER GOAL")), verdict);
        // Every ratio ends where its head ends; a single figure has none.
        EXPECT_EQ(line[ratioEnd], ' ');
        EXPECT_EQ(line[ratioEnd - 1] == ' ', line.find("peak memory") != std::string::npos);
    }
    EXPECT_EQ(figures, (std::vector<std::string>{longFigure + ", wall: ours / convert -define jpeg:size",
                                                 "peak, peak memory: convert -define jpeg:size", "FTP commands"}));
    for (const char* part : {"123.500 s", "1234.5 MB", "<= 150.0 MB", "32774", "2731.17"}) {
        EXPECT_NE(ReadFile(summary).find(part), std::string::npos) << part;
    }

    // The table on standard output is the summary's, the notes under it, wrapped.
    EXPECT_TRUE(printed.starts_with(ReadFile(summary)));
    const std::vector<std::string> notes = LinesOf(printed.substr(ReadFile(summary).size()));
    ASSERT_GE(notes.size(), 3u);
    EXPECT_TRUE(notes[0].starts_with("node_builders_bench: PSNR"));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_LE(notes[i].size(), Report::kLineWidth);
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
        EXPECT_EQ(lines[1].ends_with("*"), c.marked) << lines[1];
        EXPECT_EQ(lines[0].size(), lines[1].size()) << "the mark stays in the load's column";
        if (c.marked) {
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
    EXPECT_EQ(Thousands(-20000), "-20,000");
}

}  // namespace
}  // namespace pixtora::bench
