/*
 * Times how long work keeps running after it is told to stop: a worker thread runs it while the
 * caller waits, then the caller reads the worker's processor clock and the wall clock, calls stop,
 * and compares both with the readings the worker takes when work returns.
 */
#include "tests/support/StopTiming.h"

#include <pthread.h>
#include <time.h>

#include <future>
#include <thread>

#include "tests/support/Watchdog.h"

namespace pixtora::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::duration<double> Reading(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    // A reading of 2 s and 500000000 ns gives 2.5 s.
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

AfterStop MeasureStop(std::chrono::milliseconds after, const std::function<void()>& stop,
                      const std::function<void()>& work, std::chrono::seconds limit) {
    Clock::time_point returned;
    std::chrono::duration<double> processorAtReturn{};
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // The thread captures these locals by reference; the join below keeps them alive until it
    // ends.
    std::thread worker([&] {
        work();
        processorAtReturn = Reading(CLOCK_THREAD_CPUTIME_ID);
        returned = Clock::now();
        done.set_value();
    });
    AfterStop result;
    // Work done within `after` leaves the result at its defaults, with stopped false.
    if (finished.wait_for(after) != std::future_status::ready) {
        clockid_t workerClock{};
        ::pthread_getcpuclockid(worker.native_handle(), &workerClock);
        // Both readings come before stop(), so the time the stop call itself takes is counted.
        const std::chrono::duration<double> processorAtStop = Reading(workerClock);
        const Clock::time_point stopped = Clock::now();
        stop();
        // Once the future is ready, set_value has come after the worker's writes of returned and
        // processorAtReturn, so the reads below see them.
        EndTestsUnlessReady(finished, limit, "the stopped work");
        // Work that returned just as it was stopped was not stopped.
        if (returned >= stopped) result = {true, returned - stopped, processorAtReturn - processorAtStop};
    }
    worker.join();
    return result;
}

std::chrono::duration<double> ProcessProcessorTime() { return Reading(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace pixtora::testing
