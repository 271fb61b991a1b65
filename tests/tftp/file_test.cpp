// The file layer: what each failure is reported as, and reads at an offset.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "tftp/tftp_errors.h"

namespace fs = std::filesystem;

namespace {
// Each test gets a fresh private directory from mkdtemp, and TearDown removes it with everything
// inside.
class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavrin-file-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the real path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is flushed and closed at the end of its statement, so the file is
    // complete before the path is returned.
    std::string Make(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    fs::path dir;
};

// Each errno is mapped to a cause, and each cause to the error that is sent. Several errno values
// share a cause, and those share an error too.
TEST(FileCauses, ErrnoToCauseToTftpError) {
    struct Row {
        int error;
        FileCause cause;
        TftpError sent;
    };
    const Row rows[] = {
        {ENOENT, FileCause::NotFound, {1, 580}},      {ENOTDIR, FileCause::NotFound, {1, 580}},
        {EACCES, FileCause::AccessDenied, {2, 570}},  {EISDIR, FileCause::AccessDenied, {2, 570}},
        {EMLINK, FileCause::DirectoryFull, {3, 590}}, {EWOULDBLOCK, FileCause::SharingViolation, {2, 600}},
        {ENOSPC, FileCause::DiskFull, {3, 610}},      {EIO, FileCause::Other, {0, 620}},
        {EMFILE, FileCause::Other, {0, 620}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FileCauseFromErrno(row.error), row.cause) << row.error;
        EXPECT_EQ(ErrorForFileCause(row.cause), row.sent) << row.error;
    }
}

TEST_F(FileTest, OpenFailuresByCause) {
    const std::string locked = Make("locked.bin", "x");
    const std::string secret = Make("secret.bin", "x");
    // Mode 0 removes every permission. A root user bypasses permissions, which is why the secret
    // row expects None under euid 0.
    chmod(secret.c_str(), 0);
    const int holder = open(locked.c_str(), O_RDONLY);
    // The exclusive lock stays held through the whole loop, so OpenRead on locked always meets it;
    // holder is closed only at the end.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // A FIFO with no writer; it joins the directory as a path expected to be refused with
    // AccessDenied.
    mkfifo((dir / "pipe").c_str(), 0600);
    struct Row {
        std::string path;
        FileCause cause;
    };
    const Row rows[] = {
        {dir / "missing.bin", FileCause::NotFound},
        {dir / "nodir" / "f.bin", FileCause::NotFound},
        {dir.string() + "/", FileCause::AccessDenied}, // a directory is no file to serve
        {dir / "pipe", FileCause::AccessDenied},       // and a pipe would block the window
        {locked, FileCause::SharingViolation},
        {secret, geteuid() == 0 ? FileCause::None : FileCause::AccessDenied},
    };
    for (const Row& row : rows) {
        CFile file;
        EXPECT_EQ(file.OpenRead(row.path), row.cause) << row.path;
        // The file must be open exactly when the cause is None, and closed after every failure.
        EXPECT_EQ(file.IsOpen(), row.cause == FileCause::None) << row.path;
    }
    close(holder);
}

TEST_F(FileTest, ReadsAtOffsetsAndStopsAtTheEnd) {
    const std::string path = Make("f.bin", "0123456789");
    CFile file;
    ASSERT_EQ(file.OpenRead(path), FileCause::None);
    EXPECT_EQ(file.GetLength(), 10);
    char buffer[8];
    size_t got = 99;
    // Asking for 8 bytes at offset 4 of a 10-byte file yields 6, "456789"; got starts at 99 to
    // show that the read overwrites it.
    EXPECT_EQ(file.ReadAt(4, buffer, 8, got), FileCause::None);
    EXPECT_EQ(std::string(buffer, got), "456789");
    EXPECT_EQ(file.ReadAt(10, buffer, 8, got), FileCause::None);
    EXPECT_EQ(got, 0u);
    // An offset of 2^63 lies past any file and gives zero bytes with no error, just like an offset
    // at the end.
    EXPECT_EQ(file.ReadAt(uint64_t{1} << 63, buffer, 8, got), FileCause::None);
    EXPECT_EQ(got, 0u);
    file.Close();
    // After Close the length reads -1, and reads fail with Other.
    EXPECT_EQ(file.GetLength(), -1);
    EXPECT_EQ(file.ReadAt(0, buffer, 8, got), FileCause::Other);
}

// Identity follows the underlying file: opening through a symlink and naming it by a hard link
// both match, while another file with equal content does not.
TEST_F(FileTest, IdentityFollowsTheFileNotTheName) {
    const std::string path = Make("Dranel.ini", "[Telnet]\n");
    fs::create_hard_link(path, dir / "copy.ini");
    fs::create_symlink(path, dir / "link.ini");
    Make("other.ini", "[Telnet]\n");
    CFile file;
    ASSERT_EQ(file.OpenRead(dir / "link.ini"), FileCause::None);
    EXPECT_EQ(file.Identity(), IdentityOfPath(path));
    EXPECT_EQ(IdentityOfPath(dir / "copy.ini"), IdentityOfPath(path));
    EXPECT_NE(IdentityOfPath(dir / "other.ini"), IdentityOfPath(path));
    // A path that does not exist yields an identity that tests false.
    EXPECT_FALSE(IdentityOfPath(dir / "missing.ini"));
}
} // namespace
