#pragma once

#include <optional>
#include <string>

#include "platform/FtpClient.h"
#include "publish/Uploader.h"
#include "store/Settings.h"

namespace pixtora {

// Uploads to the FTP server the settings name (FtpName, FtpPort, FtpUser, FtpPassword),
// below the server directory FtpDir. It remembers the folder the connection is in, so
// consecutive files of one folder need no folder change, and it creates the folders
// that are missing.
class FtpUploader : public Uploader {
public:
    // Keeps the settings, which must outlive the uploader; not connected yet. The
    // time-outs bound every wait on the server.
    explicit FtpUploader(Settings* settings, FtpTimeouts timeouts = {});

    // Stores the file under its remote path below FtpDir, entering (and when needed
    // creating) its folder first; deletes the local file afterwards when the item asks
    // for it. A remote path that would leave FtpDir is refused. Returns 1 when the file
    // was stored, 0 otherwise.
    int PutFile(UploadItem item) override;
    // Closes an earlier connection, connects and logs on, then creates and enters
    // FtpDir (whether that works or not). Returns 1 when logged on, 0 otherwise.
    int Connect() override;
    // Ends the connection.
    ~FtpUploader() override = default;

    // 1 after a successful Connect, 0 before the first one and after a failed one.
    int connected = 0;
    // The folder, relative to FtpDir and ending in "/", that the connection was last
    // moved into; empty means FtpDir itself. Absent while the connection is in no known
    // folder: FtpDir could not be entered, or a folder change failed half-way.
    std::optional<std::string> currentDir;

private:
    // Creates and enters every folder of the absolute path from the server's root
    // down; true when the path itself could be entered.
    bool CreateRemoteDirectories(const std::string& path);

    // The connection; closed until Connect.
    FtpClient client;
    // Not owned.
    Settings* settings;
};

}  // namespace pixtora
