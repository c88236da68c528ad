/*
 * Runs a Python FTP server script as a child process and steers it over a line-based control
 * channel. The server's stdin and stdout are pipes, the held listening socket is handed over as
 * descriptor 3, and stderr goes to server.log in the temporary folder. Start waits for a "ready
 * <port>" line. Each control method then sends one command line through Ask and reads one answer
 * through ReadLine, which keeps partial reads in pending_. Stop closes the pipes so the server
 * ends, and kills it after five seconds. Folders refused so far are kept in refused_ and passed to
 * every later Start.
 */
#include "tests/support/FtpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pixtora::testing {

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kAnswerTimeoutMs = 10000;
// The file descriptor at which the server finds the socket it listens on.
constexpr int kListeningSocketFd = 3;

// The text of a word the server sent with every byte outside letters and digits as %XX.
std::string PercentDecoded(const std::string& word) {
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size()) {
            text += static_cast<char>(std::stoi(word.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += word[i];
        }
    }
    return text;
}

// Leaves -1 behind, so a second call closes nothing.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// folder_ is declared before root_, so it already exists when root_ is built from its path.
FtpServer::FtpServer() : root_(folder_.path() / "root") {
    // A server that died leaves a closed pipe: writing to it must fail, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    std::filesystem::create_directory(root_);
    Start();
}

FtpServer::~FtpServer() { Stop(); }

void FtpServer::PointSettingsAt(Settings& settings) const {
    settings.FtpName = host();
    settings.FtpPort = port();
    settings.FtpUser = user_;
    settings.FtpPassword = password_;
}

void FtpServer::Start() {
    if (running()) return;
    int input[2];
    int output[2];
    // Close-on-exec keeps these ends out of other spawned processes, while the dup2 copies made
    // for the server do not carry the flag. If the write end were inherited elsewhere, the server
    // would not see its input close at Stop.
    if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("FtpServer: no pipe");
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        throw std::runtime_error("FtpServer: no pipe");
    }
    const std::string log = (folder_.path() / "server.log").string();
    std::vector<std::string> arguments = {"/usr/bin/python3", PIXTORA_FTP_SERVER_SCRIPT,
                                          "--root", root_.string(),
                                          "--listen-fd", std::to_string(kListeningSocketFd),
                                          "--user", user_,
                                          "--password", password_};
    // Earlier refusals are repeated for the new process, and "" is sent as "." for the root.
    for (const std::string& folder : refused_) {
        arguments.push_back("--refuse");
        arguments.push_back(folder.empty() ? "." : folder);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, port_.socket(), kListeningSocketFd);
    // Appending keeps the output of every run in one log, which LogText puts into error messages.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The parent has closed the server's ends, so reading fromServer_ meets end of file once the
    // server exits.
    toServer_ = input[1];
    fromServer_ = output[0];
    pending_.clear();
    if (spawned != 0) {
        pid_ = -1;
        CloseFd(toServer_);
        CloseFd(fromServer_);
        throw std::runtime_error("FtpServer: cannot run /usr/bin/python3");
    }

    std::string ready;
    try {
        // ReadLine throws on time-out and returns "" when the pipe closes, which then fails the
        // check below. Either way the child is stopped and reaped before the error leaves.
        ready = ReadLine(kStartTimeoutMs);
    } catch (...) {
        Stop();
        throw;
    }
    // The server announces its port: with port 40123 the line must be "ready 40123".
    if (ready != "ready " + std::to_string(port())) {
        Stop();
        throw std::runtime_error("FtpServer: did not start:\n" + LogText());
    }
}

void FtpServer::Stop() {
    if (!running()) return;
    // A stopped process cannot see its input close, so it is let go on first.
    if (paused_) Resume();
    // The server ends when its input closes; kill it when it does not.
    CloseFd(toServer_);
    CloseFd(fromServer_);
    // Polls every 5 ms for up to five seconds, then kills the server and waits for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // The socket the server listened on is still open here: it stops listening but
    // keeps the port.
    port_.StopListening();
}

