/*
 * Fetches one file over TFTP using a single UDP socket. Run sends the read request, then waits in
 * Receive for a datagram, a time-out or the stop descriptor, and hands each datagram to OnPacket,
 * which checks its sender and dispatches to OnOack or OnData. The packet sent last is kept in
 * m_last and sent again on each time-out, so a lost request or ACK is repeated without the
 * handlers having to track it. The result builds up in m_outcome, OnData writes blocks to the
 * sink, and Dally can follow a successful Run to answer a repeated last block.
 */
#include "tools/gateway-sim/tftp_fetch.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

enum Opcode : uint16_t { kRrq = 1, kData = 3, kAck = 4, kError = 5, kOack = 6 };
// Room for the largest UDP payload, so no datagram is cut short whatever block size the server
// uses.
constexpr size_t kMaxDatagram = 65536;
// The smallest block size accepted from a server's OACK; a smaller answer fails the negotiation.
constexpr uint64_t kMinBlksize = 8;

void Put16(std::vector<uint8_t>& p, uint16_t v) {
    p.push_back(static_cast<uint8_t>(v >> 8));
    p.push_back(static_cast<uint8_t>(v & 0xff));
}

void PutString(std::vector<uint8_t>& p, const std::string& s) {
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(0);
}

uint16_t Get16(const std::vector<uint8_t>& p, size_t at) {
    // Big-endian, as TFTP sends opcodes and block numbers. Every use reads offset 0 or 2 of a
    // datagram already known to be at least 4 bytes.
    return static_cast<uint16_t>((p[at] << 8) | p[at + 1]);
}

// The string at offset at, up to a NUL or the end of the datagram; at moves past it.
std::string TakeString(const std::vector<uint8_t>& p, size_t size, size_t& at) {
    size_t start = at;
    while (at < size && p[at] != 0) ++at;
    std::string s(p.begin() + static_cast<long>(start), p.begin() + static_cast<long>(at));
    // Skips the NUL so the next call starts at the following string. Without a NUL, at is left at
    // size, which ends the loop in OnOack.
    if (at < size) ++at;
    return s;
}

std::optional<uint64_t> ParseUnsigned(const std::string& text) {
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects an empty text, a sign, trailing characters and a value too big for 64 bits
    // (from_chars reports it out of range), so "512" parses and "512k" does not.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Compares the IP address only, because the server answers from a new port chosen for the
// transfer; the port is checked separately once it is known.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) { return a.sin_addr.s_addr == b.sin_addr.s_addr; }

} // namespace

TftpFetch::TftpFetch(Settings settings, Sink sink)
    : m_settings(std::move(settings)), m_sink(std::move(sink)), m_buffer(kMaxDatagram) {}

TftpFetch::~TftpFetch() {
    if (m_fd >= 0) close(m_fd);
}

TftpFetch::Outcome TftpFetch::Run() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        Fail(std::string("socket: ") + std::strerror(errno));
        return m_outcome;
    }
    if (!SendRequest()) return m_outcome;
    // A time-out that finds retriesLeft already at 0 fails the fetch. With retries at 5, the last
    // packet is sent 5 more times and the 6th silent wait ends the fetch. An interrupted poll also
    // counts as a time-out.
    int retriesLeft = m_settings.retries;
    for (;;) {
        Wait w = Receive(m_settings.timeout);
        if (w == Wait::Stop) {
            Fail("stopped");
            break;
        }
        if (w == Wait::Error) {
            Fail(std::string("receive: ") + std::strerror(errno));
            break;
        }
        if (w == Wait::Timeout) {
            if (retriesLeft-- <= 0) {
                Fail(m_started ? "timed out after block " + std::to_string(m_blocks) : "no answer from server");
                break;
            }
            // Before any answer, the request goes to the server's listening address; after that,
            // repeats go to the transfer port learned from the first reply.
            SendTo(m_last, m_peerKnown ? m_peer : m_settings.server);
            continue;
        }
        uint64_t before = m_blocks;
        bool started = m_started;
        if (!OnPacket()) break;
        // Only progress, meaning a new block or the transfer starting, refills the retries; a
        // duplicate or stray datagram leaves the count as it was.
        if (m_blocks != before || m_started != started) retriesLeft = m_settings.retries;
    }
    return m_outcome;
}

