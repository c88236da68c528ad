#include "store/Settings.h"

#include <cstdlib>

namespace pixtora {

namespace {

// The user's private cache folder, where pages are rendered before upload.
std::string DefaultOutputDirPath() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/pixtora/";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/pixtora/";
}

}  // namespace

Settings::Settings() : OutputDirPath(DefaultOutputDirPath()) {}

}  // namespace pixtora
