/*
 * Uploads files over one FTP connection and keeps a map of the folders known to exist on it, so
 * folders are created only when a store needs them. Connect resets the failure reasons and the
 * map, logs on, and tries to create the server directory. PutFile checks the item locally and
 * builds the chain of folders down to the file. Store then decides whether to create missing
 * folders before or after a first send. Send switches from active to passive mode once, when a
 * data connection fails.
 */
#include "publish/FtpUploader.h"

#include <filesystem>
#include <system_error>

#include "platform/PathBelowTop.h"

namespace pixtora {

FtpUploader::FtpUploader(Settings* settings, FtpTimeouts timeouts, LogLine log)
    : client(timeouts), settings(settings), log(std::move(log)) {}

int FtpUploader::Connect() {
    refusal.clear();
    bothModesFailure.clear();
    client.Close();
    knownFolders.clear();
    if (!client.Connect(settings->FtpName, settings->FtpPort, settings->FtpUser,
                        settings->FtpPassword)) {
        connected = 0;
        return 0;
    }
    // An existing FtpDir makes the creation fail; files then simply go into it.
    const std::string serverDir = ServerDirectory();
    // With FtpDir empty, no MKD is sent and the root is recorded as existing but not made here.
    // Store therefore tries a send before making any folder below it.
    const bool made = !serverDir.empty() && client.CreateDirectory(serverDir);
    knownFolders[serverDir] = made;
    connected = 1;
    return 1;
}

int FtpUploader::PutFile(UploadItem item) {
    refusal.clear();
    bothModesFailure.clear();
    // connected covers a Connect that never happened or failed; IsConnected covers a connection
    // dropped since.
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
    // The length 3 keeps the null character in the set; a plain C string would end at it.
    if (path->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        refusal = "The path holds a line break or a null character.";
        return 0;
    }
    // This is a text prefix check. The remainder after localFolder is the path that OpenBelow
    // opens inside that folder.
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
    const std::string serverDir = ServerDirectory();
    std::vector<std::string> levels = {serverDir};
    // For serverDir "site/" and path "img/big/a.jpg", the levels are "site/", "site/img/" and
    // "site/img/big/", and the target is "site/img/big/a.jpg".
    for (std::size_t slash = path->find('/'); slash != std::string::npos; slash = path->find('/', slash + 1)) {
        levels.push_back(serverDir + path->substr(0, slash + 1));
    }
    if (!Store(file, levels, serverDir + *path)) return 0;

    // After a successful store every level exists. try_emplace keeps a true mark that is already
    // there.
    for (const std::string& level : levels) knownFolders.try_emplace(level, false);
    if (item.deleteAfterUpload == 1) {
        std::error_code ignored;
        // A failed deletion is ignored; the item still counts as stored.
        std::filesystem::remove(item.localPath, ignored);
    }
    return 1;
}

std::string FtpUploader::FailureReason() const {
    if (!refusal.empty()) return refusal;
    if (!bothModesFailure.empty()) return bothModesFailure;
    return client.LastReason();
}

std::string FtpUploader::ServerDirectory() const {
    std::string folder = settings->FtpDir;
    EndWithSlash(folder);
    return folder;
}

bool FtpUploader::Store(const ReadableFile& file, const std::vector<std::string>& levels,
                        const std::string& target) {
    // Find the deepest level in the map. With only "site/" known and marked true, known is 0 and
    // missing is true. The two missing levels are then made before the one send.
    std::size_t known = levels.size() - 1;
    while (known > 0 && !knownFolders.contains(levels[known])) --known;
    const auto deepest = knownFolders.find(levels[known]);
    const bool missing = known + 1 < levels.size();
    if (missing && deepest != knownFolders.end() && deepest->second) {
        // Below a folder this connection made, nothing exists that it did not make.
        return MakeFolders(levels, known + 1) && Send(file, target);
    }
    // Either no level is missing, or the deepest known folder was not made here, so the missing
    // levels may already exist. One send is tried first.
    if (Send(file, target)) return true;
    // Without a data connection in either mode no store can work, wherever it goes.
    if (!missing || !client.IsConnected() || client.LastFailureWasDataConnection()) return false;
    return MakeFolders(levels, known + 1) && Send(file, target);
}

bool FtpUploader::Send(const ReadableFile& file, const std::string& target) {
    if (client.PutFile(file, target)) return true;
    // Only a data-connection failure leads to a switch of mode; any other failure ends the store.
    if (!client.LastFailureWasDataConnection()) return false;
    if (client.Mode() == FtpMode::Passive) {
        bothModesFailure = "No data connection in active mode (" + activeModeFailure + ") or in passive mode (" +
                           client.LastReason() + ")";
        return false;
    }
    activeModeFailure = client.LastReason();
    // The client stays in passive mode from now on. The recursion therefore runs at most once, and
    // ends in the passive-mode branch above if it fails again.
    client.SetMode(FtpMode::Passive);
    if (log) log("No data connection in active mode (" + activeModeFailure + "): using passive mode from now on.");
    return client.IsConnected() && Send(file, target);
}

bool FtpUploader::MakeFolders(const std::vector<std::string>& levels, std::size_t from) {
    for (std::size_t i = from; i < levels.size(); ++i) {
        // A refused MKD is ignored while the connection stands: the level may already exist, and
        // the following send decides.
        if (client.CreateDirectory(levels[i])) {
            knownFolders[levels[i]] = true;
        } else if (!client.IsConnected()) {
            return false;
        }
    }
    return true;
}

}  // namespace pixtora
