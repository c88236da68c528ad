#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace pixtora {
namespace {

// The most symbolic links one path may pass through, as the system allows.
constexpr int kMaxLinks = 40;

constexpr std::string_view kMissing = "does not exist";

// A file descriptor, closed with the object.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The steps of a path put in front of the steps still to go, in their order; empty and
// "." steps are dropped.
void PrependSteps(std::string_view path, std::deque<std::string>& steps) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view step = path.substr(start, end - start);
        if (!step.empty() && step != ".") found.emplace_back(step);
        start = end + 1;
    }
    steps.insert(steps.begin(), found.begin(), found.end());
}

std::string ReasonOf(int error) {
    if (error == ENOENT || error == ENOTDIR) return std::string(kMissing);
    return std::string("is not readable (") + std::strerror(error) + ")";
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

ReadableFile ReadableFile::OpenChecked(std::string path, int folder, const char* name, int flags,
                                       const struct stat* checked) {
    // Opened for reading without blocking; it must be a regular file, and the file just
    // checked when there was one.
    Descriptor opened(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags));
    if (!opened) return {std::move(path), nullptr, 0, ReasonOf(errno)};
    struct stat reopened {};
    if (::fstat(opened.get(), &reopened) != 0) return {std::move(path), nullptr, 0, ReasonOf(errno)};
    if (!S_ISREG(reopened.st_mode) || (checked != nullptr && !SameFile(reopened, *checked))) {
        return {std::move(path), nullptr, 0, "is not a regular file"};
    }
    const int status = ::fcntl(opened.get(), F_GETFL);
    if (status < 0 || ::fcntl(opened.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        return {std::move(path), nullptr, 0, ReasonOf(errno)};
    }
    std::FILE* stream = ::fdopen(opened.get(), "rb");
    if (stream == nullptr) return {std::move(path), nullptr, 0, ReasonOf(errno)};
    opened.release();
    return {std::move(path), stream, static_cast<std::uint64_t>(reopened.st_size), {}};
}

ReadableFile::ReadableFile(std::string path, std::FILE* stream, std::uint64_t size, std::string refusal)
    : path_(std::move(path)), stream_(stream), size_(size), refusal_(std::move(refusal)) {}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : path_(std::move(other.path_)),
      stream_(std::exchange(other.stream_, nullptr)),
      size_(other.size_),
      refusal_(std::move(other.refusal_)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    std::swap(path_, other.path_);
    std::swap(stream_, other.stream_);
    std::swap(size_, other.size_);
    std::swap(refusal_, other.refusal_);
    return *this;
}

ReadableFile::~ReadableFile() {
    if (stream_ != nullptr) std::fclose(stream_);
}

bool ReadableFile::missing() const { return refusal_ == kMissing; }

std::optional<std::string> ReadableFile::ReadAll() const {
    if (stream_ == nullptr) return std::nullopt;
    std::string bytes;
    std::array<char, 65536> piece{};
    while (const std::size_t read = std::fread(piece.data(), 1, piece.size(), stream_)) {
        bytes.append(piece.data(), read);
    }
    if (std::ferror(stream_)) return std::nullopt;
    return bytes;
}

ReadableFile ReadableFile::OpenBelow(const std::string& folder, std::string_view name) {
    std::string path = folder + std::string(name);
    const auto refused = [&path](std::string reason) {
        return ReadableFile(std::move(path), nullptr, 0, std::move(reason));
    };

    Descriptor top(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top) return refused(ReasonOf(errno));
    // The folders from the top down to the one the next step is looked up in, each
    // held open, so that ".." goes back to where the walk came from.
    std::vector<Descriptor> folders;
    folders.push_back(std::move(top));
    std::deque<std::string> steps;
    PrependSteps(name, steps);
    int links = 0;
    while (!steps.empty()) {
        const std::string step = std::move(steps.front());
        steps.pop_front();
        if (step == "..") {
            if (folders.size() == 1) return refused("leads out of its folder");
            folders.pop_back();
            continue;
        }
        Descriptor found(::openat(folders.back().get(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat checked {};
        if (!found || ::fstat(found.get(), &checked) != 0) return refused(ReasonOf(errno));

        if (S_ISLNK(checked.st_mode)) {
            if (++links > kMaxLinks) return refused(ReasonOf(ELOOP));
            std::array<char, 4096> target{};
            const ssize_t length = ::readlinkat(found.get(), "", target.data(), target.size());
            if (length < 0) return refused(ReasonOf(errno));
            if (static_cast<std::size_t>(length) == target.size()) return refused(ReasonOf(ENAMETOOLONG));
            const std::string_view text(target.data(), static_cast<std::size_t>(length));
            // An absolute target is outside whatever it names: nothing ties it to the folder.
            if (text.empty() || text.front() == '/') return refused("leads out of its folder");
            PrependSteps(text, steps);
            continue;
        }
        if (S_ISDIR(checked.st_mode)) {
            folders.push_back(std::move(found));
            continue;
        }
        if (!steps.empty()) return refused(ReasonOf(ENOTDIR));
        if (!S_ISREG(checked.st_mode)) return refused("is not a regular file");
        // Opened again, never following a link.
        return OpenChecked(std::move(path), folders.back().get(), step.c_str(), O_NOFOLLOW, &checked);
    }
    // The steps ended on a folder.
    return refused("is not a regular file");
}

ReadableFile ReadableFile::Open(const std::string& path) {
    // Checked only once open: the program replaces its own files by renaming new ones
    // over them, and a look before the open could see another file than the open gets.
    return OpenChecked(path, AT_FDCWD, path.c_str(), 0, nullptr);
}

}  // namespace pixtora
