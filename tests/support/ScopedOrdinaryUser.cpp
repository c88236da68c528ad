#include "tests/support/ScopedOrdinaryUser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace pixtora::testing {
namespace {

// The user "nobody", when there is one other than root.
const passwd* Nobody() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && nobody->pw_uid != 0 ? nobody : nullptr;
}

}  // namespace

ScopedOrdinaryUser::ScopedOrdinaryUser(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return;
    const passwd* nobody = Nobody();
    if (nobody == nullptr) {
        reason_ = "running as root and there is no user \"nobody\" to act as";
        return;
    }
    if (::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        reason_ = std::string("running as root and cannot hand the test folder to nobody: ") + std::strerror(errno);
        return;
    }
    // The group first: once the user is no longer root, the group cannot change.
    if (::setegid(nobody->pw_gid) != 0 || ::seteuid(nobody->pw_uid) != 0) {
        reason_ = std::string("running as root and cannot act as nobody: ") + std::strerror(errno);
        ::setegid(0);
        return;
    }
    switched_ = true;
}

ScopedOrdinaryUser::~ScopedOrdinaryUser() {
    if (!switched_) return;
    // Root is still the real and saved user, so both come back.
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
}

std::string GiveToAnotherUser(const std::filesystem::path& path) {
    if (::geteuid() != 0) return "only root can give a file to another user";
    const passwd* nobody = Nobody();
    if (nobody == nullptr) return "there is no user \"nobody\" to give the file to";
    if (::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        return std::string("cannot give the file to nobody: ") + std::strerror(errno);
    }
    return {};
}

}  // namespace pixtora::testing
