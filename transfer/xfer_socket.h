#pragma once
// One TFTP exchange with one peer, on a UDP socket of its own. The transfer owns
// itself: it lives in the main window's m_Transfers under its socket handle
// (also the id of its two timers) and ends only through Destroy.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <string>

#include "platform/async_socket.h"
#include "platform/file.h"
#include "tftp/tftp_errors.h"
#include "tftp/tftp_packet.h"

class CTavrinDlg;

enum XferState : int32_t {
    stateNew,       // constructed, nothing sent yet
    stateDeny,      // an ERROR is queued; ends once the queue is empty
    stateXfer,      // OACK or DATA exchange under way
    stateLastBlock, // the final (short) block is queued; its ACK is awaited
    stateFinish,    // the final ACK came; ends once the queue is empty
};

class CXferSocket : public CAsyncSocket {
  public:
    CXferSocket(CTavrinDlg* main, const std::string& fileName, const std::string& mode,
                const sockaddr_in& peer);
    ~CXferSocket() override;

    // Logs that the transfer was given up, then Destroy.
    virtual void Abort();
    // Takes the transfer off the window (title, timers, map, row) and deletes it.
    virtual void Destroy();
    virtual uint32_t GetBytesDone() const { return 0; }
    // A datagram from the peer. 0: the transfer has ended or completed and may be
    // gone already; anything else: it goes on.
    virtual int OnTFTP(const tftp& packet) = 0;

    void OnReceive(int errorCode) override;
    void OnSend(int errorCode) override;

    // Queues a packet to go out on a later write notification; with keepForRetry a
    // copy is resent by the retransmission timer until another packet is queued.
    void QueuePacket(std::unique_ptr<tftp> packet, bool keepForRetry);
    // Read notifications always, write ones while packets wait or when forced.
    void SelectEvents(bool force);
    // Tells the peer (and the log) why the transfer ends.
    void Deny(TftpError error);
    void Deny(FileCause cause);
    void UpdateList();
    // Draws the row's numbers held back by UpdateList (the retrier's row timer).
    void RedrawRow();
    // Id of that timer on the retrier, apart from the retransmission timer's.
    UINT_PTR RowTimerId() const;
    void RestartTimers();
    void KeepForRetry(const tftp* packet);
    void Retry();

    XferState m_State = stateNew;
    uint32_t m_Timeout;
    int32_t m_BlockSize = 512;
    int64_t m_FileSize = -1;
    bool m_Resending = false;
    std::unique_ptr<tftp> m_RetryPacket;
    CFile m_File;
    std::string m_Mode;
    std::string m_FileName;
    sockaddr_in m_Peer{};
    CTavrinDlg* m_Main;
    std::deque<std::unique_ptr<tftp>> m_Queue;
    OptionMap m_Options;

  private:
    // What the row showed last, and when.
    std::chrono::steady_clock::time_point m_RowShownAt{};
    int m_RowShownPercent = -1;
    int64_t m_RowShownSize = -1;
    bool m_RowRedrawPending = false;

  public:
    // Whether a datagram's sender is this transfer's peer: same address and port.
    bool IsPeer(const sockaddr_in& address) const;

  protected:
    // Whether the row's numbers are worth redrawing now (see UpdateList).
    bool IsRowDue(bool newRow, int percent) const;
    void DrawRow(int row, int percent);
    // Timer period of a number of seconds, capped at 60 of them.
    unsigned TimerPeriod(unsigned seconds) const;
};

// Dotted-decimal form of an IPv4 address.
std::string AddressText(const sockaddr_in& address);
