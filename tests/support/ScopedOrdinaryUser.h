#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace pixtora::testing {

// Acts as an ordinary user for the life of the object, so that file permissions count
// as they do for the people who run the program. Run as root (as on CI), the effective
// user and group become those of "nobody", and the given folder is handed to that user
// first; run as anyone else, nothing changes. Tests skip, with reason(), when root
// cannot become another user.
class ScopedOrdinaryUser {
public:
    explicit ScopedOrdinaryUser(const std::filesystem::path& folder);
    ~ScopedOrdinaryUser();
    ScopedOrdinaryUser(const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator=(const ScopedOrdinaryUser&) = delete;

    // True when the process now acts as a user other than root.
    bool active() const { return reason_.empty(); }
    // Why it could not, when it could not.
    const std::string& reason() const { return reason_; }

private:
    bool switched_ = false;
    std::string reason_;
};

// Makes another user ("nobody") the owner of the file or folder, which only root can do.
// Empty when done; otherwise why it could not be done, for the test to skip with.
std::string GiveToAnotherUser(const std::filesystem::path& path);

}  // namespace pixtora::testing
