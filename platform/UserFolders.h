#pragma once

#include <string>

namespace pixtora {

// The current user's configuration folder, ending in "/": $XDG_CONFIG_HOME, or
// ~/.config when the variable is unset, empty or not an absolute path.
std::string UserConfigFolder();

// The current user's cache folder, ending in "/": $XDG_CACHE_HOME, or ~/.cache when the
// variable is unset, empty or not an absolute path.
std::string UserCacheFolder();

// The folder, private to the user, into which the site's pages are rendered before
// upload: UserCacheFolder() + "pixtora/". It is not created here.
std::string UserOutputFolder();

// Makes the folder and its missing parents, each new one with mode 0700; true when the
// folder exists afterwards.
bool MakePrivateFolders(const std::string& folder);

// Whether a folder of the program's own may be used.
enum class OwnFolder {
    // The user's, private to the user: its files may be read and written.
    Usable,
    // Not there (and not made), or no folder.
    Missing,
    // Another user's: nothing may be read from it or written into it.
    Foreign,
};

// Readies a folder of the program's own before anything in it is used. A missing one is
// made when create allows (see MakePrivateFolders); an existing one of the user's loses
// whatever rights its group and others had to it; another user's is left as it is. The
// folders above it are left as they are.
OwnFolder PrepareOwnFolder(const std::string& folder, bool create);

}  // namespace pixtora
