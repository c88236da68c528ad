#pragma once

#include <array>
#include <chrono>
#include <string>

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

// An FTP session with one server over one control connection, which every command and
// transfer of the session reuses. Transfers are binary and in active mode (the server
// opens the data connection). The client keeps its current folder itself: paths that
// start with "/" are absolute on the server; other paths are taken from the folder the
// server put the user in at logon. The user name and the password go to the server
// only: they are never logged and never part of an error text.
class FtpClient {
public:
    explicit FtpClient(FtpTimeouts timeouts = {});
    // Ends the connection.
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Closes an earlier connection, then connects to host:port and logs on. The current
    // folder becomes the folder the server puts the user in.
    bool Connect(const std::string& host, int port, const std::string& user,
                 const std::string& password);
    // Ends the connection; calls after it fail until the next Connect.
    void Close();
    // True between a successful Connect and the next Close or failed Connect.
    bool IsConnected() const { return handle_ != nullptr; }

    // Creates one folder; its parent must exist. False when the server refuses, also
    // when the folder exists already.
    bool CreateDirectory(const std::string& path);
    // Makes an existing folder the current one; on failure the current folder stays.
    bool SetCurrentDirectory(const std::string& path);
    // The current folder: an absolute path on the server ending in "/".
    const std::string& CurrentDirectory() const { return currentDirectory_; }
    // Stores the local file under the name in the current folder, bytes unchanged,
    // replacing a file of that name.
    bool PutFile(const std::string& localPath, const std::string& name);

    // What the last failed call tried and why it failed.
    const std::string& LastError() const { return lastError_; }

private:
    // What one request to the server does besides reaching its URL.
    struct Request;

    // Runs one request; on failure records what was tried and why.
    bool Perform(const std::string& url, const Request& request, const std::string& what);
    // Records the error text and returns false.
    bool Fail(const std::string& text);
    // The absolute form of a path, each folder once, ending in "/"; false (with the
    // error recorded) for a path that cannot be sent in a command.
    bool Resolve(const std::string& path, std::string& absolute);
    // The URL of an absolute server path, each part escaped.
    std::string UrlOf(const std::string& absolutePath) const;

    FtpTimeouts timeouts_;
    // The curl easy handle of the session; null while not connected.
    void* handle_ = nullptr;
    // "ftp://host:port/", without user name or password.
    std::string serverUrl_;
    std::string logonDirectory_;
    std::string currentDirectory_;
    std::string lastError_;
    // Filled by curl with the detail of a failed request.
    std::array<char, 256> errorBuffer_{};
};

}  // namespace pixtora
