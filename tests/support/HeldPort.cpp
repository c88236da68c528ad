#include "tests/support/HeldPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pixtora::testing {
namespace {

// A TCP socket that shares its port with other sockets of this user that ask for it
// (SO_REUSEPORT).
int SharingSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("HeldPort: no socket: " + reason);
    }
    return fd;
}

// Binds the socket to the port of 127.0.0.1 (0: one the system picks) and returns the
// port it got; closes the socket and throws when it cannot.
int BindLoopback(int fd, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("HeldPort: cannot bind: " + reason);
    }
    return ntohs(address.sin_port);
}

}  // namespace

HeldPort::HeldPort() {
    // A socket bound to port 0 gives its port back when it stops listening, one bound
    // to a port by its number keeps it. So a first socket takes a free port from the
    // system and shares it with the kept socket, bound to it by number, until it closes:
    // at no moment is the port free for another to take.
    const int first = SharingSocket();
    port_ = BindLoopback(first, 0);
    try {
        socket_ = SharingSocket();
        BindLoopback(socket_, port_);
    } catch (...) {
        ::close(first);
        throw;
    }
    ::close(first);
}

HeldPort::~HeldPort() { ::close(socket_); }

void HeldPort::StopListening() {
    // Shutting down the reading side of a listening socket ends its listening and
    // leaves it bound; a socket that does not listen answers ENOTCONN, which is fine.
    ::shutdown(socket_, SHUT_RD);
}

}  // namespace pixtora::testing
