#pragma once
// The server's well-known endpoint: takes the first datagram of every exchange,
// drops repeats and anything but a read request, and hands each read request to
// a transfer of its own.
#include "platform/async_socket.h"

class CTavrinDlg;

class CListenSocket : public CAsyncSocket {
  public:
    explicit CListenSocket(CTavrinDlg* main) : m_Main(main) {}

    // Opens (on the window's m_ListenPort, every local address) or closes; true on success.
    bool SetListen(bool listen);
    void OnReceive(int errorCode) override;

    CTavrinDlg* m_Main;
    bool m_Listening = false;

  private:
    bool HasTransferWith(const sockaddr_in& peer) const;
};
