#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixtora {
namespace {

std::string WithTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != "/") folder += '/';
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // No usable HOME: ask the user database, as the login would.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/";
}

// The folder a base-directory variable names, or the home folder followed by fallback.
// Relative values are invalid for these variables and are ignored.
std::string BaseFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return WithTrailingSlash(value);
    }
    return WithTrailingSlash(HomeFolder()) + fallback;
}

}  // namespace

std::string UserConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config/"); }

std::string UserCacheFolder() { return BaseFolder("XDG_CACHE_HOME", ".cache/"); }

std::string UserOutputFolder() { return UserCacheFolder() + "pixtora/"; }

bool MakePrivateFolders(const std::string& folder) {
    struct stat info {};
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos || slash + 1 >= folder.size()) break;
    }
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

OwnFolder PrepareOwnFolder(const std::string& folder, bool create) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create && MakePrivateFolders(folder)) {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) return OwnFolder::Missing;
    // The checks and the change are made on the folder opened, which cannot be swapped.
    struct stat info {};
    OwnFolder state = OwnFolder::Missing;
    if (::fstat(fd, &info) == 0) {
        state = info.st_uid == ::geteuid() ? OwnFolder::Usable : OwnFolder::Foreign;
        // Where the file system keeps no rights, the folder is used as it is.
        if (state == OwnFolder::Usable && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
    }
    ::close(fd);
    return state;
}

}  // namespace pixtora
