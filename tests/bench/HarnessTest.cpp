#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

TEST(ReportTest, FormatsCountsWithThousandsSeparators) {
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1000), "1,000");
    EXPECT_EQ(Thousands(100000), "100,000");
    EXPECT_EQ(Thousands(-20000), "-20,000");
}

}  // namespace
}  // namespace pixtora::bench
