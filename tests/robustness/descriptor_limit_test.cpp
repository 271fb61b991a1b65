// Running out of file descriptors while requests come in. This program lowers
// its own descriptor limit, so it is a test program of its own: no other test
// shares its process.
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/transfer/server_fixture.h"

// Present when UndefinedBehaviorSanitizer checks the objects behind virtual calls.
extern "C" void __ubsan_handle_dynamic_type_cache_miss() __attribute__((weak));
extern "C" void __ubsan_handle_dynamic_type_cache_miss_abort() __attribute__((weak));

namespace {

// That check opens a pipe to look at an object it has not met before; with no
// descriptor left the pipe fails and it reports a sound object as broken.
bool ChecksVirtualCallsWithAPipe() {
    return __ubsan_handle_dynamic_type_cache_miss != nullptr || __ubsan_handle_dynamic_type_cache_miss_abort != nullptr;
}

// The highest descriptor this process has open.
int HighestOpenDescriptor() {
    int highest = 2;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') highest = std::max(highest, atoi(entry->d_name));
    }
    closedir(dir);
    return highest;
}

// Lowers the soft limit so that exactly `spare` more descriptors can be opened;
// gives the old limit back when it ends.
class SpareDescriptors {
public:
    explicit SpareDescriptors(int spare) {
        getrlimit(RLIMIT_NOFILE, &m_Saved);
        rlimit tight = m_Saved;
        tight.rlim_cur = static_cast<rlim_t>(HighestOpenDescriptor() + 1);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        // Fill the holes below the limit, so that only the spare ones remain.
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) m_Fillers.push_back(fd);
        EXPECT_EQ(errno, EMFILE);
        tight.rlim_cur += static_cast<rlim_t>(spare);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    }
    ~SpareDescriptors() {
        setrlimit(RLIMIT_NOFILE, &m_Saved);
        for (const int fd : m_Fillers) close(fd);
    }

private:
    rlimit m_Saved{};
    std::vector<int> m_Fillers;
};

class DescriptorLimitTest : public ServerTest {};

// A transfer needs a socket and a file. With a few descriptors spare, the first
// requests are served; later ones get a socket but no file and are refused with
// an ERROR, or get no socket and stay unanswered (the client repeats). The
// window logs every request and goes on, the transfers that started finish,
// and once descriptors are free again every client is served. (How many of
// each depends on what the toolkit holds open meanwhile: fonts, for one.)
TEST_F(DescriptorLimitTest, RequestsAreRefusedCleanlyThenServedOnceDescriptorsAreFree) {
    if (ChecksVirtualCallsWithAPipe()) GTEST_SKIP() << "the sanitizer itself needs descriptors here";
    constexpr int kRequests = 8;
    const std::string bytes = Pattern(3000, 11);
    MakeFile("fw.bin", bytes);
    std::vector<std::unique_ptr<TestPeer>> peers;
    for (int i = 0; i < kRequests; ++i) peers.push_back(std::make_unique<TestPeer>());
    int served = 0, refused = 0, unanswered = 0;
    {
        const SpareDescriptors spare(6);
        for (auto& peer : peers) {
            peer->SendTo(m_Port, Rrq("fw.bin"));
            Pump(20);
        }
        for (auto& peer : peers) {
            const std::optional<std::string> answer = peer->Receive(300);
            if (!answer) {
                ++unanswered;
            } else if (*answer == Error(0, "Undefined error")) {
                ++refused;
            } else {
                ASSERT_EQ(*answer, Data(1, bytes.substr(0, 512)));
                ++served;
                // It finishes even now.
                for (unsigned block = 1; block <= 6; ++block) {
                    peer->Reply(Ack(block));
                    if (block < 6) {
                        ASSERT_EQ(peer->Receive(), Data(block + 1, bytes.substr(block * 512, 512)));
                    }
                }
            }
        }
        EXPECT_GT(served, 0);
        EXPECT_GT(refused + unanswered, 0);
        EXPECT_TRUE(WaitForNoTransfer());
        const auto log = Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "Downloading fw.bin in your Moravel (127.0.0.1)"), kRequests);
        EXPECT_EQ(std::count(log.begin(), log.end(), ">> 0: Undefined error"), refused);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Transfer of fw.bin has successfully completed"), served);
    }
    for (int i = 0; i < kRequests; ++i) {
        TestPeer fresh;
        EXPECT_EQ(LockStepFetch(fresh, m_Port, Rrq("fw.bin")).content, bytes);
    }
    EXPECT_TRUE(WaitForNoTransfer());
}

} // namespace
