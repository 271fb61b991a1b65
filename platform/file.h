#pragma once
// The file layer of the TFTP server: a file opened read-only, its length, reads
// at an offset, and why an operation failed, in the causes the server reports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

enum class FileCause { None, NotFound, AccessDenied, DirectoryFull, SharingViolation, DiskFull, Other };

// The cause that an errno value stands for.
FileCause FileCauseFromErrno(int error);

// Which file a path or an open file is, whatever name led to it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Identity of the file a path names (symbolic links followed); none if it cannot be read.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

class CFile {
  public:
    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens an existing regular file for reading. Others may read it too; a writer
    // holding an exclusive lock on it makes the open fail as a sharing violation, and
    // while it is open we hold a shared lock so that cooperative writers wait.
    // Anything but a regular file (a directory, a pipe) is refused as access denied.
    FileCause OpenRead(const std::string& path);
    bool IsOpen() const { return m_Fd >= 0; }
    void Close();

    // Length in bytes as found at opening; -1 when closed.
    int64_t GetLength() const { return m_Length; }
    std::optional<FileIdentity> Identity() const;

    // Reads up to `size` bytes from `offset`; `got` is what was read (less only at the
    // end of the file). An offset past the end reads nothing and is no failure.
    FileCause ReadAt(uint64_t offset, void* buffer, size_t size, size_t& got) const;

  private:
    int m_Fd = -1;
    int64_t m_Length = -1;
};
