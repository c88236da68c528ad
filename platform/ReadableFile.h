#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace pixtora {

// A regular file below a folder, opened for reading, or the reason it was not opened.
// This is the one way to read a file that a theme or a log names: the theme's files,
// theme.xml and stylesheets below the theme folder, the log's images below the database
// folder. The file is closed with the object.
class ReadableFile {
public:
    // Opens folder + name, where name is a path below the folder ("/" separates its
    // folders; leading, empty and "." steps are dropped). Every step is resolved inside
    // the folder, symbolic links included: a ".." above the folder, a link to an
    // absolute path or one that leads above the folder is refused, and so is anything
    // but a regular file (a folder, a FIFO, a device), which is never opened for
    // reading, so nothing blocks. The folder itself is taken as given. What was checked
    // is what is opened: each step is opened relative to the folder it was found in,
    // without following links, and the open file is checked again.
    static ReadableFile OpenBelow(const std::string& folder, std::string_view name);

    // Opens the file at path the way the program opens its own files (its log, its
    // settings) and the photos it imports, which lie where the user put them: symbolic
    // links are followed wherever they lead. The open never waits (on a FIFO, say), and anything but a regular file
    // is refused as above before a byte is read.
    static ReadableFile Open(const std::string& path);

    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    // True when the file is open.
    explicit operator bool() const { return stream_ != nullptr; }
    // folder + name, as given.
    const std::string& path() const { return path_; }
    // Why the file was not opened, to follow "it": "does not exist", "leads out of its
    // folder", "is not a regular file" or "is not readable (<the system's reason>)".
    // Empty when it is open.
    const std::string& refusal() const { return refusal_; }
    // True when nothing is at the path: the file, or a folder on the way to it, does not
    // exist.
    bool missing() const;
    // The refusal as a line for the user: "Cannot read <path>: it <refusal>."
    std::string refusalLine() const { return "Cannot read " + path_ + ": it " + refusal_ + "."; }
    // The open file; null when it was not opened.
    std::FILE* stream() const { return stream_; }
    // The file's size in bytes when it was opened.
    std::uint64_t size() const { return size_; }
    // The bytes from where the stream stands to the end of the file; no value when the
    // file is not open or cannot be read to its end.
    std::optional<std::string> ReadAll() const;

private:
    ReadableFile(std::string path, std::FILE* stream, std::uint64_t size, std::string refusal);

    // Opens name in the folder (a descriptor, or AT_FDCWD) for reading, with the extra
    // open flags: what is opened must be a regular file, and the file checked before
    // when one was.
    static ReadableFile OpenChecked(std::string path, int folder, const char* name, int flags,
                                    const struct stat* checked);

    std::string path_;
    std::FILE* stream_ = nullptr;
    std::uint64_t size_ = 0;
    std::string refusal_;
};

}  // namespace pixtora
