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
    // The umask can only be read by setting it: one thread at a time.
    static std::mutex reading;
    std::lock_guard lock(reading);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file beside a target, of mode 0600, with a name of its own: "<target>.saving-"
// and six random characters. It is made by exclusive creation, so it is never a file or
// a link that was there before (which another copy of the program, or another user who
// may write the folder, could have put there). Removed when the object goes, unless it
// was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
        : name_(target + ".saving-XXXXXX"), fd_(::mkostemp(name_.data(), O_CLOEXEC | O_NOFOLLOW)) {}
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False when the file could not be made.
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    // Flushes the file to the disk and closes it; false when either fails.
    bool SyncAndClose() {
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return synced && closed;
    }

    // Gives the file the target's name, replacing whatever had it.
    bool RenameTo(const std::string& target) {
        renamed_ = std::rename(name_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string name_;
    int fd_;
    bool renamed_ = false;
};

}  // namespace

bool WriteFileAtomically(const std::string& linkOrFile, std::string_view bytes, mode_t mode) {
    return WriteFileAtomically(linkOrFile, [bytes](const ByteSink& sink) { return sink(bytes); }, mode);
}

bool WriteFileAtomically(const std::string& linkOrFile, const std::function<bool(const ByteSink& sink)>& produce,
                         mode_t mode) {
    const std::optional<std::string> target = LinkTarget(linkOrFile);
    if (!target || !MayReplace(*target)) return false;
    TemporaryFile temporary(*target);
    if (!temporary.isOpen()) return false;
    BufferedFile file(temporary.fd());
    return ::fchmod(temporary.fd(), ModeFor(*target, mode)) == 0 &&
           produce([&file](std::string_view piece) { return file.Write(piece); }) && file.Flush() &&
           temporary.SyncAndClose() && temporary.RenameTo(*target);
}

bool WriteNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    TemporaryFile temporary(path);
    // link, unlike rename, fails when the name is taken; the temporary name then goes.
    return temporary.isOpen() && ::fchmod(temporary.fd(), mode) == 0 && WriteAll(temporary.fd(), bytes) &&
           temporary.SyncAndClose() && ::link(temporary.name().c_str(), path.c_str()) == 0;
}

}  // namespace pixtora