// Recorded even while stopped, so the next Start passes it on.
void FtpServer::RefuseWritesUnder(const std::string& folder) {
    refused_.push_back(folder);
    if (!running()) return;
    AskOk("refuse " + (folder.empty() ? "." : folder));
}

// Waiting with WUNTRACED returns only once the process has actually stopped, before paused_ is
// set.
void FtpServer::Pause() {
    if (!running() || paused_) return;
    ::kill(pid_, SIGSTOP);
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
    paused_ = true;
}

void FtpServer::Resume() {
    if (!running() || !paused_) return;
    ::kill(pid_, SIGCONT);
    int status = 0;
    ::waitpid(pid_, &status, WCONTINUED);
    paused_ = false;
}

void FtpServer::Hang() { AskOk("hang"); }

void FtpServer::DelayAnswers(std::chrono::milliseconds delay) {
    AskOk("delay " + std::to_string(delay.count()));
}

void FtpServer::RefuseActiveMode(ActiveAnswer answer) {
    switch (answer) {
        case ActiveAnswer::Refuse:
            return AskOk("active refuse");
        case ActiveAnswer::Unreachable:
            return AskOk("active unreachable");
        case ActiveAnswer::Silent:
            return AskOk("active silent");
    }
}

void FtpServer::RefusePassiveMode(PassiveAnswer answer) {
    AskOk(answer == PassiveAnswer::Refuse ? "passive refuse" : "passive unreachable");
}

// The answer is one line of words, one per command, in which bytes other than letters and digits
// are percent-encoded. Each word is decoded back.
std::vector<std::string> FtpServer::Commands() {
    std::vector<std::string> commands;
    std::istringstream words(Ask("commands"));
    for (std::string word; words >> word;) commands.push_back(PercentDecoded(word));
    return commands;
}

// std::stoi throws when the answer is not a number.
int FtpServer::OpenConnections() { return std::stoi(Ask("connections")); }

int FtpServer::Logins() { return std::stoi(Ask("logins")); }

std::string FtpServer::Ask(const std::string& command) {
    // A paused server would never answer, so the call fails at once instead of waiting out the
    // time-out. With SIGPIPE ignored, writing to a dead server fails here, and a partial write
    // counts as failure too.
    if (!running() || paused_) throw std::runtime_error("FtpServer: not answering: " + command);
    const std::string line = command + "\n";
    if (::write(toServer_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("FtpServer: cannot send " + command);
    return ReadLine(kAnswerTimeoutMs);
}

void FtpServer::AskOk(const std::string& command) {
    const std::string answer = Ask(command);
    if (answer != "ok") throw std::runtime_error("FtpServer: " + command + ": " + answer);
}

// Returns the first whole line in pending_ and keeps the rest for the next call; otherwise it
// polls for the time left and appends what arrives. The deadline covers the whole call, not each
// read. End of file or a read error gives "".
std::string FtpServer::ReadLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fromServer_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("FtpServer: no answer in time:\n" + LogText());
        char buffer[256];
        const ssize_t count = ::read(fromServer_, buffer, sizeof buffer);
        if (count <= 0) return {};
        pending_.append(buffer, static_cast<size_t>(count));
    }
}

std::string FtpServer::LogText() const { return ReadFile(folder_.path() / "server.log"); }

// With verbs {"MKD","PASS"}, the commands {"MKD /www","PASS","STOR a"} give {"MKD /www","PASS"}.
std::vector<std::string> CommandsOf(const std::vector<std::string>& commands,
                                    const std::vector<std::string>& verbs) {
    std::vector<std::string> found;
    for (const std::string& command : commands) {
        // A command without a space is its own verb, since find gives npos and substr then takes
        // the whole string.
        const std::string verb = command.substr(0, command.find(' '));
        if (std::find(verbs.begin(), verbs.end(), verb) != verbs.end()) found.push_back(command);
    }
    return found;
}

int UnusedPort() {
    // A function-local static is made at the first call and kept until the process exits, so every
    // call gives the same port.
    static const HeldPort unused;
    return unused.port();
}

}  // namespace pixtora::testing