bool TftpFetch::SendRequest() {
    std::vector<uint8_t> rrq;
    Put16(rrq, kRrq);
    PutString(rrq, m_settings.name);
    // In octet mode the file is taken byte for byte.
    PutString(rrq, "octet");
    // With blksize 1468, the options add "blksize" then "1468"; with askTsize they add "tsize"
    // then "0", each NUL-terminated, and tsize 0 asks the server to report the size.
    if (m_settings.blksize != 0) {
        PutString(rrq, "blksize");
        PutString(rrq, std::to_string(m_settings.blksize));
    }
    if (m_settings.askTsize) {
        PutString(rrq, "tsize");
        PutString(rrq, "0");
    }
    m_last = rrq;
    SendTo(m_last, m_settings.server);
    return true;
}

TftpFetch::Wait TftpFetch::Receive(std::chrono::milliseconds limit) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_settings.stopFd, POLLIN, 0}};
    // Without a stop descriptor, only the socket is polled.
    nfds_t count = m_settings.stopFd >= 0 ? 2 : 1;
    int ready = poll(fds, count, static_cast<int>(limit.count()));
    if (ready < 0) return errno == EINTR ? Wait::Timeout : Wait::Error;
    if (ready == 0) return Wait::Timeout;
    // A stop is checked before reading, so it wins over a datagram that arrived at the same
    // moment.
    if (count == 2 && fds[1].revents != 0) return Wait::Stop;
    socklen_t len = sizeof(m_from);
    ssize_t n = recvfrom(m_fd, m_buffer.data(), m_buffer.size(), 0, reinterpret_cast<sockaddr*>(&m_from), &len);
    if (n < 0) return errno == EINTR ? Wait::Timeout : Wait::Error;
    m_size = static_cast<size_t>(n);
    return Wait::Packet;
}

