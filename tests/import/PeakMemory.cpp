#include "tests/import/PeakMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/ResidentMemory.h"

namespace pixtora::testing {
namespace {

// Runs the work in this process, which is the copy made for it, and gives the growth.
std::int64_t MeasureHere(const std::function<void()>& work) {
    const std::int64_t before = ResetResidentPeakKiB();
    rlimit bounded{};
    ::getrlimit(RLIMIT_AS, &bounded);
    bounded.rlim_cur = std::min<rlim_t>(bounded.rlim_max, (StatusKiB("VmSize") << 10) + (rlim_t{1} << 30));
    ::setrlimit(RLIMIT_AS, &bounded);
    work();
    // A process started from this one counts the pages it shares with it as its own.
    return (PeakKiBWithChildren() - before) << 10;
}

}  // namespace

std::int64_t PeakMemoryGrowth(const std::function<void()>& work) {
    int answer[2];
    if (::pipe(answer) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return 0;
    }
    const pid_t copy = ::fork();
    if (copy == 0) {
        ::close(answer[0]);
        const std::int64_t growth = MeasureHere(work);
        const bool sent = ::write(answer[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(sent ? 0 : 1);
    }
    ::close(answer[1]);
    std::int64_t growth = -1;
    const bool received = copy > 0 && ::read(answer[0], &growth, sizeof growth) == sizeof growth;
    ::close(answer[0]);
    int status = 0;
    if (copy > 0) ::waitpid(copy, &status, 0);
    EXPECT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the measured work did not end well";
    return growth;
}

}  // namespace pixtora::testing
