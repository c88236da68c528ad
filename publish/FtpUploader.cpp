#include "publish/FtpUploader.h"

#include <filesystem>
#include <system_error>

#include "platform/PathBelowTop.h"

namespace pixtora {

FtpUploader::FtpUploader(Settings* settings, FtpTimeouts timeouts)
    : client(timeouts), settings(settings) {}

int FtpUploader::Connect() {
    refusal.clear();
    client.Close();
    knownFolders.clear();
    if (!client.Connect(settings->FtpName, settings->FtpPort, settings->FtpUser,
                        settings->FtpPassword)) {
        connected = 0;
        return 0;
    }
    // An existing FtpDir makes the creation fail; files then simply go into it.
    const bool made = !settings->FtpDir.empty() && client.CreateDirectory(settings->FtpDir);
    knownFolders[settings->FtpDir] = made;
    connected = 1;
    return 1;
}

int FtpUploader::PutFile(UploadItem item) {
    refusal.clear();
    if (connected != 1 || !client.IsConnected()) return 0;
    // Whatever made the item, nothing is stored outside FtpDir.
    const std::optional<std::string> path = PathBelowTop(item.remotePath);
    if (!path) {
        refusal = "The path leads out of the server directory.";
        return 0;
    }
    if (path->empty() || path->back() == '/') {
        refusal = "The path names no file.";
        return 0;
    }
    if (path->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        refusal = "The path holds a line break or a null character.";
        return 0;
    }
    if (!item.localPath.starts_with(item.localFolder)) {
        refusal = "Cannot read " + item.localPath + ": it is not in " + item.localFolder + ".";
        return 0;
    }
    const ReadableFile file =
        ReadableFile::OpenBelow(item.localFolder, std::string_view(item.localPath).substr(item.localFolder.size()));
    if (!file) {
        refusal = file.refusalLine();
        return 0;
    }
    // FtpDir and each folder below it down to the file's.
    std::vector<std::string> levels = {settings->FtpDir};
    for (std::size_t slash = path->find('/'); slash != std::string::npos; slash = path->find('/', slash + 1)) {
        levels.push_back(settings->FtpDir + path->substr(0, slash + 1));
    }
    if (!Store(file, levels, settings->FtpDir + *path)) return 0;

    for (const std::string& level : levels) knownFolders.try_emplace(level, false);
    if (item.deleteAfterUpload == 1) {
        std::error_code ignored;
        std::filesystem::remove(item.localPath, ignored);
    }
    return 1;
}

bool FtpUploader::Store(const ReadableFile& file, const std::vector<std::string>& levels,
                        const std::string& target) {
    std::size_t known = levels.size() - 1;
    while (known > 0 && !knownFolders.contains(levels[known])) --known;
    const auto deepest = knownFolders.find(levels[known]);
    const bool missing = known + 1 < levels.size();
    if (missing && deepest != knownFolders.end() && deepest->second) {
        // Below a folder this connection made, nothing exists that it did not make.
        return MakeFolders(levels, known + 1) && client.PutFile(file, target);
    }
    if (client.PutFile(file, target)) return true;
    if (!missing || !client.IsConnected()) return false;
    return MakeFolders(levels, known + 1) && client.PutFile(file, target);
}

bool FtpUploader::MakeFolders(const std::vector<std::string>& levels, std::size_t from) {
    for (std::size_t i = from; i < levels.size(); ++i) {
        if (client.CreateDirectory(levels[i])) {
            knownFolders[levels[i]] = true;
        } else if (!client.IsConnected()) {
            return false;
        }
    }
    return true;
}

}  // namespace pixtora
