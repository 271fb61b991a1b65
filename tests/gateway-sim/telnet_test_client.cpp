/*
 * Connects to a telnet server on the loopback address and plays the client side of option
 * negotiation while collecting the text the server sends. Pump reads whatever has arrived, keeps
 * every byte in m_raw, and feeds each one through Take. Take is a state machine that strips telnet
 * commands into m_text and sends its answers at once from inside the read path. ReadUntil and
 * ClosedByServer both drive Pump until a deadline; text a caller does not consume stays in m_text
 * for the next ReadUntil.
 */
#include "telnet_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

std::string Command(uint8_t verb, uint8_t option) {
    return {static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
}

} // namespace

TelnetTestClient::TelnetTestClient(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
        m_fd = fd;
    } else {
        close(fd);
    }
}

TelnetTestClient::~TelnetTestClient() {
    if (m_fd >= 0) close(m_fd);
}

void TelnetTestClient::Send(const std::string& bytes) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the send result is ignored.
    if (m_fd >= 0) (void)send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool TelnetTestClient::Pump(std::chrono::milliseconds wait) {
    pollfd p{m_fd, POLLIN, 0};
    // A timeout or poll failure counts as still open; only a failed or zero-byte read ends the
    // connection.
    if (poll(&p, 1, static_cast<int>(wait.count())) != 1) return true;
    char buf[512];
    ssize_t n = recv(m_fd, buf, sizeof(buf), 0);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
        m_raw += buf[i];
        Take(static_cast<uint8_t>(buf[i]));
    }
    return true;
}

void TelnetTestClient::Take(uint8_t b) {
    switch (m_state) {
    case State::Data:
        if (b == IAC) m_state = State::Iac;
        else m_text += static_cast<char>(b);
        break;
    case State::Iac:
        m_state = State::Data;
        if (b == IAC) m_text += static_cast<char>(b);
        else if (b == SB) m_sub.clear(), m_state = State::Sub;
        else if (b >= WILL) m_verb = b, m_state = State::Option;
        break;
    case State::Option:
        m_state = State::Data;
        // DO is accepted only for option 24 and WILL only for option 1; WONT and DONT get no
        // answer.
        if (m_verb == DO) Send(Command(b == 24 ? WILL : WONT, b));
        if (m_verb == WILL) Send(Command(b == 1 ? DO : DONT, b));
        break;
    case State::Sub:
        if (b == IAC) m_state = State::SubIac;
        else m_sub += static_cast<char>(b);
        break;
    case State::SubIac:
        m_state = State::Data;
        // Only a finished subnegotiation of option 24 with byte 1 is answered, with the NVT
        // terminal type.
        if (b == SE && m_sub == std::string("\x18\x01", 2)) {
            Send(std::string("\xff\xfa\x18\x00NVT\xff\xf0", 9));
        }
        break;
    }
}

std::optional<std::string> TelnetTestClient::ReadUntil(const std::string& pattern, std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Text already buffered is checked before waiting; everything up to the pattern's end is
        // taken, and the rest is kept for the next call.
        if (size_t at = m_text.find(pattern); at != std::string::npos) {
            std::string text = m_text.substr(0, at + pattern.size());
            m_text.erase(0, at + pattern.size());
            return text;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (m_fd < 0 || left.count() <= 0 || !Pump(left)) return std::nullopt;
    }
}

bool TelnetTestClient::ClosedByServer(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Data arriving meanwhile still goes into m_text; the result is false if the connection is
        // still open at the deadline.
        if (!Pump(left)) return true;
    }
    return false;
}
