#pragma once
// An asynchronous UDP socket: readiness arrives as OnReceive / OnSend on the
// GUI thread, also inside a message box's nested loop.
//
// As Winsock does it: asking for FD_WRITE gives one OnSend as soon as the
// socket can send, then nothing until asked again; FD_READ gives one OnReceive
// per waiting datagram (as long as each handler reads one). The socket may be
// deleted inside its own handler; nothing touches it afterwards. No address
// reuse: binding a taken port fails.
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/win_types.h"

struct AsyncSocketImpl; // platform/qt

class CAsyncSocket {
  public:
    CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    // Creates, binds on port (0: any free one) and address (null: every
    // local address), and asks for events. False on failure, with
    // GetLastError() telling why.
    bool Create(unsigned port = 0, int type = SOCK_DGRAM, long events = FD_READ | FD_WRITE | FD_CLOSE,
                const char* address = nullptr);
    bool AsyncSelect(long events = FD_READ | FD_WRITE | FD_CLOSE);
    void Close();

    // Size of the next waiting datagram (FIONREAD).
    bool BytesWaiting(unsigned long& count);
    // Bytes received or SOCKET_ERROR; a datagram longer than len fails with
    // WSAEMSGSIZE, as on Windows.
    int ReceiveFrom(void* buf, int len, sockaddr_in& from);
    int SendTo(const void* buf, int len, const sockaddr_in& to);
    unsigned GetLocalPort() const; // host order, 0 when not bound
    static int GetLastError();     // errno of the last failed call on this thread

    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnClose(int errorCode);

    SOCKET m_hSocket = INVALID_SOCKET;

  private:
    std::unique_ptr<AsyncSocketImpl> m_impl;
    friend struct AsyncSocketImpl;
};
