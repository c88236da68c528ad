#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FtpClient.h"
#include "store/Settings.h"
#include "tests/support/HeldPort.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// Time-outs generous for loopback, so that only tests of the time-outs reach them.
inline constexpr FtpTimeouts kLoopbackTimeouts{std::chrono::seconds(20), std::chrono::seconds(20),
                                               std::chrono::seconds(20)};

// A real FTP server on 127.0.0.1 for the tests: Debian's pyftpdlib, run with
// /usr/bin/python3, serving a fresh temporary folder to one user with a password. It
// starts on a port the system gives when made and stops when it goes; it also ends by
// itself when the test process dies. The test keeps the port bound from the start to
// the end, so no other process can take it while the server is stopped.
class FtpServer {
public:
    // How the server fails a client that asks for active mode (PORT, EPRT).
    enum class ActiveAnswer {
        // PORT and EPRT are answered "550 Permission denied.".
        Refuse,
        // PORT and EPRT are taken, but each transfer is then answered "425 Can't open
        // data connection.", as by a server whose connection back is refused.
        Unreachable,
        // PORT and EPRT are taken, but the server never connects back and the transfer
        // waits, as when a firewall drops the server's connection back.
        Silent,
    };
    // How the server fails a client that asks for passive mode (EPSV, PASV).
    enum class PassiveAnswer {
        // EPSV and PASV are answered "550 Permission denied.".
        Refuse,
        // EPSV and PASV name a port on which nothing listens, as a server whose
        // passive ports a firewall blocks.
        Unreachable,
    };

    // Starts the server; throws std::runtime_error when it does not come up.
    FtpServer();
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // The served folder: "/" on the server.
    const std::filesystem::path& root() const { return root_; }
    // The server's address, "127.0.0.1".
    std::string host() const { return "127.0.0.1"; }
    // The port; it stays the same over Stop and Start, and while the server is stopped
    // connections to it are refused.
    int port() const { return port_.port(); }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // Points the FTP fields of the settings at this server (FtpDir stays as it is).
    void PointSettingsAt(Settings& settings) const;

    // Starts the server again after Stop, on the same port and folder, with the folders
    // refused so far still refused.
    void Start();
    // Ends the server; open connections break.
    void Stop();
    bool running() const { return pid_ > 0; }

    // From now on the user may read but not write (store, create folders) under the
    // folder, a path relative to the root that is created when missing; "" is the root.
    void RefuseWritesUnder(const std::string& folder);

    // Freezes the server process: the system still accepts connections, but nothing
    // answers them, as with a server that hangs.
    void Pause();
    // From now on the server accepts connections and reads commands but answers
    // nothing, as a server that has stopped working; unlike Pause it still tells the
    // test what it received. Until the next Start.
    void Hang();
    // From now on the server answers each command that much later, as a distant host
    // would. Until the next Start.
    void DelayAnswers(std::chrono::milliseconds delay);
    // From now on active mode fails as the answer says. Until the next Start.
    void RefuseActiveMode(ActiveAnswer answer);
    // From now on passive mode fails as the answer says. Until the next Start.
    void RefusePassiveMode(PassiveAnswer answer);
    // The FTP commands received since the last start, in order, as sent ("MKD /www"),
    // the password left out ("PASS").
    std::vector<std::string> Commands();
    // Lets a paused server go on.
    void Resume();

    // The number of open control connections, as the server counts them.
    int OpenConnections();
    // The number of successful logons since the last start.
    int Logins();

private:
    // Sends one command line and returns the server's one-line answer.
    std::string Ask(const std::string& command);
    // Sends a command whose answer must be "ok".
    void AskOk(const std::string& command);
    std::string ReadLine(int timeoutMs);
    std::string LogText() const;

    TempDir folder_;
    std::filesystem::path root_;
    std::string user_ = "publisher";
    std::string password_ = "Wq9-unseen-passphrase";
    // The server listens on this socket; it stays bound while the server is stopped.
    HeldPort port_;
    std::vector<std::string> refused_;
    pid_t pid_ = -1;
    bool paused_ = false;
    int toServer_ = -1;
    int fromServer_ = -1;
    std::string pending_;
};

// The commands whose verb (the word before the first space) is one of the verbs.
std::vector<std::string> CommandsOf(const std::vector<std::string>& commands,
                                    const std::vector<std::string>& verbs);

// A port of 127.0.0.1 on which nothing listens: kept bound without listening for as long
// as the test process runs, so that connections to it are refused and no other process
// can take it. The same port at every call.
int UnusedPort();

}  // namespace pixtora::testing
