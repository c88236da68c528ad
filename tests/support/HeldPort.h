#pragma once

namespace pixtora::testing {

// A TCP port of 127.0.0.1 that the system gave and this process keeps for as long as the
// object lives: bound without listening, so that connections to it are refused and no
// other socket can take it. A child process given the socket may listen on it;
// StopListening then makes the port refuse connections again, still held.
class HeldPort {
public:
    // Takes a free port from the system; throws std::runtime_error when there is none.
    HeldPort();
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int port() const { return port_; }
    // The bound socket, closed on exec: a child gets it only as a file action gives it.
    int socket() const { return socket_; }
    // Ends the listening of whichever process listens on the socket: connections waiting
    // to be accepted are reset, later ones refused; the port stays held.
    void StopListening();

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace pixtora::testing
