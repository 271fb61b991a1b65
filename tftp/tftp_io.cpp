// Datagrams in and out of the window layer's sockets.
#include <algorithm>
#include <cstring>

#include "platform/async_socket.h"
#include "tftp/tftp_packet.h"

// The sender is zeroed first, so a failed receive leaves a zeroed address. On failure m_Length is
// 0, and on success it never exceeds the allocated room.
bool tftp::Receive(CAsyncSocket& socket, sockaddr_in& sender) {
    std::memset(&sender, 0, sizeof sender);
    const int n = socket.ReceiveFrom(m_Data.data(), static_cast<int>(m_Data.size()), sender);
    if (n <= 0) {
        m_Length = 0;
        return false;
    }
    m_Length = static_cast<uint16_t>(std::min<size_t>(static_cast<size_t>(n), m_Data.size()));
    return true;
}

std::unique_ptr<tftp> tftp::ReceiveWaiting(CAsyncSocket& socket, sockaddr_in& sender) {
    unsigned long waiting = 0;
    // If the waiting size cannot be read, a 0-byte record is allocated. The cap keeps the size
    // within the 16-bit length.
    if (!socket.BytesWaiting(waiting)) waiting = 0;
    auto packet = Allocate(static_cast<uint16_t>(std::min<unsigned long>(waiting, 0xFFFF)));
    if (!packet->Receive(socket, sender)) return nullptr;
    return packet;
}

bool tftp::Send(CAsyncSocket& socket, const sockaddr_in& peer) const {
    // A partial send counts as a failure.
    return socket.SendTo(m_Data.data(), m_Length, peer) == m_Length;
}
