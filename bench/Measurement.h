#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pixtora::bench {

// What one run of a piece of work cost.
struct Sample {
    // Elapsed time, in seconds.
    double wallSeconds = 0;
    // User plus system time, in seconds (a command's own and that of the children it waited for).
    double cpuSeconds = 0;
    // Peak resident memory in megabytes (10^6 bytes); 0 when the run does not measure it.
    double peakMegabytes = 0;
};

// Which figure of a sample is meant.
enum class Figure { Wall, Cpu, Memory };

// That figure of the sample.
double FigureOf(const Sample& sample, Figure figure);

// A command line run without a shell: the program's path first, then its arguments. A
// pipeline can be given as {"/bin/sh", "-c", "..."}: its children count in the sample.
struct Command {
    // The program's path and its arguments.
    std::vector<std::string> arguments;
    // The file that receives the standard output; /dev/null when empty.
    std::string output;
};

// Runs the command as a child process, waits for it and returns its wall time, CPU time
// and peak memory (from wait4). Throws std::runtime_error when it cannot be started or
// does not exit with 0.
Sample TimeCommand(const Command& command);

// Runs work once in this process and returns its wall time and the process's CPU time
// spent meanwhile; peak memory is not measured (run the work as a task for that).
Sample TimeCall(const std::function<void()>& work);

}  // namespace pixtora::bench
