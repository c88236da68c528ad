// Each benchmark program runs through once on tiny inputs and reports every row of its
// table, so that a benchmark that no longer runs fails here rather than in scripts/bench.
// Its figures mean nothing on such inputs and are not looked at.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bench/Measurement.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace pixtora::bench {
namespace {

using testing::ReadFile;
using testing::ScopedEnvironment;
using testing::TempDir;

struct Program {
    const char* name;
    // The rows of its table.
    int rows;
};

void PrintTo(const Program& program, std::ostream* stream) { *stream << program.name; }

class ProgramsTest : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramsTest, RunsThroughOnTinyInputsAndReportsEveryRow) {
    const Program& program = GetParam();
    const TempDir folder;
    const std::string summary = (folder.path() / "summary.txt").string();
    const std::string printed = (folder.path() / "printed.txt").string();
    const ScopedEnvironment quick("PIXTORA_BENCH_QUICK", "1");
    const ScopedEnvironment summaryFile("PIXTORA_BENCH_SUMMARY", summary);

    ASSERT_NO_THROW(TimeCommand(Command{{std::string(PIXTORA_BENCH_FOLDER "/") + program.name}, printed}))
        << ReadFile(printed);

    int rows = 0;
    std::size_t start = 0;
    const std::string table = ReadFile(summary);
    for (std::size_t end = table.find('\n'); end != std::string::npos; start = end + 1, end = table.find('\n', start)) {
        if (table.compare(start, std::string(program.name).size() + 1, std::string(program.name) + " ") == 0) ++rows;
    }
    EXPECT_EQ(rows, program.rows) << table;
    EXPECT_NE(ReadFile(printed).find("a quick run"), std::string::npos) << ReadFile(printed);
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, ProgramsTest,
                         ::testing::Values(Program{"database_benchmark", 13}, Program{"ftp_upload_bench", 4},
                                           Program{"import_benchmark", 12}, Program{"node_builders_bench", 1},
                                           Program{"site_render_bench", 6}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixtora::bench