void TftpFetch::SendTo(const std::vector<uint8_t>& packet, const sockaddr_in& to) {
    // A lost datagram is repeated on the next time-out; nothing else to do here.
    (void)sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

void TftpFetch::SendAck(uint16_t block) {
    // The ACK replaces m_last, so later time-outs repeat this ACK rather than the request.
    m_last.clear();
    Put16(m_last, kAck);
    Put16(m_last, block);
    SendTo(m_last, m_peer);
}

void TftpFetch::SendError(uint16_t code, const std::string& text, const sockaddr_in& to) {
    std::vector<uint8_t> packet;
    Put16(packet, kError);
    Put16(packet, code);
    PutString(packet, text);
    SendTo(packet, to);
}

bool TftpFetch::Fail(std::string error) {
    m_outcome.ok = false;
    m_outcome.error = std::move(error);
    return false;
}

bool TftpFetch::OnPacket() {
    // Only the server we asked may answer; stray datagrams from elsewhere are ignored.
    if (!SameAddress(m_from, m_settings.server) || m_size < 4) return true;
    if (!m_peerKnown) {
        m_peer = m_from;
        m_peerKnown = true;
    } else if (m_from.sin_port != m_peer.sin_port) {
        SendError(5, "Unknown transfer ID", m_from);
        return true;
    }
    switch (Get16(m_buffer, 0)) {
    case kOack: return OnOack();
    case kData: return OnData();
    case kError: {
        size_t at = 4;
        std::string text = TakeString(m_buffer, m_size, at);
        // An ERROR packet carries its code at offset 2 and a message from offset 4, and it ends
        // the fetch.
        return Fail("server error " + std::to_string(Get16(m_buffer, 2)) + ": " + text);
    }
    default:
        // Any other opcode, such as an ACK or a request sent to us, gets ERROR 4 and ends the
        // fetch.
        SendError(4, "Illegal TFTP operation", m_peer);
        return Fail("unexpected packet, opcode " + std::to_string(Get16(m_buffer, 0)));
    }
}

bool TftpFetch::OnOack() {
    if (m_started) return true; // a repeated OACK: our ACK 0 is repeated on the time-out anyway
    size_t at = 2;
    while (at < m_size) {
        std::string name = Lower(TakeString(m_buffer, m_size, at));
        std::string text = TakeString(m_buffer, m_size, at);
        // Names and values are read in pairs. A name with no value gives an empty text, which
        // fails to parse and so fails the negotiation.
        std::optional<uint64_t> value = ParseUnsigned(text);
        if (name == "blksize" && m_settings.blksize != 0 && value && *value >= kMinBlksize &&
            *value <= m_settings.blksize) {
            m_outcome.blksize = static_cast<uint16_t>(*value);
        } else if (name == "tsize" && m_settings.askTsize && value) {
            m_outcome.tsize = *value;
        } else {
            SendError(8, "Option negotiation failed", m_peer);
            return Fail("bad option answer: " + name + "=" + text);
        }
    }
    // With the options accepted, ACK 0 tells the server to start sending block 1.
    m_started = true;
    SendAck(0);
    return true;
}

bool TftpFetch::OnData() {
    m_started = true;
    uint16_t block = Get16(m_buffer, 2);
    // Block numbers are 16 bits, so after 65535 blocks the expected number wraps to 0 while
    // m_blocks keeps counting.
    auto expected = static_cast<uint16_t>(m_blocks + 1);
    if (block != expected) {
        // A repeat of the block we acknowledged last: our ACK was lost, say it again.
        if (block == static_cast<uint16_t>(m_blocks) && m_blocks > 0) SendAck(block);
        return true;
    }
    // A server that ignored the options sends block 1 at once, and the block size in use stays
    // 512.
    size_t payload = m_size - 4;
    if (payload > m_outcome.blksize) {
        SendError(4, "Block too large", m_peer);
        return Fail("block " + std::to_string(m_blocks + 1) + " larger than the block size");
    }
    // An empty block is not passed to the sink; a file whose size is a multiple of the block size
    // ends with one.
    if (payload > 0 && !m_sink(m_buffer.data() + 4, payload)) {
        SendError(3, "Disk full or allocation exceeded", m_peer);
        return Fail("cannot store the file");
    }
    ++m_blocks;
    m_outcome.bytes += payload;
    SendAck(block);
    // A full block means more will follow, and a shorter one is the last: with block size 512, a
    // 1024-byte file arrives as blocks of 512, 512 and 0 bytes.
    if (payload == m_outcome.blksize) return true;
    m_finished = true;
    // The byte count is checked only when the server announced a size.
    if (m_outcome.tsize && *m_outcome.tsize != m_outcome.bytes) {
        return Fail("size mismatch: got " + std::to_string(m_outcome.bytes) + " bytes, announced " +
                    std::to_string(*m_outcome.tsize));
    }
    m_outcome.ok = true;
    // Returning false ends Run's loop, and m_outcome.ok carries the result.
    return false;
}

void TftpFetch::Dally() {
    // Runs only after a fetch that reached its last block; m_finished is set even when the size
    // check then failed.
    if (!m_finished || m_fd < 0) return;
    auto last = static_cast<uint16_t>(m_blocks);
    // Keeps listening until a wait ends without a datagram, whether by time-out, stop or error.
    // Each repeat of the final block from the transfer port gets its ACK again.
    while (Receive(m_settings.timeout) == Wait::Packet) {
        if (SameAddress(m_from, m_peer) && m_from.sin_port == m_peer.sin_port && m_size >= 4 &&
            Get16(m_buffer, 0) == kData && Get16(m_buffer, 2) == last) {
            SendAck(last);
        }
    }
}
