/*
 * Ignores SIGXFSZ and lowers the soft file size limit, saving both for the destructor, so that a
 * write past the limit fails with an error instead of ending the process.
 */
#include "tests/support/ScopedFileSizeLimit.h"

#include <stdexcept>

namespace pixtora::testing {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::sigaction(SIGXFSZ, &ignore, &previousAction_) != 0 || ::getrlimit(RLIMIT_FSIZE, &previousLimit_) != 0) {
        throw std::runtime_error("cannot limit the size of files");
    }
    rlimit limit = previousLimit_;
    limit.rlim_cur = bytes;
    // The destructor will not run when this throws (for instance when bytes exceeds the hard
    // limit), so the signal action is put back here.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ::sigaction(SIGXFSZ, &previousAction_, nullptr);
        throw std::runtime_error("cannot limit the size of files");
    }
}

// The limit comes back before the signal action, so no write can raise SIGXFSZ with its default
// action in between.
ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
    ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}

}  // namespace pixtora::testing
