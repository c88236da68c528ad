#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixtora {

// The files an import writes for its entry and the folders it makes for them, so that
// a failing import leaves none of them behind.
class EntryFiles {
public:
    // Notes which levels of the folder (ending in "/") are not there yet: making the
    // folder is left to the importer.
    explicit EntryFiles(const std::string& folder);

    // Writes the file as a whole (or not at all) and remembers it; false when it cannot
    // be written.
    bool Write(const std::string& path, std::string_view bytes);

    // Removes the files written and those of the folder levels noted that are empty.
    void Remove();

private:
    std::vector<std::string> newFolders_;
    std::vector<std::string> written_;
};

}  // namespace pixtora
