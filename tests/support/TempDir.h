#pragma once

#include <filesystem>
#include <string>

namespace pixtora::testing {

// A fresh folder under the system's temporary folder, removed with its content when
// the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's path followed by "/", ready for plain joining.
    std::string folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// The whole content of a file, or the empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes a file, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace pixtora::testing
