// Clients nobody here wrote fetch files from the server running in its window;
// the bytes that arrive must be the file's.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/event_loop.h"
#include "tests/transfer/server_fixture.h"

extern char** environ;

namespace {
enum class Client { Curl, Atftp, TftpHpa };

struct Fetch {
    Client client;
    unsigned blockSize; // 0: the client's own default, no option asked
    size_t fileSize;
};

std::string Name(Client client) {
    switch (client) {
    case Client::Curl:
        return "curl";
    case Client::Atftp:
        return "atftp";
    case Client::TftpHpa:
        return "tftp_hpa";
    }
    return "";
}

std::vector<std::string> CommandLine(const Fetch& f, unsigned port, const std::string& name,
                                     const std::string& out) {
    const std::string portText = std::to_string(port);
    const std::string size = std::to_string(f.blockSize);
    switch (f.client) {
    case Client::Curl: {
        std::vector<std::string> args{"curl", "-sS", "-o", out, "tftp://127.0.0.1:" + portText + "/" + name};
        // curl takes "tsize" 0 in an OACK for an error, so it cannot fetch an empty
        // file from a server that answers its options; it fetches one without them.
        if (f.fileSize == 0)
            args.push_back("--tftp-no-options");
        else if (f.blockSize)
            args.insert(args.end(), {"--tftp-blksize", size});
        return args;
    }
    case Client::Atftp: {
        std::vector<std::string> args{"atftp", "--get", "-r", name, "-l", out};
        if (f.blockSize) args.insert(args.end(), {"--option", "blksize " + size});
        args.insert(args.end(), {"127.0.0.1", portText});
        return args;
    }
    case Client::TftpHpa:
        return {"tftp", "-m", "binary", "127.0.0.1", portText, "-c", "get", name, out};
    }
    return {};
}

// Runs a client while the window's loop serves it; its exit status, or -1 if it
// had to be stopped.
int RunClient(const std::vector<std::string>& args, const std::string& transcript) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    bool reaped = false;
    const bool ended =
        PumpUntil([&] { return reaped = reaped || waitpid(pid, &status, WNOHANG) == pid; }, 120000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InteropTest : public ServerTest, public ::testing::WithParamInterface<Fetch> {};

TEST_P(InteropTest, ArrivesIntact) {
    const Fetch& f = GetParam();
    const std::string bytes = Pattern(f.fileSize, static_cast<unsigned>(f.fileSize + 1));
    MakeFile("fw.bin", bytes);
    const std::filesystem::path out = m_Dir / "received.bin";
    const std::filesystem::path transcript = m_Dir / "client.txt";
    const int status = RunClient(CommandLine(f, m_Port, "fw.bin", out), transcript);
    EXPECT_EQ(status, 0) << ReadAll(transcript);
    const std::string received = ReadAll(out);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "content differs";
    EXPECT_TRUE(WaitForNoTransfer(5000));
    EXPECT_TRUE(LogHas("Transfer of fw.bin has successfully completed"));
}

std::vector<Fetch> Matrix() {
    const size_t sizes[] = {0, 511, 512, 513, 1 << 20};
    std::vector<Fetch> fetches;
    for (unsigned blockSize : {0u, 512u, 1428u, 8192u, 65464u})
        for (size_t size : sizes)
            if (size > 0 || blockSize == 0) fetches.push_back({Client::Curl, blockSize, size});
    for (unsigned blockSize : {0u, 1428u, 8192u, 65464u})
        for (size_t size : sizes)
            fetches.push_back({Client::Atftp, blockSize, size});
    for (size_t size : sizes)
        fetches.push_back({Client::TftpHpa, 0, size});
    // Past 65535 blocks the final block goes out as number 0. At block size 512
    // that is 32 MiB; larger blocks would need files of hundreds of MiB, so each
    // client rolls over at 512 only.
    const size_t rollover = 65535 * 512 + 100;
    for (Client client : {Client::Curl, Client::Atftp, Client::TftpHpa})
        fetches.push_back({client, 0, rollover});
    return fetches;
}

INSTANTIATE_TEST_SUITE_P(Clients, InteropTest, ::testing::ValuesIn(Matrix()), [](const auto& test) {
    const Fetch& f = test.param;
    return Name(f.client) + "_blksize_" + (f.blockSize ? std::to_string(f.blockSize) : "default") + "_" +
           std::to_string(f.fileSize) + "_bytes";
});
} // namespace
