#pragma once
// Sockets on 127.0.0.1 for tests that play a server or need a port nobody serves.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ah::test {

/// A socket bound to a free loopback port (written to `port`), listening when `backlog` > 0.
inline int BindLoopback(int& port, int backlog = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    if (backlog > 0) ::listen(fd, backlog);
    return fd;
}

/// A loopback port that nothing listens on (bound, then closed again).
inline int ClosedPort() {
    int port = 0;
    ::close(BindLoopback(port));
    return port;
}

}  // namespace ah::test
