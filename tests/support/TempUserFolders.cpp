/*
 * Sets the XDG configuration and cache variables to folders inside a temporary folder, and reads
 * permission bits.
 */
#include "tests/support/TempUserFolders.h"

#include <sys/stat.h>

namespace pixtora::testing {

// This works because root_ is declared, and so built, before config_ and cache_.
TempUserFolders::TempUserFolders()
    : config_("XDG_CONFIG_HOME", (root_.path() / "config").string()),
      cache_("XDG_CACHE_HOME", (root_.path() / "cache").string()) {}

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace pixtora::testing
