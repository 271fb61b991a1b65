/*
 * Keeps the machinery shared by every transfer. Packets wait in a queue, and one is sent per write
 * notification. An optional retry copy is resent by the retrier window's timer, and a time-out
 * timer runs on the main window; both timers use the socket handle as their id. OnReceive passes
 * datagrams from the peer to the subclass's OnTFTP and then renews write interest and the timers,
 * unless OnTFTP reports that the transfer may be gone. The transfer's list row is redrawn with
 * throttling. Destroy removes timers, map entry and row, then deletes the object, so nothing may
 * touch it afterwards.
 */
#include "transfer/xfer_socket.h"

#include <algorithm>
#include <arpa/inet.h>

#include "app/tavrin_dlg.h"
#include "app/texts.h"
#include "tftp/cp1252.h"
#include "transfer/progress.h"
#include "transfer/retrier.h"

namespace {
constexpr unsigned kMaxTimerSeconds = 60;
} // namespace

std::string AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

CXferSocket::CXferSocket(CTavrinDlg* main, const std::string& fileName, const std::string& mode,
                         const sockaddr_in& peer)
    : m_Timeout(static_cast<uint32_t>(main->m_XferTimeout)), m_Mode(mode), m_FileName(fileName),
      m_Main(main) {
    // Only family, port and address are copied; the rest stays zero.
    m_Peer.sin_family = AF_INET;
    m_Peer.sin_port = peer.sin_port;
    m_Peer.sin_addr = peer.sin_addr;
}

CXferSocket::~CXferSocket() = default;

bool CXferSocket::IsPeer(const sockaddr_in& address) const {
    // Both fields are compared as stored, in network order.
    return address.sin_addr.s_addr == m_Peer.sin_addr.s_addr && address.sin_port == m_Peer.sin_port;
}

unsigned CXferSocket::TimerPeriod(unsigned seconds) const {
    // For example, a request for 90 seconds gives 60 × secondMs.
    return std::min(seconds, kMaxTimerSeconds) * m_Main->Timing().secondMs;
}

void CXferSocket::OnSend(int errorCode) {
    if (errorCode != 0) {
        // The queue is left untouched after this error.
        m_Main->LogText(390, CTavrinDlg::NoImage);
        return;
    }
    if (!m_Queue.empty()) {
        // The packet leaves the queue before it is sent, so a failed send is logged and not
        // retried from the queue.
        const std::unique_ptr<tftp> packet = std::move(m_Queue.front());
        m_Queue.pop_front();
        if (!packet->Send(*this, m_Peer)) m_Main->LogText(370, CTavrinDlg::NoImage);
    }
    // Write interest is dropped once the queue is empty.
    SelectEvents(false);
    if (!m_Queue.empty()) return;
    // A denied or finished transfer ends only after its last queued packet has gone.
    if (m_State == stateDeny || m_State == stateFinish) Destroy();
}

void CXferSocket::OnReceive(int errorCode) {
    if (errorCode != 0) {
        m_Main->LogText(380, CTavrinDlg::NoImage);
        return;
    }
    sockaddr_in sender{};
    auto packet = tftp::ReceiveWaiting(*this, sender);
    if (!packet) {
        m_Main->LogText(400, CTavrinDlg::NoImage);
        return;
    }
    int result = 1;
    if (IsPeer(sender))
        result = OnTFTP(*packet); // 0: this transfer may be gone
    else
        m_Main->LogText(410, CTavrinDlg::NoImage);
    packet.reset();
    if (result == 0) return;
    SelectEvents(false);
    // Every datagram that leaves the transfer running restarts both timers.
    RestartTimers();
}

void CXferSocket::QueuePacket(std::unique_ptr<tftp> packet, bool keepForRetry) {
    m_Queue.push_back(std::move(packet));
    SelectEvents(false);
    // Outside a resend, each queued packet replaces or clears the retry copy. During Retry the
    // copy stays as it is.
    if (!m_Resending) KeepForRetry(keepForRetry ? m_Queue.back().get() : nullptr);
    RestartTimers();
}

void CXferSocket::SelectEvents(bool force) {
    long events = FD_READ | FD_CLOSE;
    // Forcing write interest lets OnSend run even when the queue is empty.
    if (!m_Queue.empty() || force) events |= FD_WRITE;
    AsyncSelect(events);
}

void CXferSocket::Deny(TftpError error) {
    const std::string text = LoadText(error.textId, m_Main->m_Language);
    m_Main->Log(FormatText(LoadText(420, m_Main->m_Language), error.code, text), CTavrinDlg::NoImage);
    // The error text goes on the wire in code page 1252.
    QueuePacket(MakeErrorPacket(error.code, Utf8ToCp1252(text)), false);
    m_State = stateDeny;
}

void CXferSocket::Deny(FileCause cause) {
    Deny(ErrorForFileCause(cause));
}

namespace {
constexpr auto kRowRefresh = std::chrono::milliseconds(40);
// Row timers carry the socket handle above the bits any handle can use.
constexpr UINT_PTR kRowTimerBit = UINT_PTR{1} << 32;
} // namespace

