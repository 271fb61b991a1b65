/*
 * Runs a one-shot scripted TFTP server on the loopback address for the tests. The constructor
 * binds a listening socket on a kernel-chosen port and starts Serve on a thread. Serve takes a
 * single read request, records its file name and options, and hands over to Transfer, which
 * answers from a new socket with an ERROR, an OACK or the first DATA block, as the ResponderScript
 * says. Transfer then sends one block per matching ACK, so lost packets are recovered only when
 * the client repeats its ACK. RequestOptions and RequestedName return empty results until a
 * request has been recorded.
 */
#include "tftp_responder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kWaitMs = 5000; // the responder gives up on a silent client after this

// Opcode and second field, each 16-bit big-endian; the second field is a block number or an error
// code.
std::vector<uint8_t> Packet(uint16_t opcode, uint16_t second) {
    return {static_cast<uint8_t>(opcode >> 8), static_cast<uint8_t>(opcode), static_cast<uint8_t>(second >> 8),
            static_cast<uint8_t>(second)};
}

void Append(std::vector<uint8_t>& p, const std::string& s) {
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(0);
}

// Binds port 0 on loopback so the kernel picks a free port, which getsockname reads back.
int BoundUdp(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (port) *port = ntohs(a.sin_port);
    return fd;
}

bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kWaitMs) == 1;
}

} // namespace

TftpResponder::TftpResponder(ResponderScript script) : m_script(std::move(script)) {
    m_listenFd = BoundUdp(&m_port);
    m_thread = std::thread(&TftpResponder::Serve, this);
}

TftpResponder::~TftpResponder() {
    // Joining blocks until Serve returns, which happens after the transfer ends or after 5 s
    // without a packet.
    m_thread.join();
    close(m_listenFd);
}

std::map<std::string, std::string> TftpResponder::RequestOptions() {
    return m_requestSeen ? m_options : std::map<std::string, std::string>{};
}

std::string TftpResponder::RequestedName() { return m_requestSeen ? m_name : std::string(); }

void TftpResponder::Serve() {
    if (!WaitReadable(m_listenFd)) return;
    std::vector<uint8_t> buf(2048);
    sockaddr_in client{};
    socklen_t len = sizeof(client);
    ssize_t n = recvfrom(m_listenFd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&client), &len);
    // Anything shorter than 4 bytes, or not a read request (opcode 1), ends the responder without
    // a reply.
    if (n < 4 || buf[1] != 1) return;
    std::vector<std::string> strings;
    std::string current;
    // Splits the NUL-terminated strings after the opcode: name, mode, then option and value pairs.
    // For fw.bin, a mode, tsize and 0, those four strings result; bytes after the last NUL are
    // dropped.
    for (ssize_t i = 2; i < n; ++i) {
        if (buf[i] == 0) {
            strings.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(buf[i]);
        }
    }
    m_name = strings.empty() ? "" : strings[0];
    // Starts at 2 to skip the name and mode; a final option with no value is left out.
    for (size_t i = 2; i + 1 < strings.size(); i += 2) m_options[strings[i]] = strings[i + 1];
    m_requestSeen = true;
    uint64_t blksize = 512;
    if (m_script.honourOptions && m_options.count("blksize")) blksize = std::stoull(m_options.at("blksize"));
    Transfer(client, blksize);
}

void TftpResponder::Transfer(const sockaddr_in& client, uint64_t blksize) {
    int fd = BoundUdp(nullptr);
    auto send = [&](const std::vector<uint8_t>& p) {
        sendto(fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof(client));
    };
    auto data = [&](uint64_t block) {
        std::vector<uint8_t> p = Packet(3, static_cast<uint16_t>(block));
        // Block 1 starts at offset 0; a block starting at or past the end goes out with no data,
        // which is the closing empty block.
        uint64_t start = (block - 1) * blksize;
        if (start < m_script.content.size()) {
            auto end = std::min<uint64_t>(start + blksize, m_script.content.size());
            p.insert(p.end(), m_script.content.begin() + static_cast<long>(start),
                     m_script.content.begin() + static_cast<long>(end));
        }
        send(p);
    };
    if (m_script.errorCode) {
        std::vector<uint8_t> p = Packet(5, *m_script.errorCode);
        Append(p, m_script.errorText);
        send(p);
    } else if (m_script.honourOptions && !m_options.empty()) {
        std::vector<uint8_t> p = Packet(6, 0);
        // The OACK has no second field, so the packet is cut back to its opcode.
        p.resize(2);
        if (m_options.count("tsize"))
            Append(p, "tsize"), Append(p, std::to_string(m_script.announcedTsize.value_or(m_script.content.size())));
        // blksize is answered when it was asked for or when the script forces one, with the forced
        // value or else the size in use.
        if (m_options.count("blksize") || m_script.announcedBlksize)
            Append(p, "blksize"), Append(p, std::to_string(m_script.announcedBlksize.value_or(blksize)));
        send(p);
    } else {
        data(1);
    }
    // Blocks are counted past 65535; the wire carries the count modulo 65536.
    uint64_t lastBlock = m_script.content.size() / blksize + 1;
    bool oackSent = !m_script.errorCode && m_script.honourOptions && !m_options.empty();
    uint64_t sent = oackSent ? 0 : 1; // the block whose ACK is awaited (0: the OACK's)
    bool ignored = false;
    std::optional<uint16_t> previousAck;
    std::vector<uint8_t> buf(1024);
    while (!m_script.errorCode && WaitReadable(fd)) {
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n < 4 || buf[1] != 4) break; // an ERROR from the client ends it
        auto wire = static_cast<uint16_t>((buf[2] << 8) | buf[3]);
        // Any ACK equal to the one before it counts as repeated, whether or not it is the awaited
        // one.
        if (previousAck == wire) ++m_repeatedAcks;
        previousAck = wire;
        // Stale ACKs are dropped without resending anything, since the responder never retransmits
        // on its own.
        if (wire != static_cast<uint16_t>(sent)) continue;
        if (m_script.ignoreFirstAckOf == sent && !ignored) {
            ignored = true; // as if it had been lost on the way
            continue;
        }
        // The ACK of the final block ends the transfer.
        if (sent == lastBlock) break;
        data(++sent);
    }
    close(fd);
}
