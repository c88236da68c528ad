#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Report.h"
#include "tests/support/TempDir.h"

namespace pixtora::bench {

// A piece of our own work that the benchmark program runs in a child process of its own,
// so that it is measured as a whole process, like the peer tool it is compared with
// (wall, CPU and peak memory). Receives the arguments given after its name; a task that
// throws makes its process exit with 1.
using Task = std::function<void(const std::vector<std::string>& arguments)>;

// A benchmark program.
struct Benchmark {
    // The program's name, the first column of its rows.
    std::string name;
    // Its tasks by name, run through TaskSide.
    std::map<std::string, Task> tasks;
    // Prepares its inputs in the scratch folder, measures and reports.
    std::function<void(Report& report, const testing::TempDir& scratch)> run;
};

// main of a benchmark program: runs the task asked for by "--task <name> <arguments>...",
// or else the benchmark in a fresh scratch folder, removed afterwards (on tiny inputs in
// a quick run, see QuickRun). Returns 1 only when
// something could not run (a peer tool missing, a task failing); a goal missed still
// returns 0.
int RunBenchmark(int argc, char** argv, const Benchmark& benchmark);

// The command line that runs one of this program's tasks in a child process.
Command TaskCommand(const std::string& task, const std::vector<std::string>& arguments);

// A side that runs one of this program's tasks in a child process.
Side TaskSide(std::string label, const std::string& task, const std::vector<std::string>& arguments);

}  // namespace pixtora::bench
