#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixtora {

// Reads a path that names a file or folder below a top folder (a theme's file below
// the theme folder, a remote path below the server directory), as themes written on
// any system give them: "\" and "/" both separate folders, a leading separator starts
// at the top folder itself, empty and "." steps are dropped and ".." goes back one
// folder. Gives the path with "/" separators and no leading one, ending in "/" when the
// text does; nothing when a ".." step would leave the top folder.
std::optional<std::string> PathBelowTop(std::string_view path);

}  // namespace pixtora
