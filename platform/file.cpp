/*
 * Maps system errors to the causes the server reports, names files by device and inode, and gives
 * CFile its life cycle: OpenRead closes any previous file, then opens, checks and share-locks the
 * new one, so a failed open leaves the object closed. ReadAt and Identity work only on the
 * descriptor OpenRead stored, and Close (also run by the destructor) gives up both the descriptor
 * and its lock. GetLength is a snapshot taken at opening, while ReadAt reads until the file really
 * ends.
 */
#include "platform/file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct ErrnoCause {
    int error;
    FileCause cause;
};

// What the user is told for each system error; anything not here is "other".
constexpr ErrnoCause kErrnoCauses[] = {
    {ENOENT, FileCause::NotFound},        {ENOTDIR, FileCause::NotFound},
    {EACCES, FileCause::AccessDenied},    {EPERM, FileCause::AccessDenied},
    {EISDIR, FileCause::AccessDenied},    {EROFS, FileCause::AccessDenied},
    {EMLINK, FileCause::DirectoryFull},   {ETXTBSY, FileCause::SharingViolation},
    {EBUSY, FileCause::SharingViolation}, {EWOULDBLOCK, FileCause::SharingViolation},
    {ENOSPC, FileCause::DiskFull},        {EDQUOT, FileCause::DiskFull},
};
} // namespace

// The first matching row wins; an errno missing from the table, such as EIO, gives Other.
FileCause FileCauseFromErrno(int error) {
    for (const ErrnoCause& row : kErrnoCauses)
        if (row.error == error) return row.cause;
    return FileCause::Other;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

CFile::~CFile() {
    Close();
}

FileCause CFile::OpenRead(const std::string& path) {
    Close();
    // Non-blocking, so that a pipe in the served folder cannot stall the window
    // thread in open(); it is refused below like any other non-regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FileCauseFromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // errno is saved before close(), which may overwrite it.
        const int error = errno;
        close(fd);
        return FileCauseFromErrno(error);
    }
    // A pipe gets this far only because it was opened non-blocking; it is refused here with
    // directories and devices.
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return FileCause::AccessDenied;
    }
    // LOCK_NB makes an exclusive lock held elsewhere fail at once with EWOULDBLOCK, reported as
    // SharingViolation, instead of waiting.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return FileCauseFromErrno(error);
    }
    m_Fd = fd;
    m_Length = st.st_size;
    return FileCause::None;
}

void CFile::Close() {
    if (m_Fd >= 0) close(m_Fd); // the lock goes with the descriptor
    m_Fd = -1;
    m_Length = -1;
}

std::optional<FileIdentity> CFile::Identity() const {
    struct stat st {};
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

FileCause CFile::ReadAt(uint64_t offset, void* buffer, size_t size, size_t& got) const {
    got = 0;
    if (m_Fd < 0) return FileCause::Other;
    // Larger offsets would turn negative as off_t, so they read nothing, as past the end.
    if (offset > static_cast<uint64_t>(LLONG_MAX)) return FileCause::None; // past any end
    auto* out = static_cast<char*>(buffer);
    while (got < size) {
        // pread leaves no file position behind, which is why ReadAt can be const.
        const ssize_t n = pread(m_Fd, out + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileCauseFromErrno(errno);
        }
        // Short reads loop: 512 bytes asked at offset 1000 of a 1200-byte file give 200, then 0,
        // so got is 200.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return FileCause::None;
}