UINT_PTR CXferSocket::RowTimerId() const {
    return kRowTimerBit | static_cast<UINT_PTR>(m_hSocket);
}

// Redrawing the row costs more than serving a block. At thousands of blocks a
// second its numbers are drawn at once when they mean something new to the eye
// (a new row, a known size, another whole percent) and otherwise at most every
// 1/25 s; numbers held back are drawn by a timer, so a row never stays behind.
bool CXferSocket::IsRowDue(bool newRow, int percent) const {
    // For example, at 41% on the last draw, a call at 41% only 10 ms later is held back.
    return newRow || percent != m_RowShownPercent || m_FileSize != m_RowShownSize ||
           std::chrono::steady_clock::now() - m_RowShownAt >= kRowRefresh;
}

void CXferSocket::DrawRow(int row, int percent) {
    CListCtrl& list = m_Main->m_XferList;
    const std::string number = LoadText(300, m_Main->m_Language);
    list.SetItemText(row, 0, m_FileName);
    list.SetItemText(row, 1, AddressText(m_Peer));
    list.SetItemText(row, 2, FormatText(number, GetBytesDone()));
    // While the size is unknown (-1), the size column stays empty.
    if (m_FileSize >= 0) list.SetItemText(row, 3, FormatText(number, static_cast<uint64_t>(m_FileSize)));
    m_RowShownAt = std::chrono::steady_clock::now();
    m_RowShownPercent = percent;
    m_RowShownSize = m_FileSize;
}

void CXferSocket::UpdateList() {
    CListCtrl& list = m_Main->m_XferList;
    const auto data = reinterpret_cast<UINT_PTR>(this);
    int row = list.FindItemByData(data);
    const bool newRow = row < 0;
    if (newRow) {
        row = list.InsertItem(0, m_FileName, CTavrinDlg::SpinnerImage);
        list.SetItemData(row, data);
    }
    const int percent = Percentage(GetBytesDone(), m_FileSize);
    if (IsRowDue(newRow, percent)) {
        DrawRow(row, percent);
    } else if (!m_RowRedrawPending && m_hSocket != INVALID_SOCKET) {
        m_RowRedrawPending = true;
        m_Main->m_Retrier->SetTimer(RowTimerId(), static_cast<unsigned>(kRowRefresh.count()));
    }
    // The title shows the percentage on every call, even when the row is held back.
    m_Main->SetWindowText("Tavrin (" + std::to_string(percent) + "%)");
}

void CXferSocket::RedrawRow() {
    // Killing the timer makes it fire once per holdback.
    m_Main->m_Retrier->KillTimer(RowTimerId());
    m_RowRedrawPending = false;
    if (const int row = m_Main->m_XferList.FindItemByData(reinterpret_cast<UINT_PTR>(this)); row >= 0)
        DrawRow(row, Percentage(GetBytesDone(), m_FileSize));
}

void CXferSocket::KeepForRetry(const tftp* packet) {
    // The copy is independent of the queued packet, which is freed after it is sent.
    m_RetryPacket = packet ? tftp::Copy(*packet) : nullptr;
}

// Setting a timer that runs starts its period afresh: no need to stop it first,
// which would cost a new timer object for every block.
void CXferSocket::RestartTimers() {
    const auto id = static_cast<UINT_PTR>(m_hSocket);
    CRetrier* retrier = m_Main->m_Retrier.get();
    // The retry timer runs only while a retry copy exists.
    if (m_RetryPacket)
        retrier->SetTimer(id, TimerPeriod(static_cast<unsigned>(m_Main->m_RetryInterval)));
    else
        retrier->KillTimer(id);
    // A resend does not restart the time-out, so a silent peer still times out while retries go
    // out.
    if (m_Resending) return;
    m_Main->SetTimer(id, TimerPeriod(m_Timeout));
}

void CXferSocket::Retry() {
    if (!m_RetryPacket) return;
    m_Resending = true;
    QueuePacket(tftp::Copy(*m_RetryPacket), false);
    m_Resending = false;
}

void CXferSocket::Abort() {
    m_Main->Log(FormatText(LoadText(470, m_Main->m_Language), m_FileName), CTavrinDlg::NoImage);
    Destroy();
}

void CXferSocket::Destroy() {
    m_Main->SetWindowText("Tavrin");
    // Dropping the retry copy here stops any further retries.
    KeepForRetry(nullptr);
    m_File.Close();
    if (m_hSocket != INVALID_SOCKET) {
        const auto id = static_cast<UINT_PTR>(m_hSocket);
        m_Main->KillTimer(id);
        m_Main->m_Retrier->KillTimer(id);
        m_Main->m_Retrier->KillTimer(RowTimerId());
        // The map entry is erased only if it still points to this object.
        if (auto it = m_Main->m_Transfers.find(m_hSocket);
            it != m_Main->m_Transfers.end() && it->second == this)
            m_Main->m_Transfers.erase(it);
    }
    if (const int row = m_Main->m_XferList.FindItemByData(reinterpret_cast<UINT_PTR>(this)); row >= 0)
        m_Main->m_XferList.DeleteItem(row);
    // The object is deleted last; nothing of it may be used after this.
    delete this;
}
