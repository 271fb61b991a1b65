/*
 * Plays a scripted TCP peer for the protocol tests. The constructor binds a loopback listener to a
 * free port and starts a thread that accepts one connection and runs the steps in order. Every
 * received byte is appended under the mutex to one buffer, which Await steps search and Finish
 * returns after joining the thread. After the script, the thread keeps reading until the client
 * closes, so Finish also waits for the hang-up.
 */
#include "fake_gateway.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// One Await gives up 5 s after it starts, however many reads it took.
constexpr int kAwaitLimitMs = 5000;
// The final drain stops after 10 s without data, or as soon as the client closes.
constexpr int kDrainLimitMs = 10000;
} // namespace

FakeGateway::FakeGateway(std::vector<Step> script) : m_script(std::move(script)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so the system picks a free port, read back with
    // getsockname.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 1);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&FakeGateway::Run, this);
}

FakeGateway::~FakeGateway() {
    // Shutting the listener down wakes a thread still blocked in accept4, so the join does not
    // wait for a client that never came.
    if (m_thread.joinable()) {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
    }
    ::close(m_listener);
}

std::string FakeGateway::Finish() {
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::string> FakeGateway::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

bool FakeGateway::ReceiveSome(int fd, int timeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    // Returns false on timeout, poll or receive error, or the peer closing; each of these ends the
    // caller's loop.
    if (::poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    std::lock_guard lock(m_mutex);
    m_received.append(buffer, static_cast<size_t>(n));
    return true;
}

bool FakeGateway::AwaitBytes(int fd, const std::string& wanted, size_t& searchFrom) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAwaitLimitMs);
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            const size_t at = m_received.find(wanted, searchFrom);
            if (at != std::string::npos) {
                // Moving past the match keeps consumed bytes from satisfying a later Await. After
                // matching admin\r at 0, the next search starts at 6.
                searchFrom = at + wanted.size();
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReceiveSome(fd, static_cast<int>(left.count()))) return false;
    }
}

void FakeGateway::Run() {
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Disabling Nagle's delay sends each step at once, so Pause steps split the stream into
    // separate blocks.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    size_t searchFrom = 0;
    bool hungUp = false;
    for (const Step& step : m_script) {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE. The send result is
        // ignored.
        if (step.kind == Step::Kind::Send) {
            (void)::send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
        } else if (step.kind == Step::Kind::Pause) {
            std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
        } else if (step.kind == Step::Kind::HangUp) {
            // A hang-up skips the drain and closes at once.
            hungUp = true;
            break;
        } else if (!AwaitBytes(fd, step.bytes, searchFrom)) {
            std::lock_guard lock(m_mutex);
            m_failures.push_back("never received: " + step.bytes);
            break;
        }
    }
    if (!hungUp) // keep listening until the client ends the connection
        while (ReceiveSome(fd, kDrainLimitMs)) {
        }
    ::close(fd);
}
