#include "site/PageWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace pixtora {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes the text with each line feed as carriage return and line feed, in one pass
// through a buffer; returns the number of bytes written, or nothing on failure.
std::optional<std::size_t> WriteWithCrLf(int fd, std::string_view text) {
    char buffer[1 << 16];
    std::size_t used = 0;
    std::size_t total = 0;
    const auto put = [&](std::string_view bytes) {
        if (used + bytes.size() > sizeof buffer) {
            if (!WriteAll(fd, {buffer, used})) return false;
            used = 0;
        }
        total += bytes.size();
        if (bytes.size() > sizeof buffer) return WriteAll(fd, bytes);
        std::memcpy(buffer + used, bytes.data(), bytes.size());
        used += bytes.size();
        return true;
    };
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        if (!put(text.substr(0, lineEnd))) return std::nullopt;
        if (lineEnd == text.size()) break;
        if (!put("\r\n")) return std::nullopt;
        text.remove_prefix(lineEnd + 1);
    }
    if (!WriteAll(fd, {buffer, used})) return std::nullopt;
    return total;
}

}  // namespace

void WritePageFile(const std::string& path, std::string_view text) {
    // The page is written over the old one and then cut to its length, not truncated
    // first: ext4 writes a file that was truncated to nothing out to the disk when it is
    // closed, which would make every publish wait for the disk once per page.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    const std::optional<std::size_t> length = fd >= 0 ? WriteWithCrLf(fd, text) : std::nullopt;
    bool written = length && ::ftruncate(fd, static_cast<off_t>(*length)) == 0;
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace pixtora
