#include "tests/transfer/server_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/event_loop.h"
#include "transfer/xfer_socket.h"

TestPeer::TestPeer() {
    // Non-blocking, so Receive can try recvfrom and go back to the event loop instead of blocking
    // it.
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is left at 0, so the system picks a free port, which Port() reads back.
    EXPECT_EQ(bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
}

TestPeer::~TestPeer() {
    close(m_Fd);
}

unsigned TestPeer::Port() const {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &len);
    return ntohs(local.sin_port);
}

void TestPeer::SendTo(unsigned port, const std::string& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A datagram is sent whole or not at all; a short count fails the test.
    ASSERT_EQ(sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
}

std::optional<std::string> TestPeer::Receive(unsigned timeoutMs) {
    // Woken by the socket itself: a round trip costs no polling period, which
    // matters to the tests that exchange 65536 blocks.
    QSocketNotifier readable(m_Fd, QSocketNotifier::Read);
    // The timer has no handler; its expiry wakes WaitForMoreEvents, so the elapsed check below
    // runs even when no datagram comes.
    QTimer deadline;
    deadline.start(static_cast<int>(timeoutMs));
    QElapsedTimer clock;
    clock.start();
    // 65536 bytes holds any UDP payload, so no datagram is truncated.
    std::string buffer(65536, '\0');
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(m_Fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        // On an empty socket recvfrom fails at once; the loop then waits for the next event, which
        // also lets the server, run by this event loop, send its reply.
        if (n >= 0) {
            // The sender's port is kept so that tests can check the reply came from the transfer's
            // own port.
            m_LastFrom = ntohs(from.sin_port);
            return buffer.substr(0, static_cast<size_t>(n));
        }
        if (clock.elapsed() >= timeoutMs) return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

namespace {
// The low 16 bits, big-endian: Word(0x0102) is "\x01\x02", and Word(65536) is two zero bytes.
std::string Word(unsigned value) {
    return {static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
}

std::string Pairs(const std::vector<std::pair<std::string, std::string>>& options) {
    std::string out;
    for (const auto& [name, value] : options)
        out += name + '\0' + value + '\0';
    return out;
}
} // namespace

std::string Rrq(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options) {
    // The mode is always octet; options follow it as NUL-terminated name and value.
    return Word(1) + name + '\0' + "octet" + '\0' + Pairs(options);
}
std::string Ack(unsigned block) {
    return Word(4) + Word(block);
}
std::string Data(unsigned block, const std::string& bytes) {
    return Word(3) + Word(block) + bytes;
}
std::string Error(unsigned code, const std::string& message) {
    // The NUL after the message makes Error(1, "File not found") 19 bytes.
    return Word(5) + Word(code) + message + '\0';
}
std::string Oack(const std::vector<std::pair<std::string, std::string>>& options) {
    return Word(6) + Pairs(options);
}

std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The same size and seed always give the same bytes; each step is a 32-bit shift-and-xor, and
    // only the low byte of the state is kept.
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

void ServerTest::SetUp() {
    char pattern[] = "/tmp/tavrin-tftp-XXXXXX";
    // mkdtemp replaces the Xs in place and creates the directory, giving each test its own root.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Dir = pattern;
    TavrinTiming timing;
    timing.secondMs = m_SecondMs;
    m_Dlg = std::make_unique<CTavrinDlg>(0, timing);
    m_Dlg->m_Language = 9;
    m_Dlg->m_TftpRoot = m_Dir.string();
    ASSERT_TRUE(m_Dlg->Create());
    // A zero port would mean the listening socket never bound.
    m_Port = m_Dlg->m_ListenSocket.GetLocalPort();
    ASSERT_NE(m_Port, 0u);
    // Stands for the user reading the box: the window's loop runs meanwhile.
    SetMessageBoxResponder([this](const MessageBoxRequest& box) {
        m_Boxes.push_back(box);
        PumpEvents(20);
        return IDOK;
    });
}

void ServerTest::TearDown() {
    // Cleared first, because the responder captures this fixture and writes to m_Boxes.
    SetMessageBoxResponder({});
    if (m_Dlg) {
        // Transfers go before the window they report to.
        DestroyAll();
        m_Dlg->DestroyWindow();
        m_Dlg.reset();
    }
    std::error_code ignored;
    // The error-code overload keeps a failed removal from throwing during teardown.
    std::filesystem::remove_all(m_Dir, ignored);
}

std::string ServerTest::MakeFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = m_Dir / name;
    // Creates the directories named in the path, as for "sub/fw.bin"; an existing file is
    // overwritten.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::vector<std::string> ServerTest::Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_Dlg->m_LogList.GetItemCount(); ++i) {
        const std::string line = m_Dlg->m_LogList.GetItemText(i, 0);
        // Drops everything up to the first " : " so tests compare only the message; a line without
        // that separator is kept whole.
        const size_t prefix = line.find(" : ");
        lines.push_back(prefix == std::string::npos ? line : line.substr(prefix + 3));
    }
    return lines;
}

bool ServerTest::LogHas(const std::string& line) const {
    const auto lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool ServerTest::WaitForNoTransfer(unsigned timeoutMs) {
    return PumpUntil([this] { return m_Dlg->m_Transfers.empty(); }, timeoutMs);
}

void ServerTest::Pump(unsigned ms) {
    PumpEvents(ms);
}

// Stops on timeout, on a packet under four bytes, on any packet other than DATA or OACK (kept as
// the error), or on DATA shorter than blockSize; the final block is acknowledged before stopping
// so the server can finish.
Fetched LockStepFetch(TestPeer& peer, unsigned port, const std::string& request, size_t blockSize) {
    Fetched got;
    peer.SendTo(port, request);
    uint16_t expected = 1;
    for (;;) {
        const std::optional<std::string> packet = peer.Receive();
        if (!packet || packet->size() < 4) break;
        const unsigned opcode = static_cast<unsigned char>((*packet)[1]);
        const auto block = static_cast<uint16_t>(static_cast<unsigned char>((*packet)[2]) << 8 |
                                                 static_cast<unsigned char>((*packet)[3]));
        // An OACK is recorded and answered with ACK 0; it counts as no block.
        if (opcode == 6) {
            got.oack = *packet;
            peer.Reply(Ack(0));
            continue;
        }
        if (opcode != 3) {
            got.error = *packet;
            break;
        }
        // Once a block arrives out of order the flag stays false; expected is 16-bit, so after
        // 65535 it expects 0.
        got.numberedInOrder = got.numberedInOrder && block == expected;
        expected = static_cast<uint16_t>(block + 1);
        got.blockSizes.push_back(packet->size() - 4);
        got.content += packet->substr(4);
        peer.Reply(Ack(block));
        if (packet->size() - 4 < blockSize) break;
    }
    return got;
}

void ServerTest::DestroyAll() {
    // Destroy must take the transfer out of m_Transfers, or this loop would not end.
    while (!m_Dlg->m_Transfers.empty())
        m_Dlg->m_Transfers.begin()->second->Destroy();
}
