#pragma once

#include <filesystem>
#include <string>

namespace pixtora::bench {

// A fresh folder of its own under the temporary folder, removed with everything in it
// when the object goes, so no run reuses or leaves another run's files.
class ScratchFolder {
public:
    // Makes the folder; throws std::runtime_error when it cannot.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder.
    const std::filesystem::path& path() const { return path_; }
    // The path of a file or folder in it.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace pixtora::bench
