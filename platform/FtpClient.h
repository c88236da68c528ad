#pragma once

#include <array>
#include <chrono>
#include <string>

#include "platform/ReadableFile.h"

namespace pixtora {

// How long an FtpClient waits on the server before it gives a call up as failed, so
// that a server that stops answering makes a call fail instead of hanging it.
struct FtpTimeouts {
    // Reaching the server and logging on.
    std::chrono::seconds connect{30};
    // The server's answer to a command, and its data connection for a transfer.
    std::chrono::seconds response{30};
    // A transfer during which not one byte moves for this long.
    std::chrono::seconds stall{30};
};

// How the data connection of a transfer is opened.
enum class FtpMode {
    // The client listens and the server connects to it (EPRT, PORT).
    Active,
    // The server listens and the client connects to it (EPSV, PASV), as a server or a
    // client behind a firewall may need.
    Passive,
};

// An FTP session with one server over one control connection, which every command and
// transfer of the session reuses. Transfers are binary, in active mode unless passive
// mode is set. Every command names its path in full, so the client never changes
// folder: paths that start with "/" are absolute on the server; other paths are taken
// from the folder the server put the user in at logon. The user name and the password
// go to the server only: they are never logged and never part of an error text.
//
// A connection that times out or breaks is dropped at once: no further command goes out
// until the next Connect, so a server that stopped answering costs one time-out.
class FtpClient {
public:
    explicit FtpClient(FtpTimeouts timeouts = {});
    // Ends the connection.
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Closes an earlier connection, then connects to host:port and logs on.
    bool Connect(const std::string& host, int port, const std::string& user,
                 const std::string& password);
    // Ends the connection; calls after it fail until the next Connect.
    void Close();
    // True from a successful Connect until the next Close, a failed Connect, or the
    // loss of the connection.
    bool IsConnected() const { return handle_ != nullptr; }
    // Sets the mode of the transfers from now on, over later connections too.
    void SetMode(FtpMode mode);
    // The mode of the transfers; Active until SetMode.
    FtpMode Mode() const { return mode_; }

    // Creates one folder with one command; its parent must exist. False when the server
    // refuses, also when the folder exists already.
    bool CreateDirectory(const std::string& path);
    // Stores the open local file, from its start, at the server path with one command,
    // bytes unchanged, replacing a file of that name. The folder must exist.
    bool PutFile(const ReadableFile& file, const std::string& remotePath);

    // What the last failed call tried and why it failed.
    const std::string& LastError() const { return lastError_; }
    // Why the last failed call failed, in the words of the server (its answer, as
    // "553 Could not create file.") or of the network ("connection timed out",
    // "connection refused", "host not found").
    const std::string& LastReason() const { return lastReason_; }
    // True when the last failed call failed because the data connection of its transfer
    // could not be opened in the mode in use: the server refused the mode, could not
    // connect, or could not be connected to.
    bool LastFailureWasDataConnection() const { return lastFailureWasDataConnection_; }

private:
    // What one request to the server does besides reaching its URL.
    struct Request;

    // Runs one request; on failure records what was tried and why, and drops a
    // connection that timed out or broke.
    bool Perform(const std::string& url, const Request& request, const std::string& what);
    // Records what was tried and why it failed, and returns false.
    bool Fail(const std::string& what, const std::string& reason);
    // Whether a request failed with the result because its data connection could not be
    // opened.
    bool IsDataConnectionFailure(int result) const;
    // Gives the handle the mode of the transfers.
    void ApplyMode();
    // The reason of a failed request: the server's last answer when it refused, else
    // the network's failure.
    std::string ReasonOf(int result) const;
    // The absolute form of a path, each part once and without a trailing "/"; false
    // (with the error recorded) for a path that cannot be sent in a command.
    bool Resolve(const std::string& path, std::string& absolute);
    // The URL of an absolute server path, each part escaped.
    std::string UrlOf(const std::string& absolutePath) const;
    // Keeps the last line of each answer of the server.
    static size_t KeepAnswer(char* data, size_t size, size_t count, void* client);

    FtpTimeouts timeouts_;
    FtpMode mode_ = FtpMode::Active;
    // The curl easy handle of the session; null while not connected.
    void* handle_ = nullptr;
    // "ftp://host:port/", without user name or password.
    std::string serverUrl_;
    std::string logonDirectory_;
    // The last answer of the server during the current request, without its line end.
    std::string lastAnswer_;
    std::string lastError_;
    std::string lastReason_;
    bool lastFailureWasDataConnection_ = false;
    // Filled by curl with the detail of a failed request.
    std::array<char, 256> errorBuffer_{};
};

}  // namespace pixtora
