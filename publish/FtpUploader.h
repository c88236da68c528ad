#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FtpClient.h"
#include "publish/Uploader.h"
#include "store/Settings.h"

namespace pixtora {

// Uploads to the FTP server the settings name (FtpName, FtpPort, FtpUser, FtpPassword),
// below the server directory FtpDir. Each file goes out with one command naming its
// full path, so the connection never changes folder. The uploader remembers the
// folders it made or stored into on the connection and sends each folder command
// once: a missing folder costs one MKD per level that is missing.
//
// Files go in active mode first. When the server will not or cannot open a data
// connection in active mode, the uploader says so in one log line and sends in passive
// mode from then on, over reconnects too; a file that got no data connection in
// active mode is tried again at once in passive mode while the connection stands.
class FtpUploader : public Uploader {
public:
    // Takes one line for the publish log.
    using LogLine = std::function<void(const std::string& line)>;

    // Keeps the settings, which must outlive the uploader; not connected yet. The
    // time-outs bound every wait on the server; the change to passive mode is logged
    // through log.
    explicit FtpUploader(Settings* settings, FtpTimeouts timeouts = {}, LogLine log = {});

    // Stores the file under its remote path below FtpDir, creating its missing folders;
    // deletes the local file afterwards when the item asks for it. Refused without
    // asking the server: a remote path that would leave FtpDir or holds a line break,
    // and a local file that is not a regular file inside the item's local folder (links
    // included) or cannot be read. Returns 1 when the file was stored, 0 otherwise, and
    // 0 at once while the connection is lost.
    int PutFile(UploadItem item) override;
    // Closes an earlier connection, connects and logs on, then creates FtpDir (whether
    // that works or not). Returns 1 when logged on, 0 otherwise.
    int Connect() override;
    // The uploader's own refusal, or the server's answer or the network's failure,
    // behind the last failed call; for a file that got a data connection in neither
    // mode, both modes' reasons.
    std::string FailureReason() const override;
    bool Refused() const override { return !refusal.empty(); }
    // Ends the connection.
    ~FtpUploader() override = default;

    // 1 after a successful Connect, 0 before the first one and after a failed one.
    int connected = 0;

private:
    // FtpDir ending in "/", whether it was stored with it or not, so that remote paths
    // join to it as folder + name; empty when FtpDir is.
    std::string ServerDirectory() const;
    // Stores the local file at target in a folder that exists, in passive mode again at
    // once when active mode gets no data connection.
    bool Send(const ReadableFile& file, const std::string& target);
    // Stores the local file at target in the folder levels[back], whose parents are
    // the levels before it (levels[0] is FtpDir): when the folder is not known to
    // exist, its missing levels are made first, or after a first try when they may
    // exist already.
    bool Store(const ReadableFile& file, const std::vector<std::string>& levels, const std::string& target);
    // Creates the levels from the index on, top down; false when the connection is
    // lost meanwhile. A level the server refuses may exist: the store then shows.
    bool MakeFolders(const std::vector<std::string>& levels, std::size_t from);

    // The connection; closed until Connect.
    FtpClient client;
    // Not owned.
    Settings* settings;
    LogLine log;
    // Why the last call refused its item without asking the server; empty otherwise.
    std::string refusal;
    // Why the last call got a data connection in neither mode, with both modes'
    // reasons; empty otherwise.
    std::string bothModesFailure;
    // Why active mode got no data connection; empty while active mode is used.
    std::string activeModeFailure;
    // The folders known to exist on this connection (FtpDir + folder part, ending in
    // "/"), each with whether this connection made it, which means that the folders
    // below it are only those it made since. Forgotten on every Connect.
    std::map<std::string, bool> knownFolders;
};

}  // namespace pixtora
