/*
 * Implements NamedMutex on an abstract Unix datagram socket: holding the name means having a
 * socket bound to it. Create binds, Exists probes with connect, and Release closes the descriptor.
 */
#include "platform/single_instance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Abstract address: a leading zero byte, then the name; nothing on disk.
socklen_t AbstractAddress(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // One byte of sun_path goes to the leading zero, so longer names are cut.
    const size_t n = std::min(name.size(), sizeof addr.sun_path - 1);
    std::memcpy(addr.sun_path + 1, name.data(), n);
    // The length counts only the bytes used: the name "abc" gives the path's offset plus 4.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

int NewSocket() {
    return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

} // namespace

NamedMutex::~NamedMutex() {
    Release();
}

bool NamedMutex::Exists(const std::string& name) {
    const int fd = NewSocket();
    if (fd < 0) return false;
    sockaddr_un addr;
    const socklen_t len = AbstractAddress(name, addr);
    // A datagram socket connects only to a name that some socket holds.
    const bool held = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
    close(fd);
    return held;
}

NamedMutex::CreateResult NamedMutex::Create(const std::string& name) {
    // Any name held before is let go first.
    Release();
    const int fd = NewSocket();
    if (fd < 0) return CreateResult::Failed;
    sockaddr_un addr;
    const socklen_t len = AbstractAddress(name, addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        const int err = errno;
        close(fd);
        // EADDRINUSE means another socket holds the name; every other error is Failed.
        return err == EADDRINUSE ? CreateResult::AlreadyExists : CreateResult::Failed;
    }
    m_fd = fd;
    return CreateResult::Created;
}

void NamedMutex::Release() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}
