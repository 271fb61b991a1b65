// The gateway-sim program as the demo and the end-to-end tests use it: a telnet
// session on 127.0.0.1, a fetch from a test TFTP server, the report lines.
#include "sim_process.h"
#include "telnet_test_client.h"
#include "tftp_responder.h"
#include "tools/gateway-sim/sha256_digest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A fixed seed makes the content identical on every run; each generator word is cut to its low
// byte.
std::string RandomBytes(size_t size) {
    std::mt19937 gen(7);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GatewaySim : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name carries the process id so concurrently running test binaries do not
        // share a save directory; TearDown removes it with anything fetched into it.
        m_dir = fs::temp_directory_path() / ("gateway-sim-test-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Telnet port 0 leaves the choice to the program, and SimProcess reads the real port from its
    // LISTENING line; the 100 ms TFTP timeout keeps failed fetches short. Extra arguments go after
    // these defaults.
    std::vector<std::string> Args(uint16_t tftpPort, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--port", "0", "--tftp-port", std::to_string(tftpPort), "--save-dir",
                                         m_dir.string(), "--tftp-timeout-ms", "100"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Logs in as the program does, each line with its own line end.
    static void LogIn(TelnetTestClient& client, const std::string& end = "\r") {
        // A failed ASSERT here returns from LogIn only, so the calling test carries on after it.
        ASSERT_TRUE(client.ReadUntil("login: "));
        client.Send("admin" + end);
        ASSERT_TRUE(client.ReadUntil("Password: "));
        client.Send("admin" + end);
        ASSERT_TRUE(client.ReadUntil("gw> "));
    }

    fs::path m_dir;
};

} // namespace

TEST_F(GatewaySim, ServesVersionAndHomeThenFetchesTheFirmware) {
    ResponderScript script;
    script.content = RandomBytes(100000);
    TftpResponder server(script);
    SimProcess sim(Args(server.Port()));
    ASSERT_NE(sim.TelnetPort(), 0);

    {
        TelnetTestClient query(sim.TelnetPort());
        ASSERT_TRUE(query.Connected());
        LogIn(query);
        // The first nine raw bytes are the server's opening negotiation, the same sequence
        // TelnetServerCodec::Opening produces in the unit test.
        EXPECT_EQ(query.Raw().substr(0, 9), std::string("\xff\xfd\x18\xff\xfb\x01\xff\xfb\x03", 9));
        // This subnegotiation is the request TelnetTestClient answers with the NVT terminal type,
        // which the program then reports as TERMINAL NVT.
        EXPECT_NE(query.Raw().find(std::string("\xff\xfa\x18\x01\xff\xf0", 6)), std::string::npos);
        query.Send("version\r");
        auto answer = query.ReadUntil("gw> ");
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, "version\r\nFW_26.01.3\r\ngw> "); // echoed, as the program asked DO ECHO
        query.Send("reboot now\r\n");
        EXPECT_EQ(query.ReadUntil("gw> "), "reboot now\r\nError: unknown command: reboot\r\ngw> ");
    }
    // WaitFor discards lines that do not match, so these waits must follow the order in which the
    // program prints them.
    EXPECT_TRUE(sim.WaitFor("TERMINAL NVT"));
    EXPECT_TRUE(sim.WaitFor("LOGIN ok admin"));
    EXPECT_TRUE(sim.WaitFor("COMMAND version"));
    EXPECT_TRUE(sim.WaitFor("SESSION CLOSED"));

    TelnetTestClient load(sim.TelnetPort());
    // The second session ends its lines with CR NUL, and the next command with a bare LF, covering
    // the other line ends.
    LogIn(load, std::string("\r\0", 2));
    load.Send("home\n");
    EXPECT_EQ(load.ReadUntil("gw> "), "home\r\nOK\r\ngw> ");
    load.Send("load -u tftp://127.0.0.1/fw.bin\r\n");
    // The prompt comes back at once; the fetch goes on after the program has left.
    EXPECT_EQ(load.ReadUntil("gw> "), "load -u tftp://127.0.0.1/fw.bin\r\nLoading tftp://127.0.0.1/fw.bin ...\r\n"
                                      "OK\r\ngw> ");
    ASSERT_TRUE(sim.WaitFor("LOAD START tftp://127.0.0.1/fw.bin"));
    Sha256Digest digest;
    digest.Update(reinterpret_cast<const uint8_t*>(script.content.data()), script.content.size());
    // The next line starting "LOAD " after LOAD START must be the DONE line, carrying the size and
    // a SHA-256 computed here over the same content.
    EXPECT_EQ(sim.WaitFor("LOAD "), "LOAD DONE fw.bin 100000 bytes sha256 " + digest.HexDigest());
    EXPECT_TRUE(ReadFile(m_dir / "fw.bin") == script.content);
    // The completion notice arrives later on the still open session, starting with CR LF and
    // followed by a fresh prompt.
    EXPECT_EQ(load.ReadUntil("gw> "), "\r\nLoad complete\r\ngw> ");
    // No --blksize is passed, so 1428 is the block size the program asks for by itself; the
    // responder records the options of the request it got.
    EXPECT_EQ(server.RequestOptions()["blksize"], "1428");
}

