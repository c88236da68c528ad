#pragma once

#include <filesystem>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// Gives the current user fresh configuration and cache folders for the life of the
// object: XDG_CONFIG_HOME and XDG_CACHE_HOME name folders inside a temporary folder,
// which are not made yet.
class TempUserFolders {
public:
    TempUserFolders();

    // The temporary folder that holds both.
    const std::filesystem::path& root() const { return root_.path(); }
    // $XDG_CONFIG_HOME and $XDG_CACHE_HOME.
    std::filesystem::path config() const { return root() / "config"; }
    std::filesystem::path cache() const { return root() / "cache"; }
    // The folder and the file of the program's registry key.
    std::filesystem::path keyFolder() const { return config() / "Brambleway" / "Pixtora"; }
    std::filesystem::path keyFile() const { return keyFolder() / "registry.xml"; }

private:
    TempDir root_;
    ScopedEnvironment config_;
    ScopedEnvironment cache_;
};

// The permission bits of a file or folder, e.g. 0600.
unsigned ModeOf(const std::filesystem::path& path);

}  // namespace pixtora::testing
