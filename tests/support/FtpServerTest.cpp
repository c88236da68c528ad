// The loopback FTP server of the tests keeps every port it names while a test needs it,
// so that a busy machine, where other processes take free ports all the time, cannot
// take one from under a test.

#include "tests/support/FtpServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/FtpClient.h"
#include "platform/ReadableFile.h"

namespace pixtora::testing {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A TCP socket of this process, closed when it goes.
class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Binds to the port of 127.0.0.1 as another process taking it would, asking to
    // share it as far as the system lets a stranger (SO_REUSEADDR); the errno, or 0.
    int Bind(int port) {
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in address = Loopback(port);
        return ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    }
    // Connects to the port of 127.0.0.1; the errno, or 0.
    int Connect(int port) {
        const sockaddr_in address = Loopback(port);
        return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    }
    // Sends a command line and returns the answer's line, without its end.
    std::string Ask(const std::string& command) {
        const std::string line = command + "\r\n";
        if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return "";
        return Answer();
    }
    // Reads one line the server sent, without its end.
    std::string Answer() {
        std::string line;
        char c = 0;
        while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') {
            if (c != '\r') line += c;
        }
        return line;
    }

private:
    int fd_;
};

// A port is held when no other socket can bind it and nothing answers on it.
void ExpectHeldAndRefusing(int port) {
    EXPECT_EQ(Socket().Bind(port), EADDRINUSE) << "another process could take port " << port;
    EXPECT_EQ(Socket().Connect(port), ECONNREFUSED) << "port " << port;
}

TEST(FtpServerTest, KeepsItsPortWhileStoppedAndStartsAgainOnIt) {
    FtpServer server;
    const int port = server.port();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        server.Stop();
        ExpectHeldAndRefusing(port);
        server.Start();
        ASSERT_EQ(server.port(), port);
        FtpClient client;
        ASSERT_TRUE(client.Connect(server.host(), server.port(), server.user(), server.password()))
            << client.LastError();
        EXPECT_TRUE(client.CreateDirectory("/round" + std::to_string(round))) << client.LastError();
    }
}

TEST(FtpServerTest, AnUnreachablePassivePortIsHeldWithNothingListening) {
    FtpServer server;
    server.RefusePassiveMode(FtpServer::PassiveAnswer::Unreachable);
    Socket control;
    ASSERT_EQ(control.Connect(server.port()), 0);
    ASSERT_TRUE(control.Answer().starts_with("220"));
    ASSERT_TRUE(control.Ask("USER " + server.user()).starts_with("331"));
    ASSERT_TRUE(control.Ask("PASS " + server.password()).starts_with("230"));
    const std::string answer = control.Ask("EPSV");
    ASSERT_TRUE(answer.starts_with("229")) << answer;
    const std::size_t bars = answer.find("|||");
    ASSERT_NE(bars, std::string::npos) << answer;
    ExpectHeldAndRefusing(std::stoi(answer.substr(bars + 3)));
}

TEST(FtpServerTest, TheUnusedPortIsHeldWithNothingListening) {
    ExpectHeldAndRefusing(UnusedPort());
    EXPECT_EQ(UnusedPort(), UnusedPort());
}

}  // namespace
}  // namespace pixtora::testing
