#include "publish/FtpUploader.h"

#include <filesystem>
#include <system_error>

#include "platform/PathBelowTop.h"

namespace pixtora {

FtpUploader::FtpUploader(Settings* settings, FtpTimeouts timeouts)
    : currentDir(""), client(timeouts), settings(settings) {}

int FtpUploader::Connect() {
    client.Close();
    if (!client.Connect(settings->FtpName, settings->FtpPort, settings->FtpUser,
                        settings->FtpPassword)) {
        connected = 0;
        return 0;
    }
    // An existing FtpDir makes the creation fail; it is then simply entered.
    client.CreateDirectory(settings->FtpDir);
    const bool entered = client.SetCurrentDirectory(settings->FtpDir);
    // Files of the top folder are stored without a folder change, so they may only go
    // out once the connection is known to be in FtpDir.
    currentDir = entered ? std::optional<std::string>("") : std::nullopt;
    connected = 1;
    return 1;
}

int FtpUploader::PutFile(UploadItem item) {
    if (connected != 1) return 0;
    // Whatever made the item, nothing is stored outside FtpDir.
    const std::optional<std::string> remotePath = PathBelowTop(item.remotePath);
    if (!remotePath) return 0;
    const std::string& path = *remotePath;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    if (currentDir != folder) {
        currentDir.reset();
        const std::string target = settings->FtpDir + folder;
        if (!client.SetCurrentDirectory(target) && !CreateRemoteDirectories(target)) return 0;
        currentDir = folder;
    }
    if (!client.PutFile(item.localPath, name)) return 0;
    if (item.deleteAfterUpload == 1) {
        std::error_code ignored;
        std::filesystem::remove(item.localPath, ignored);
    }
    return 1;
}

bool FtpUploader::CreateRemoteDirectories(const std::string& path) {
    // Each prefix starts at the root, so the folders are made from the top down
    // whatever folder the connection is in; a folder that exists is simply entered.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string prefix = path.substr(0, i);
        client.CreateDirectory(prefix);
        client.SetCurrentDirectory(prefix);
    }
    client.CreateDirectory(path);
    return client.SetCurrentDirectory(path);
}

}  // namespace pixtora
