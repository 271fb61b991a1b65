/*
 * Runs the gateway's telnet listener. Open binds and reports the bound address. Run then loops on
 * poll, accepting one client at a time and handing it to Serve, which drives a ShellSession until
 * the client leaves, the session closes or the program stops. Every wait goes through WaitFor,
 * which watches the stop descriptor and the load job's done descriptor as well as the socket, so a
 * stop or a finished load is seen both in the accept loop and inside a session. Either event can
 * set m_done, which ends both loops, and Run then returns m_status.
 */
#include "tools/gateway-sim/telnet_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kSendTimeoutSeconds = 5; // a client that stops reading does not hang the gateway

std::string AddressText(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof(text));
    return text;
}

} // namespace

TelnetServer::TelnetServer(const SimOptions& options, Report& report, LoadJob& loads, int stopFd)
    : m_options(options), m_report(report), m_loads(loads), m_stopFd(stopFd) {}

TelnetServer::~TelnetServer() {
    if (m_listenFd >= 0) close(m_listenFd);
}

bool TelnetServer::Open(std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_options.port);
    inet_pton(AF_INET, m_options.bind.c_str(), &addr.sin_addr);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Each step runs only if the previous one succeeded, so errno in the message comes from the
    // first call that failed. SO_REUSEADDR lets a restart bind while old connections still linger
    // in TIME_WAIT.
    if (m_listenFd < 0 || setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_listenFd, 4) != 0) {
        error = "cannot listen on " + m_options.bind + ":" + std::to_string(m_options.port) + ": " +
                std::strerror(errno);
        return false;
    }
    // With port 0 the kernel picks a free port, and getsockname reads back the port actually
    // bound, so the LISTENING line shows a usable number.
    socklen_t len = sizeof(addr);
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_report.Line("LISTENING " + AddressText(addr) + " " + std::to_string(ntohs(addr.sin_port)));
    return true;
}

TelnetServer::Wake TelnetServer::WaitFor(int fd, int timeoutMs) {
    // The order of the slots sets the priority when several are ready at once: a stop wins over a
    // finished load, which wins over client activity.
    pollfd fds[3] = {{m_stopFd, POLLIN, 0}, {m_loads.DoneFd(), POLLIN, 0}, {fd, POLLIN, 0}};
    int ready = poll(fds, 3, timeoutMs);
    if (ready <= 0) return Wake::Timeout; // EINTR included: the caller simply waits again
    if (fds[0].revents) return Wake::Stop;
    if (fds[1].revents) return Wake::LoadEnded;
    return Wake::Client;
}

int TelnetServer::Run() {
    while (!m_done) {
        switch (WaitFor(m_listenFd, -1)) {
        case Wake::Stop: m_done = true; break;
        case Wake::LoadEnded: OnLoadEnded(nullptr); break;
        case Wake::Timeout: break;
        case Wake::Client: {
            sockaddr_in peer{};
            socklen_t len = sizeof(peer);
            int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
            if (fd < 0) break;
            std::string address = AddressText(peer);
            m_report.Line("SESSION OPEN " + address + " " + std::to_string(ntohs(peer.sin_port)));
            // Serve blocks this loop, so further clients queue in the listen backlog of 4 until
            // this session ends.
            Serve(fd, address);
            close(fd);
            m_report.Line("SESSION CLOSED");
            break;
        }
        }
    }
    return m_status;
}

void TelnetServer::Serve(int fd, const std::string& peer) {
    timeval sendTimeout{kSendTimeoutSeconds, 0};
    // With SO_SNDTIMEO, a send that stays blocked for 5 seconds fails, and both the opening send
    // and Flush treat that as the client being gone.
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    ShellSession session(m_options, m_report,
                         [this, peer](const LoadTarget& target) { return m_loads.Start(target, peer); });
    std::string opening = session.Open(ShellSession::Clock::now());
    if (send(fd, opening.data(), opening.size(), MSG_NOSIGNAL) < 0) return;
    uint8_t buffer[512];
    while (!m_done && !session.Closing()) {
        int timeoutMs = -1;
        if (auto deadline = session.Deadline()) {
            // The time left is rounded up so poll does not wake just before the deadline: 1.2 ms
            // left becomes 2 ms. A deadline already past gives a negative count, which is clamped
            // to 0 so poll returns at once and Tick runs.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ShellSession::Clock::now());
            timeoutMs = static_cast<int>(std::max<long>(0, left.count()));
        }
        switch (WaitFor(fd, timeoutMs)) {
        case Wake::Stop: m_done = true; return;
        case Wake::LoadEnded: OnLoadEnded(&session); break;
        case Wake::Timeout: session.Tick(ShellSession::Clock::now()); break;
        case Wake::Client: {
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return; // the client has gone
            session.Receive(buffer, static_cast<size_t>(n));
            break;
        }
        }
        // Output is flushed after every wake, so replies to input, Tick's output and a load
        // notification all reach the client.
        if (!Flush(fd, session)) return;
    }
}

bool TelnetServer::Flush(int fd, ShellSession& session) {
    std::string out = session.TakeOutput();
    size_t sent = 0;
    while (sent < out.size()) {
        ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// When called from the accept loop with no session, the message has no one to go to, but --once
// still ends the run with the load's result. An empty TakeEnd changes nothing.
void TelnetServer::OnLoadEnded(ShellSession* session) {
    std::optional<LoadEnd> end = m_loads.TakeEnd();
    if (!end) return;
    if (session) session->Notify(end->message);
    if (m_options.once) {
        m_done = true;
        m_status = end->ok ? 0 : 1;
    }
}
