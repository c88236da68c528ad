#include "platform/AtomicFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BufferedFile.h"

namespace pixtora {
namespace {

// More links in a row than this are taken for a circle.
constexpr int kMaxLinksFollowed = 40;

// The file that path finally names: symbolic links are followed one by one, a relative
// link read from its own folder, so that a save replaces the file they lead to and the
// links stay. No value for links that lead in a circle or cannot be read.
std::optional<std::string> LinkTarget(std::string path) {
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return std::nullopt;
        path = (std::filesystem::path(path).parent_path() / target).string();
    }
    return std::nullopt;
}

// False when the file exists and the user may not write it: replacing it by renaming
// would get round its permissions.
bool MayReplace(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

mode_t ModeFor(const std::string& path, mode_t requested) {
    if (requested != 0) return requested;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomically(const std::string& linkOrFile, std::string_view bytes, mode_t mode) {
    return WriteFileAtomically(linkOrFile, [bytes](const ByteSink& sink) { return sink(bytes); }, mode);
}

bool WriteFileAtomically(const std::string& linkOrFile, const std::function<bool(const ByteSink& sink)>& produce,
                         mode_t mode) {
    // One writer at a time: the temporary name is fixed, and the publish worker and the
    // user-interface thread may both save.
    static std::mutex writing;
    std::lock_guard lock(writing);

    const std::optional<std::string> target = LinkTarget(linkOrFile);
    if (!target || !MayReplace(*target)) return false;
    const std::string& path = *target;
    const std::string temporary = path + ".saving";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = false;
    try {
        BufferedFile file(fd);
        ok = ::fchmod(fd, ModeFor(path, mode)) == 0 &&
             produce([&file](std::string_view piece) { return file.Write(piece); }) && file.Flush() &&
             ::fsync(fd) == 0;
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    std::string temporary = path + ".new-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // link, unlike rename, fails when the name is taken.
    if (ok) ok = ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    return ok;
}

}  // namespace pixtora
