/*
 * Dispatches a benchmark program's command line: when the first argument is "--task" it runs the
 * named task from the Benchmark's map and exits, and otherwise it runs the whole benchmark into a
 * Report inside a scratch folder. TaskCommand and TaskSide build the command that starts this same
 * program again with "--task", so a benchmark measures its own tasks as separate child processes.
 */
#include "bench/BenchmarkMain.h"

#include <cstdio>
#include <exception>
#include <string_view>

namespace pixtora::bench {
namespace {

constexpr std::string_view kTaskOption = "--task";

int RunTask(int argc, char** argv, const Benchmark& benchmark) {
    // A missing task name becomes the empty string, which is then looked up like any other name.
    const std::string name = argc > 2 ? argv[2] : "";
    const auto task = benchmark.tasks.find(name);
    if (task == benchmark.tasks.end()) {
        std::fprintf(stderr, "%s: no task \"%s\"\n", benchmark.name.c_str(), name.c_str());
        return 1;
    }
    task->second(std::vector<std::string>(argv + 3, argv + argc));
    return 0;
}

}  // namespace

int RunBenchmark(int argc, char** argv, const Benchmark& benchmark) {
    try {
        // Comparing with the string_view compares the argument's text, not the pointer.
        if (argc > 1 && argv[1] == kTaskOption) return RunTask(argc, argv, benchmark);
        const testing::TempDir scratch;
        Report report(benchmark.name);
        if (QuickRun()) {
            report.Note("a quick run: tiny inputs and one timed run of each side, which shows that the benchmark "
                        "runs through; its figures mean nothing");
        }
        benchmark.run(report, scratch);
        // End is reached only when run returns; a throw skips it.
        report.End();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", benchmark.name.c_str(), error.what());
    }
    return 1;
}

Command TaskCommand(const std::string& task, const std::vector<std::string>& arguments) {
    // The child starts as a copy of this process, so /proc/self/exe is this very
    // program, even when a build has replaced its file meanwhile.
    Command command{{"/proc/self/exe", std::string(kTaskOption), task}, {}};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return command;
}

Side TaskSide(std::string label, const std::string& task, const std::vector<std::string>& arguments) {
    return CommandSide(std::move(label), TaskCommand(task, arguments));
}

}  // namespace pixtora::bench
