#include "import/EntryFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace pixtora {

EntryFiles::EntryFiles(const std::string& folder) {
    // The levels from the whole folder up to the first that is there, so that the
    // deepest is removed first.
    std::string level = folder.substr(0, folder.find_last_not_of('/') + 1);
    while (!level.empty()) {
        struct stat about {};
        if (::lstat(level.c_str(), &about) == 0) break;
        newFolders_.push_back(level);
        const std::size_t slash = level.find_last_of('/');
        if (slash == std::string::npos || slash == 0) break;
        level.erase(slash);
    }
}

bool EntryFiles::Write(const std::string& path, std::string_view bytes) {
    if (!WriteFileAtomically(path, bytes)) return false;
    written_.push_back(path);
    return true;
}

void EntryFiles::Remove() {
    for (const std::string& file : written_) ::unlink(file.c_str());
    for (const std::string& folder : newFolders_) ::rmdir(folder.c_str());
    written_.clear();
    newFolders_.clear();
}

}  // namespace pixtora
