#include "cfgprotocol/cfg_connection.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include "cfgprotocol/peer_address.h"

CfgConnection::CfgConnection(const TraceLog& trace, const CfgTimeouts& timeouts)
    : m_trace(trace), m_timeouts(timeouts) {}

CfgConnection::~CfgConnection() {
    End();
}

CfgResult CfgConnection::Open(const std::string& address, int port) {
    const std::optional<sockaddr_in> peer = BuildPeerAddress(address, port);
    if (!peer) return CfgResult::ConnectFailed;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return CfgResult::ConnectFailed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*peer), sizeof *peer) != 0) {
        ::close(fd);
        return CfgResult::ConnectFailed;
    }
    m_socket = fd;
    m_watchdog = std::make_unique<ReceiveWatchdog>(fd, m_timeouts.watchdogStep);
    if (!m_watchdog->Start()) {
        End();
        return CfgResult::WatchdogFailed;
    }
    return CfgResult::Ok;
}

void CfgConnection::ReceiveLoop(const std::function<void(uint8_t)>& onByte) {
    uint8_t buffer[kReceiveBufferSize];
    const auto silence = static_cast<int32_t>(m_timeouts.silence.count());
    for (;;) {
        m_watchdog->SetCountdown(silence);
        const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
        m_watchdog->SetCountdown(0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return;
        const std::span<const uint8_t> block(buffer, static_cast<size_t>(received));
        m_trace.Write("Buffer Received", block);
        for (const uint8_t b : block)
            onByte(b);
    }
}

void CfgConnection::End() {
    if (m_watchdog) m_watchdog->Stop(m_timeouts.joinWait);
    m_watchdog.reset();
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
}

void CfgConnection::Send(std::span<const uint8_t> bytes) {
    // A gateway that sends without end and never reads our answers fills both
    // socket buffers, and the send would then wait for ever: the watchdog counts
    // the silence down while a send waits, as it does while a receive waits.
    if (m_watchdog) m_watchdog->SetCountdown(static_cast<int32_t>(m_timeouts.silence.count()));
    // A failed send shows up as a failed receive or as silence; nothing to do here.
    // MSG_NOSIGNAL: a gateway that has hung up must not end the program.
    (void)::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (m_watchdog) m_watchdog->SetCountdown(0);
}

void CfgConnection::SendTelnetCommand(std::span<const uint8_t> bytes) {
    m_trace.Write("Telnet Command transmitted", bytes);
    Send(bytes);
}

void CfgConnection::SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) {
    m_trace.Write("CFG Buffer transmitted", traced);
    Send(bytes);
}

void CfgConnection::Close() {
    // Shut down only: the receive loop's thread closes the descriptor once, at the end.
    if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
}
