/*
 * WriteAll loops until the file takes every byte, and BufferedFile gathers small pieces into a 64
 * KiB buffer that it writes through WriteAll.
 */
#include "platform/BufferedFile.h"

#include <unistd.h>

#include <cerrno>

namespace pixtora {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked; the rest goes on the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

BufferedFile::BufferedFile(int fd) : fd_(fd) { buffer_.reserve(kSize); }

bool BufferedFile::Write(std::string_view bytes) {
    // Flushing first keeps the bytes in order when a large piece goes straight to the file.
    if (buffer_.size() + bytes.size() > kSize && !Flush()) return false;
    if (bytes.size() >= kSize) return WriteAll(fd_, bytes);
    buffer_.append(bytes);
    return true;
}

bool BufferedFile::Flush() {
    const bool ok = WriteAll(fd_, buffer_);
    buffer_.clear();
    return ok;
}

}  // namespace pixtora
