#include "site/PageWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/BufferedFile.h"

namespace pixtora {
namespace {

// Writes the text with each line feed as carriage return and line feed, in one pass
// through a buffer; returns the number of bytes written, or nothing on failure.
std::optional<std::size_t> WriteWithCrLf(int fd, std::string_view text) {
    BufferedFile file(fd);
    std::size_t total = 0;
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        if (!file.Write(text.substr(0, lineEnd))) return std::nullopt;
        total += lineEnd;
        if (lineEnd == text.size()) break;
        if (!file.Write("\r\n")) return std::nullopt;
        total += 2;
        text.remove_prefix(lineEnd + 1);
    }
    if (!file.Flush()) return std::nullopt;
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
