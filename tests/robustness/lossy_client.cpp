/*
 * Plays the reading side of a TFTP transfer over a nonblocking loopback UDP socket. Start sends
 * the read request. Each Step drains every waiting datagram into OnDatagram, then repairs if no
 * progress came within repairAfter. OnDatagram locks onto the port of the first answer, appends
 * in-order DATA blocks and acknowledges them. Lose drops packets using a generator seeded from the
 * settings, so a given seed repeats the same pattern of drops.
 */
#include "lossy_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Encodes the low 16 bits big-endian, so 0x0104 becomes the bytes 01 04; WordAt reads two such
// bytes back and needs at + 1 inside the packet.
std::string Word(unsigned value) {
    return {static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
}
unsigned WordAt(const std::string& packet, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(packet[at]) << 8 |
                                 static_cast<unsigned char>(packet[at + 1]));
}
} // namespace

// m_Random is seeded from m_Settings, which is declared before m_Random and so is already
// initialized.
LossyClient::LossyClient(unsigned serverPort, Settings settings)
    : m_ServerPort(serverPort), m_Settings(std::move(settings)), m_Random(m_Settings.seed) {
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 gives the client its own ephemeral port; the server tells transfers apart by this
    // source port.
    bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
}

LossyClient::~LossyClient() { close(m_Fd); }

void LossyClient::SendTo(unsigned port, const std::string& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void LossyClient::Start() {
    // RRQ layout: opcode 1, file name, NUL, mode, NUL. With blockSize 1428 the option adds
    // "blksize", NUL, "1428", NUL. The request is kept so a repair can resend it.
    m_Request = Word(1) + m_Settings.name + '\0' + "octet" + '\0';
    if (m_Settings.blockSize != 0)
        m_Request += std::string("blksize") + '\0' + std::to_string(m_Settings.blockSize) + '\0';
    SendTo(m_ServerPort, m_Request);
    m_LastProgress = std::chrono::steady_clock::now();
}

// The block is recorded even when its ACK is dropped, so the next repair resends it.
void LossyClient::SendAck(uint16_t block) {
    m_LastAck = block;
    if (Lose()) {
        ++m_AcksDropped;
        return;
    }
    // ACKs go to the transfer's port, not to the server's listening port.
    SendTo(m_Tid, Word(4) + Word(block));
}

void LossyClient::Step() {
    // 65536 bytes holds any UDP payload, so no datagram is cut short.
    std::string buffer(65536, '\0');
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(m_Fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // On the nonblocking socket, recvfrom fails once the queue is empty, and that ends the
        // drain.
        if (n < 0) break;
        // After the transfer is done, datagrams are still read and discarded so they do not pile
        // up.
        if (!m_Done) OnDatagram(buffer.substr(0, static_cast<size_t>(n)), ntohs(from.sin_port));
    }
    const auto now = std::chrono::steady_clock::now();
    // Resetting m_LastProgress here allows at most one repair per repairAfter interval.
    if (m_Done || now - m_LastProgress < m_Settings.repairAfter) return;
    ++m_Repairs;
    m_LastProgress = now;
    if (m_LastAck)
        SendAck(*m_LastAck);
    else if (m_Tid == 0)
        SendTo(m_ServerPort, m_Request); // the request, or its answer, was lost
}

void LossyClient::OnDatagram(const std::string& packet, unsigned fromPort) {
    // Anything shorter than opcode plus block number is ignored, which also keeps WordAt inside
    // the packet.
    if (packet.size() < 4) return;
    // The first answer of four bytes or more fixes the transfer port; packets from any other port
    // are ignored, ERRORs included.
    if (m_Tid == 0) m_Tid = fromPort;
    if (fromPort != m_Tid) return; // not our transfer
    const unsigned opcode = WordAt(packet, 0);
    const auto block = static_cast<uint16_t>(WordAt(packet, 2));
    // TFTP opcodes: 5 ERROR, 6 OACK, 3 DATA. An ERROR is kept whole and ends the transfer.
    if (opcode == 5) {
        m_Error = packet;
        m_Done = true;
    } else if (opcode == 6 && m_Expected == 1) { // the options answer, or its repeat
        m_LastProgress = std::chrono::steady_clock::now();
        SendAck(0);
    } else if (opcode == 3 && block == m_Expected) {
        // The drop is drawn before the block is accepted, so m_Expected stays put and the resent
        // block is still the one awaited.
        if (Lose()) {
            ++m_DataDropped;
            return;
        }
        const size_t blockSize = m_Settings.blockSize != 0 ? m_Settings.blockSize : 512;
        m_Content += packet.substr(4);
        m_LastProgress = std::chrono::steady_clock::now();
        // m_Expected is 16 bits and wraps after 65535.
        ++m_Expected;
        const size_t ackedBefore = m_AcksDropped;
        SendAck(block);
        // A block shorter than the block size ends the transfer. For example, 150000 bytes at 512
        // gives 292 full blocks and then one of 496; a file that fills its last block ends with an
        // empty one.
        if (packet.size() - 4 < blockSize) {
            m_Done = true;
            // Comparing the drop counter before and after SendAck tells whether this last ACK was
            // lost.
            m_FinalAckDropped = m_AcksDropped != ackedBefore;
        }
    }
    // An old or repeated block is ignored: the wait for a new one repairs.
}
