/*
 * Tries a non-blocking connect, then waits up to the given time for it to complete. Success is
 * judged by SO_ERROR once the socket becomes writable, and the socket is closed on every path.
 */
#include "probes/tcp_reach.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

bool AcceptsTcp(in_addr address, uint16_t port, std::chrono::milliseconds wait) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr = address;
    bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0;
    // A connect that fails at once for any reason other than EINPROGRESS counts as not accepted. A
    // poll timeout returns 0, which also counts as not accepted.
    if (!accepted && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof(error);
        accepted = poll(&p, 1, static_cast<int>(wait.count())) == 1 &&
                   getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    close(fd);
    return accepted;
}
