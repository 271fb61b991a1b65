/*
 * Binds a listening socket to a loopback port the kernel picks, then a background thread polls it
 * in 50 ms slices so the stop flag is checked between waits. The thread accepts one connection at
 * most, hands it to the test's play function and closes it afterwards. The destructor sets the
 * flag, joins the thread and only then closes the listener. SendAll writes in nonblocking slices
 * under the same flag and an optional deadline.
 */
#include "hostile_gateway.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

HostileGateway::HostileGateway(Play play) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::listen(m_listener, 1);
    socklen_t length = sizeof local;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length);
    // The bind left sin_port at zero, so the kernel chose the port; getsockname reads back which
    // one it was.
    m_port = ntohs(local.sin_port);
    m_thread = std::thread([this, play = std::move(play)] {
        pollfd waiting{m_listener, POLLIN, 0};
        // poll returns 0 only on timeout; readiness or an error leaves the loop, and accept4 then
        // decides.
        while (!m_stop && ::poll(&waiting, 1, 50) == 0) {
        }
        if (m_stop) return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        play(fd, m_stop);
        ::close(fd);
    });
}

HostileGateway::~HostileGateway() {
    m_stop = true;
    // Joining before the close keeps the thread from polling or accepting on a descriptor that has
    // already been closed.
    m_thread.join();
    ::close(m_listener);
}

bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop,
             std::chrono::steady_clock::time_point deadline) {
    size_t sent = 0;
    while (sent < bytes.size() && !stop && std::chrono::steady_clock::now() < deadline) {
        pollfd writable{fd, POLLOUT, 0};
        // A timeout or a poll error loops back, so stop and deadline are checked again before any
        // retry.
        if (::poll(&writable, 1, 50) <= 0) continue;
        if (writable.revents & (POLLERR | POLLHUP)) return false;
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN means the buffer filled again between poll and send. MSG_NOSIGNAL turns a write
        // to a closed peer into an error instead of SIGPIPE.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    // Also true when stop or the deadline ended the loop early; only a gone peer gives false.
    return true;
}
