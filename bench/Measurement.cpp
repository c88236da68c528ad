/*
 * Measures what one run of some work costs. TimeCommand spawns a program without a shell, with its
 * standard streams set up by ChildFiles, waits for it, and reads its elapsed time, CPU time and
 * peak memory. It gets the CPU and memory figures from wait4. TimeCall times a function inside
 * this process with the steady clock and the process CPU clock. FigureOf picks one figure out of
 * the resulting Sample.
 */
#include "bench/Measurement.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

// The environment handed on unchanged to each spawned child.
extern char** environ;

namespace pixtora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Whole seconds plus microseconds, so {2, 500000} gives 2.5.
double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

// CPU time of all threads of this process so far, not only the calling one.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The file actions of a child: standard input from /dev/null, standard output into the
// command's output file.
class ChildFiles {
public:
    explicit ChildFiles(const Command& command) {
        posix_spawn_file_actions_init(&actions_);
        const std::string& output = command.output.empty() ? std::string("/dev/null") : command.output;
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        // Descriptor 1 is created with mode 0644 if missing and truncated otherwise, so each run
        // overwrites the output of the run before it.
        posix_spawn_file_actions_addopen(&actions_, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    ~ChildFiles() { posix_spawn_file_actions_destroy(&actions_); }
    ChildFiles(const ChildFiles&) = delete;
    ChildFiles& operator=(const ChildFiles&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

double FigureOf(const Sample& sample, Figure figure) {
    switch (figure) {
        case Figure::Wall: return sample.wallSeconds;
        case Figure::Cpu: return sample.cpuSeconds;
        case Figure::Memory: return sample.peakMegabytes;
    }
    return 0;
}

Sample TimeCommand(const Command& command) {
    // Checked first because front() below needs at least one element.
    if (command.arguments.empty()) throw std::runtime_error("empty command line");
    const std::string& program = command.arguments.front();
    std::vector<char*> arguments;
    // posix_spawn wants a null-terminated char* array; these pointers stay valid while command
    // lives, which covers the spawn.
    for (const std::string& argument : command.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const ChildFiles files(command);

    // The clock starts before the spawn, so the wall time includes starting the program.
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (const int error = posix_spawn(&child, program.c_str(), files.actions(), nullptr, arguments.data(), environ)) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    // wait4 is retried only when a signal interrupts it; any other failure leaves waited at -1,
    // which the check below reports.
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    const Clock::time_point end = Clock::now();
    if (waited != child) throw std::runtime_error("lost the child running " + program);
    // A child killed by a signal or exiting non-zero is an error; status is the raw wait status,
    // so exit code 1 prints as 256 on Linux.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed (status " + std::to_string(status) + ")");
    }
    // ru_maxrss is taken as kibibytes, as Linux reports it: 2048 becomes 2048 * 1024 / 1e6, about
    // 2.10 MB.
    return Sample{std::chrono::duration<double>(end - start).count(),
                  Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                  static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6};
}

Sample TimeCall(const std::function<void()>& work) {
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    work();
    const Clock::time_point end = Clock::now();
    // CPU time here counts every thread of this process during the call, and memory stays 0.
    return Sample{std::chrono::duration<double>(end - start).count(), ProcessCpuSeconds() - cpuStart, 0};
}

}  // namespace pixtora::bench
