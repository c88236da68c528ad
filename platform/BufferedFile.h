#pragma once

#include <string>
#include <string_view>

namespace pixtora {

// Writes all the bytes to the open file, going on after interrupted writes; false when
// the file refuses some.
bool WriteAll(int fd, std::string_view bytes);

// Gathers the pieces written to an open file into writes of a useful size. Whatever is
// still gathered when it is destroyed is dropped: Flush ends the writing.
class BufferedFile {
public:
    explicit BufferedFile(int fd);

    // False when the file refused bytes.
    bool Write(std::string_view bytes);
    // Writes what is gathered; false when the file refused it.
    bool Flush();

private:
    static constexpr std::size_t kSize = 1 << 16;
    int fd_;
    std::string buffer_;
};

}  // namespace pixtora
