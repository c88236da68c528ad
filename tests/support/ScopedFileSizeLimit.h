#pragma once

#include <csignal>
#include <sys/resource.h>

namespace pixtora::testing {

// Limits the size of the files this process writes for the life of the object, so that
// a write past the limit fails as it would on a full disk; the signal such a write
// raises is ignored meanwhile.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previousLimit_{};
    struct sigaction previousAction_ {};
};

}  // namespace pixtora::testing