TEST_F(GatewaySim, RefusedLoadsSayWhyAndFetchNothing) {
    // TFTP port 9 is never contacted, since every load below is refused before a fetch starts.
    SimProcess sim(Args(9));
    TelnetTestClient client(sim.TelnetPort());
    LogIn(client);
    const std::pair<const char*, const char*> cases[] = {
        {"load fw.bin", "Error: usage: load -u tftp://ADDR/NAME"},
        {"load -u tftp://203.0.113.5/fw.bin", "Error: TFTP server 203.0.113.5 is not the client"},
        {"load -u tftp://127.0.0.1/..", "Error: bad file name"},
    };
    for (const auto& [command, error] : cases) {
        client.Send(std::string(command) + "\r");
        EXPECT_EQ(client.ReadUntil("gw> "), std::string(command) + "\r\n" + error + "\r\ngw> ");
    }
    client.Send("exit\r");
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(sim.WaitFor("SESSION CLOSED"));
    // Lines holds every line read so far, so after SESSION CLOSED no LOAD report may be among
    // them.
    for (const std::string& line : sim.Lines()) EXPECT_FALSE(line.starts_with("LOAD")) << line;
}

TEST_F(GatewaySim, FailedFetchLeavesNoFileAndEndsOnceWithFailure) {
    ResponderScript script;
    script.errorCode = 1;
    script.errorText = "File not found";
    TftpResponder server(script);
    // With --once the program is expected to exit after this session, with status 1 because the
    // load failed.
    SimProcess sim(Args(server.Port(), {"--once"}));
    TelnetTestClient client(sim.TelnetPort());
    LogIn(client);
    client.Send("load -u tftp://127.0.0.1/fw.bin\r");
    EXPECT_EQ(sim.WaitFor("LOAD FAILED"), "LOAD FAILED fw.bin server error 1: File not found");
    EXPECT_TRUE(client.ReadUntil("Load failed: server error 1: File not found\r\ngw> "));
    EXPECT_EQ(sim.WaitExit(), 1);
    // An empty save directory shows that no partial file was left behind.
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(GatewaySim, ClosesAfterThreeWrongPasswords) {
    SimProcess sim(Args(9));
    TelnetTestClient client(sim.TelnetPort());
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(client.ReadUntil("login: "));
        client.Send("admin\r");
        ASSERT_TRUE(client.ReadUntil("Password: "));
        client.Send("guess\r");
        EXPECT_TRUE(client.ReadUntil("Login incorrect\r\n"));
        // Each failed attempt is reported as LOGIN failed with the user name.
        EXPECT_EQ(sim.WaitFor("LOGIN"), "LOGIN failed admin");
    }
    EXPECT_TRUE(client.ClosedByServer());
    // The wrong password must never appear in any report line.
    for (const std::string& line : sim.Lines()) EXPECT_EQ(line.find("guess"), std::string::npos);
}

TEST_F(GatewaySim, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> refused = {
        {"--bind", "203.0.113.9"}, {"--bind", "0.0.0.0"}, {"--bind", "gateway"},
        {"--save-dir", (m_dir / "missing").string()}, {"--blksize", "4"}, {"--port"}, {"--colour"},
    };
    for (const auto& args : refused) {
        // Each refused set is appended to --port 0; the program must exit with status 2 without
        // printing LISTENING, which leaves TelnetPort at 0.
        std::vector<std::string> all = {"--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        SimProcess sim(all);
        EXPECT_EQ(sim.TelnetPort(), 0) << args[0];
        EXPECT_EQ(sim.WaitExit(), 2) << args[0];
    }
}

TEST_F(GatewaySim, StopsCleanlyOnTerminate) {
    SimProcess sim(Args(9));
    ASSERT_NE(sim.TelnetPort(), 0);
    sim.Terminate();
    EXPECT_TRUE(sim.WaitFor("STOPPED"));
    EXPECT_EQ(sim.WaitExit(), 0);
}
