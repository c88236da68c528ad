#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/BufferedFile.h"

namespace pixtora {
namespace {

// More links in a row than this are taken for a circle.
constexpr int kMaxLinksFollowed = 40;

// What a temporary file's name adds to the target's before its random characters.
constexpr std::string_view kTemporarySuffix = ".saving-";
constexpr std::size_t kRandomCharacters = 6;

// How long a temporary file must have gone unwritten before a later save takes it for
// one that a killed save left. A save under way writes its file in one go, within
// seconds even for a large log, and then renames it; an hour leaves room for a slow
// disk, a program stopped or a computer put to sleep in the middle of a save, and for
// the clock of a network folder that differs from this computer's.
constexpr std::chrono::seconds kAbandonedAfter = std::chrono::hours(1);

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

// The longest name the folder takes.
std::size_t LongestName(const std::string& folder) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// The name of a temporary file beside the target, less its six random characters: the
// target's name and ".saving-", the name cut short as far as it must be to leave the six
// characters room, on a character's edge. So every name the folder takes can be saved,
// and what a save left is known by its name.
std::string TemporaryPrefix(const std::string& folder, const std::string& name) {
    const std::size_t longest = LongestName(folder);
    std::size_t kept = std::min(name.size(), longest > kTemporarySuffix.size() + kRandomCharacters
                                                 ? longest - kTemporarySuffix.size() - kRandomCharacters
                                                 : 0);
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
    return name.substr(0, kept) + std::string(kTemporarySuffix);
}

// The characters the system draws the random part of a temporary name from.
bool IsRandomCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Removes the temporary files that saves of the target left in its folder when they were
// killed, once they are old enough to belong to no save under way (see
// kAbandonedAfter). Only a regular file of the user's under a name a save of this target
// gives is ever removed: never a link, a folder or another user's file.
void RemoveAbandonedTemporaryFiles(const std::string& folder, const std::string& prefix) {
    const std::string opened = folder.empty() ? "." : folder;
    DIR* listing = ::opendir(opened.c_str());
    if (listing == nullptr) return;
    const std::time_t abandonedBefore = std::time(nullptr) - kAbandonedAfter.count();
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomCharacters || !name.starts_with(prefix) ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsRandomCharacter)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && info.st_mtime < abandonedBefore) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// A new file beside a target, of mode 0600, with a name of its own (see
// TemporaryPrefix) ending in six random characters. It is made by exclusive creation,
// so it is never a file or a link that was there before (which another copy of the
// program, or another user who may write the folder, could have put there). Removed
// when the object goes, unless it was renamed. What earlier saves of the target left
// when they were killed goes first.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        const std::string prefix = TemporaryPrefix(folder, target.substr(folder.size()));
        RemoveAbandonedTemporaryFiles(folder, prefix);
        name_ = folder + prefix + std::string(kRandomCharacters, 'X');
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC | O_NOFOLLOW);
        made_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (made_ && !renamed_) ::unlink(name_.c_str());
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
    int fd_ = -1;
    // Whether the file was made: a name that was not made is none of ours to remove.
    bool made_ = false;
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

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    // A file system that cannot rename without replacing: link, which never replaces
    // either, and then unlink.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace pixtora
