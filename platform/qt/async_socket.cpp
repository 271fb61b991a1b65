#include "platform/async_socket.h"

#include <QPointer>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
thread_local int t_lastError = 0;

int Fail(int error) {
    t_lastError = error;
    return SOCKET_ERROR;
}

bool FailFalse(int error) {
    t_lastError = error;
    return false;
}
} // namespace

// The readiness plumbing of one socket. Every dispatch holds a weak token:
// the socket may be deleted inside its own handler.
struct AsyncSocketImpl {
    explicit AsyncSocketImpl(CAsyncSocket* o) : owner(o) {}

    CAsyncSocket* owner;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    QPointer<QSocketNotifier> readNotifier;
    QPointer<QSocketNotifier> writeNotifier;
    long selected = 0;      // events asked for
    bool inReceive = false; // OnReceive runs: reading stays off until it returns

    void Open(int fd) {
        readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write);
        readNotifier->setEnabled(false);
        writeNotifier->setEnabled(false);
        QObject::connect(readNotifier, &QSocketNotifier::activated, readNotifier, [this] { Readable(); });
        QObject::connect(writeNotifier, &QSocketNotifier::activated, writeNotifier, [this] { Writable(); });
    }

    void Drop() {
        for (QPointer<QSocketNotifier>* n : {&readNotifier, &writeNotifier}) {
            if (!*n) continue;
            (*n)->setEnabled(false);
            (*n)->deleteLater(); // may be the notifier whose signal runs now
            *n = nullptr;
        }
        selected = 0;
    }

    void Select(long events) {
        selected = events;
        // While OnReceive runs, reading comes back when it returns (see Readable).
        if (readNotifier && (!inReceive || !(events & FD_READ))) readNotifier->setEnabled((events & FD_READ) != 0);
        // Asking for FD_WRITE means one OnSend as soon as the socket can send.
        if (writeNotifier) writeNotifier->setEnabled((events & FD_WRITE) != 0);
    }

    void ReArmWrite() {
        if (writeNotifier && (selected & FD_WRITE)) writeNotifier->setEnabled(true);
    }

    void Readable() {
        // Reached again only from a nested loop inside our own OnReceive (a
        // message box): reading pauses until the handler returns. Switching the
        // notifier off around every receive instead costs system calls per datagram.
        if (inReceive) {
            if (readNotifier) readNotifier->setEnabled(false);
            return;
        }
        std::weak_ptr<bool> token = alive;
        inReceive = true;
        owner->OnReceive(0);
        if (token.expired()) return;
        inReceive = false;
        if (readNotifier && (selected & FD_READ)) readNotifier->setEnabled(true);
    }

    void Writable() {
        // Qt reports writability for as long as it lasts; Winsock once.
        if (writeNotifier) writeNotifier->setEnabled(false);
        owner->OnSend(0);
    }
};

CAsyncSocket::CAsyncSocket() : m_impl(std::make_unique<AsyncSocketImpl>(this)) {}

CAsyncSocket::~CAsyncSocket() {
    Close();
}

bool CAsyncSocket::Create(unsigned port, int type, long events, const char* address) {
    if (m_hSocket != INVALID_SOCKET) return FailFalse(EISCONN);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (port > 0xffff || (address && inet_pton(AF_INET, address, &local.sin_addr) != 1))
        return FailFalse(EINVAL);
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return FailFalse(errno);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        close(fd);
        return FailFalse(error);
    }
    m_hSocket = fd;
    m_impl->Open(fd);
    return AsyncSelect(events);
}

bool CAsyncSocket::AsyncSelect(long events) {
    if (m_hSocket == INVALID_SOCKET) return FailFalse(ENOTSOCK);
    m_impl->Select(events);
    return true;
}

void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) return;
    m_impl->Drop();
    close(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

bool CAsyncSocket::BytesWaiting(unsigned long& count) {
    int waiting = 0;
    if (m_hSocket == INVALID_SOCKET || ioctl(m_hSocket, FIONREAD, &waiting) != 0) return FailFalse(errno);
    count = static_cast<unsigned long>(waiting);
    return true;
}

int CAsyncSocket::ReceiveFrom(void* buf, int len, sockaddr_in& from) {
    if (m_hSocket == INVALID_SOCKET || len < 0) return Fail(ENOTSOCK);
    socklen_t fromLen = sizeof from;
    const ssize_t n = recvfrom(m_hSocket, buf, static_cast<size_t>(len), MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) return Fail(errno);
    if (n > len) return Fail(EMSGSIZE); // the datagram did not fit: it is lost, as on Windows
    return static_cast<int>(n);
}

int CAsyncSocket::SendTo(const void* buf, int len, const sockaddr_in& to) {
    if (m_hSocket == INVALID_SOCKET || len < 0) return Fail(ENOTSOCK);
    const ssize_t n = sendto(m_hSocket, buf, static_cast<size_t>(len), 0,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n < 0) {
        const int error = errno;
        // As Winsock: a send that would block brings FD_WRITE back once it can.
        if (error == EWOULDBLOCK || error == EAGAIN) m_impl->ReArmWrite();
        return Fail(error);
    }
    return static_cast<int>(n);
}

unsigned CAsyncSocket::GetLocalPort() const {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (m_hSocket == INVALID_SOCKET || getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int CAsyncSocket::GetLastError() {
    return t_lastError;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnClose(int) {}
