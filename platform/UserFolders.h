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

}  // namespace pixtora
