/*
 * Runs work in a forked child whose libxml2 memory functions count allocations and fail the n-th
 * one, and sends the count back over a pipe. The child runs prepare, installs the counting
 * functions, runs work, switches failing off and runs finish. The parent reads the count and reaps
 * the child.
 */
#include "tests/support/FailingXmlAllocation.h"

#include <libxml/xmlmemory.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pixtora::testing {
namespace {

// The allocations counted so far in the child, and the one that fails.
std::size_t gAllocations = 0;
std::size_t gFailing = 0;

// Pre-increment numbers the first allocation 1, so an n of 0 makes none of them fail.
bool FailsNow() { return ++gAllocations == gFailing; }

void* Allocate(std::size_t size) { return FailsNow() ? nullptr : std::malloc(size); }

void* Reallocate(void* block, std::size_t size) { return FailsNow() ? nullptr : std::realloc(block, size); }

// A copy counts as one allocation, and its length includes the terminating zero.
char* Duplicate(const char* text) {
    if (FailsNow()) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

std::optional<std::size_t> RunWithFailingXmlAllocation(std::size_t n, const std::function<void()>& prepare,
                                                       const std::function<void()>& work,
                                                       const std::function<void()>& finish) {
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        prepare();
        // The memory functions stay those of the C library, so blocks allocated before
        // are freed alike.
        xmlMemSetup(std::free, Allocate, Reallocate, Duplicate);
        // Reset after prepare, so the count and the failing number cover work alone.
        gAllocations = 0;
        gFailing = n;
        work();
        // Taken before finish, whose allocations are neither counted nor failed.
        const std::size_t allocations = gAllocations;
        gFailing = 0;
        if (finish) finish();
        const bool sent = ::write(pipe[1], &allocations, sizeof allocations) == sizeof allocations;
        ::_exit(sent ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ::close(pipe[1]);
    std::size_t allocations = 0;
    // A failed fork gives child -1 and so no count. A child that crashes closes its end, and read
    // then returns 0, because the parent has already closed its own copy of the write end.
    const bool received = child > 0 && ::read(pipe[0], &allocations, sizeof allocations) == sizeof allocations;
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) return std::nullopt;
    return allocations;
}

}  // namespace pixtora::testing
