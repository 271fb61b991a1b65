/*
 * Runs the server's listening UDP socket. SetListen opens or closes it on the window's port and
 * tracks the state in m_Listening. OnReceive reads one datagram and drops it after logging if
 * receiving failed or it is not a read request. It drops a datagram silently if the sender already
 * has a transfer. Otherwise it creates a CRRQSocket for the request, gives it the parsed options
 * and calls Initialise.
 */
#include "tftp/listen_socket.h"

#include <algorithm>

#include "app/tavrin_dlg.h"
#include "app/texts.h"
#include "tftp/tftp_packet.h"
#include "transfer/rrq_socket.h"

bool CListenSocket::SetListen(bool listen) {
    // Asking for the current state does nothing and reports success. A failed Create leaves
    // m_Listening false.
    if (listen == m_Listening) return true;
    if (listen) {
        if (!Create(m_Main->m_ListenPort, SOCK_DGRAM, FD_READ | FD_WRITE | FD_CLOSE)) return false;
        m_Listening = true;
        return true;
    }
    Close();
    m_Listening = false;
    return true;
}

bool CListenSocket::HasTransferWith(const sockaddr_in& peer) const {
    // A sender counts as served when any running transfer's IsPeer matches its address.
    return std::any_of(m_Main->m_Transfers.begin(), m_Main->m_Transfers.end(),
                       [&](const auto& entry) { return entry.second->IsPeer(peer); });
}

void CListenSocket::OnReceive(int errorCode) {
    if (errorCode != 0) {
        m_Main->LogText(560, CTavrinDlg::NoImage);
        return;
    }
    sockaddr_in sender{};
    const auto packet = tftp::ReceiveWaiting(*this, sender);
    if (!packet) {
        m_Main->LogText(340, CTavrinDlg::NoImage);
        return;
    }
    // A client repeating its request while it is served must not start a second transfer.
    if (HasTransferWith(sender)) return;
    if (packet->GetOpcode() != opRRQ) {
        m_Main->LogText(360, CTavrinDlg::NoImage);
        return;
    }
    const std::string fileName = packet->GetFileName();
    m_Main->Log(FormatText(LoadText(350, m_Main->m_Language), fileName, AddressText(sender)),
                CTavrinDlg::NoImage);
    // Nothing here keeps the pointer. The options are filled in before Initialise, and if
    // Initialise fails, Destroy is called on the transfer at once.
    auto* transfer = new CRRQSocket(m_Main, fileName, packet->GetMode(), sender);
    packet->GetOptions(transfer->m_Options);
    if (!transfer->Initialise()) transfer->Destroy();
}
