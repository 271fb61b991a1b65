// CfgProtocol against a scripted gateway on the loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cfgprotocol/cfg_protocol.h"
#include "fake_gateway.h"
#include "test_support.h"

namespace {

using G = FakeGateway;
using namespace std::chrono_literals;
// Telnet command bytes; the scripts build negotiation sequences from them with Bytes.
constexpr int IAC = 255, DONT = 254, DO = 253, WILL = 251, SB = 250, SE = 240;

// Silence long enough that a busy machine never trips it by accident.
const CfgTimeouts kFast{1000ms, 20ms, 1000ms};

// Uses CRLF line ends. The prompt pattern is quoted so its trailing blank survives, and the
// address, port and firmware name vary per test.
std::string IniText(const std::string& address, int port, const std::string& firmware = "fw.bin") {
    return "[RouterType]\r\nName=vund7710\r\n"
           "[Telnet]\r\n"
           "IpAddress=" +
           address +
           "\r\n"
           "Port=" +
           std::to_string(port) +
           "\r\n"
           "LoginPattern=login: \r\n" // the blank is trimmed away
           "PasswordPattern=Password:\r\n"
           "Login=admin\r\n"
           "Password=s3cret\r\n"
           "PromptPattern=\"# \"\r\n"
           "CmdAcknoledge=OK\r\n"
           "EnterKey=13\r\n"
           "[Firmware]\r\nName=" +
           firmware + "\r\n";
}

// The gateway's side of a login.
std::vector<G::Step> Login() {
    return {G::Send("login: "), G::Await("admin\r"), G::Send("Password: "), G::Await("s3cret\r")};
}

// Joins two scripts. a is taken by value, so a temporary on the left is extended and returned.
std::vector<G::Step> operator+(std::vector<G::Step> a, const std::vector<G::Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CfgProtocolTest : public ::testing::Test {
  protected:
    // Writes the settings file into the scratch directory and returns its path joined with a
    // backslash, the form every test hands to the protocol.
    std::string Ini(const std::string& text) {
        dir.Write("Dranel.ini", text);
        return dir.Path().string() + "\\Dranel.ini";
    }
    void TraceOn() { dir.Write("registry/Vorel/TelnetTrace", "1"); }
    std::filesystem::path TraceFile() const { return dir.Path() / "state" / "VOREL.log"; }

    ScratchDir dir;
    // These initializers use dir, so they must stay declared after it. They point the registry
    // root and the state directory, where the trace file is written, into the scratch directory
    // for the life of each test.
    ScopedEnv registry{"TAVRIN_REGISTRY_ROOT", (dir.Path() / "registry").string()};
    ScopedEnv state{"TAVRIN_STATE_DIR", (dir.Path() / "state").string()};
};

TEST_F(CfgProtocolTest, VersionQueryLogsInAndReadsTheVersion) {
    // The gateway asks the client to enable option 24 and offers options 1 and 3. The client must
    // accept 24 and 1 and refuse 3 before the login goes on.
    G gateway(std::vector<G::Step>{G::Send(Bytes({IAC, DO, 24, IAC, WILL, 1, IAC, WILL, 3})),
                                   G::Await(Bytes({IAC, WILL, 24, IAC, DO, 1, IAC, DONT, 3}))} +
              Login() +
              std::vector<G::Step>{G::Send("# "), G::Await("version\r"),
                                   G::Send("version\r\nVUND7710_25.12.3\r\n# ")});
    std::string version = "stale";
    CfgProtocol protocol(kFast);
    EXPECT_EQ(protocol.QueryVersion("", Ini(IniText("localhost", gateway.Port())), version), CfgResult::Ok);
    EXPECT_EQ(version, "25.12.3");
    EXPECT_EQ(gateway.Finish(),
              Bytes({IAC, WILL, 24, IAC, DO, 1, IAC, DONT, 3}) + "admin\rs3cret\rversion\r");
    EXPECT_TRUE(gateway.Failures().empty());
}

TEST_F(CfgProtocolTest, LoadSendsHomeAndTheLoadCommand) {
    // This Await needs only the end of the load line. The whole line, with the load server and the
    // firmware name from the file, is checked through Finish.
    G gateway(Login() + std::vector<G::Step>{G::Send("# "), G::Await("home\r"), G::Send("home\r\nOK\r\n# "),
                                             G::Await("fw.bin\r"), G::Send("OK\r\n# ")});
    CfgProtocol protocol(kFast);
    // The found address replaces the file's, which would not even convert.
    EXPECT_EQ(protocol.SendLoad("127.0.0.1", "10.0.0.2", Ini(IniText("1.2.3.4.5", gateway.Port()))),
              CfgResult::Ok);
    EXPECT_EQ(gateway.Finish(), "admin\rs3cret\rhome\rload -u tftp://10.0.0.2/fw.bin\r");
    EXPECT_TRUE(gateway.Failures().empty());
    EXPECT_FALSE(std::filesystem::exists(TraceFile())) << "no trace without the switch";
}

TEST_F(CfgProtocolTest, SettingsAreReadAfreshForEachProcedure) {
    for (const char* enterKey : {"13", "10"}) {
        SCOPED_TRACE(enterKey);
        // enterKey[1] tells 13 from 10, so the expected line ends in a carriage return or a line
        // feed. Each round rewrites the same file, and its own enter key must be used.
        const std::string line = std::string("version") + (enterKey[1] == '3' ? "\r" : "\n");
        G gateway({G::Send("# "), G::Await(line), G::Send("a_1\r\n# ")});
        const std::string ini =
            Ini("[RouterType]\nName=Vund7710\n[Telnet]\nIpAddress=127.0.0.1\nPort=" +
                std::to_string(gateway.Port()) + "\nPromptPattern=# \nEnterKey=" + enterKey + "\n");
        std::string version;
        EXPECT_EQ(CfgProtocol(kFast).QueryVersion("", ini, version), CfgResult::Ok);
        EXPECT_EQ(gateway.Finish(), line);
    }
}

TEST_F(CfgProtocolTest, CommandsAndPatternsSplitAcrossBlocksAreRead) {
    // The 50 ms pauses make each Send arrive as its own block. The login pattern is interleaved
    // with a split IAC DO 24 and with a subnegotiation spread over three blocks, and the prompt is
    // split too. Yet each command is answered once and both patterns still match.
    G gateway({G::Send(Bytes({'l', 'o', IAC})), G::Pause(50), G::Send(Bytes({DO, 24, 'g'})), G::Pause(50),
               G::Send(Bytes({'i', 'n', IAC, SB, 24})), G::Pause(50), G::Send(Bytes({1, IAC})), G::Pause(50),
               G::Send(Bytes({SE, ':'})), G::Await("admin\r"), G::Send("Password:"), G::Await("s3cret\r"),
               G::Send("#"), G::Pause(50), G::Send(" "), G::Await("version\r"), G::Send("x_7\r\n# ")});
    std::string version;
    EXPECT_EQ(CfgProtocol(kFast).QueryVersion("", Ini(IniText("127.0.0.1", gateway.Port())), version),
              CfgResult::Ok);
    EXPECT_EQ(version, "7");
    EXPECT_EQ(gateway.Finish(),
              Bytes({IAC, WILL, 24, IAC, SB, 24, 0, 'N', 'V', 'T', IAC, SE}) + "admin\rs3cret\rversion\r");
}

TEST_F(CfgProtocolTest, SettingsFailuresComeBeforeAnyConnection) {
    // No gateway runs here. The version is emptied even when the settings fail, and a directory
    // path counts as a missing file.
    std::string version = "stale";
    CfgProtocol protocol(kFast);
    EXPECT_EQ(protocol.QueryVersion("", dir.Path().string() + "\\absent.ini", version),
              CfgResult::IniMissing);
    EXPECT_EQ(version, "");
    EXPECT_EQ(protocol.QueryVersion("", dir.Path().string(), version), CfgResult::IniMissing);
    EXPECT_EQ(protocol.SendLoad("", "10.0.0.2", Ini("[RouterType]\nName=Vund7711\n")),
              CfgResult::InvalidRouterType);
}

TEST_F(CfgProtocolTest, LoadCommandLongerThanItsLineIsRefused) {
    // 15 + 48 characters of address and name make the longest command, 79 characters.
    const std::string server = "192.168.100.200";
    // A bare carriage return matches the end of the load line, because the previous Await already
    // consumed the one after home.
    G gateway(Login() + std::vector<G::Step>{G::Send("# "), G::Await("home\r"), G::Send("OK# "),
                                             G::Await("\r"), G::Send("OK# ")});
    const std::string fits(48, 'f');
    EXPECT_EQ(CfgProtocol(kFast).SendLoad("", server, Ini(IniText("127.0.0.1", gateway.Port(), fits))),
              CfgResult::Ok);
    EXPECT_EQ(gateway.Finish(),
              "admin\rs3cret\rhome\rload -u tftp://" + server + "/" + std::string(48, 'f') + "\r");

    // One more name character makes an 80-character command. Its result is InvalidRouterType
    // rather than a connection or dialogue result.
    EXPECT_EQ(CfgProtocol(kFast).SendLoad("", server, Ini(IniText("127.0.0.1", gateway.Port(), fits + "g"))),
              CfgResult::InvalidRouterType);
}

TEST_F(CfgProtocolTest, UnusableAddressesFailWithoutAConnection) {
    // An address that does not parse and the all-ones address print the same message before
    // failing, while port 0 and port 65559 fail without printing anything.
    const struct {
        const char* address;
        int port;
        const char* output;
    } cases[] = {
        {"1.2.3.4.5", 23, "invalid host ip given"},
        {"255.255.255.255", 23, "invalid host ip given"},
        {"127.0.0.1", 0, ""},
        {"127.0.0.1", 65536 + 23, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::string version;
        ::testing::internal::CaptureStdout();
        const CfgResult result =
            CfgProtocol(kFast).QueryVersion("", Ini(IniText(c.address, c.port)), version);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(result, CfgResult::ConnectFailed);
    }
}

// The address is valid but nothing answers at the port, so the result is ConnectFailed rather than
// a dialogue result.
TEST_F(CfgProtocolTest, RefusedConnectionFails) {
    std::string version;
    EXPECT_EQ(
        CfgProtocol(kFast).QueryVersion("", Ini(IniText("127.0.0.1", FreeLoopbackPort())), version),
        CfgResult::ConnectFailed);
}

TEST_F(CfgProtocolTest, GatewayThatHangsUpMidDialogueLeavesItIncomplete) {
    // The gateway closes right after the password, before any prompt. The query reports an
    // incomplete dialogue and leaves the version empty.
    G gateway(Login() + std::vector<G::Step>{G::HangUp()});
    std::string version = "stale";
    EXPECT_EQ(CfgProtocol(kFast).QueryVersion("", Ini(IniText("127.0.0.1", gateway.Port())), version),
              CfgResult::DialogueIncomplete);
    EXPECT_EQ(version, "");
}

TEST_F(CfgProtocolTest, SilentGatewayIsDroppedAfterTheSilence) {
    G gateway({G::Send("login: ")}); // then nothing: the password pattern never comes
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CfgProtocol(kFast).SendLoad("", "10.0.0.2", Ini(IniText("127.0.0.1", gateway.Port()))),
              CfgResult::DialogueIncomplete);
    // The lower bound subtracts one watchdog step, so the drop may come up to 20 ms before the
    // full 1000 ms of silence.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kFast.silence - kFast.watchdogStep);
    EXPECT_EQ(gateway.Finish(), "admin\r"); // the gateway saw the connection end
}

TEST_F(CfgProtocolTest, EachBlockRestartsTheSilence) {
    std::vector<G::Step> trickle;
    // Each 400 ms gap stays under the 1000 ms silence even though the whole trickle takes longer,
    // so the dialogue must not be dropped.
    for (int i = 0; i < 5; ++i)
        trickle.insert(trickle.end(), {G::Send("."), G::Pause(400)}); // 2 s in all
    G gateway(std::vector<G::Step>{G::Send("# "), G::Await("version\r")} + trickle +
              std::vector<G::Step>{G::Send("a_2\r\n# ")});
    const std::string ini = Ini("[RouterType]\nName=Vund7710\n[Telnet]\nIpAddress=127.0.0.1\nPort=" +
                                std::to_string(gateway.Port()) + "\nPromptPattern=# \nEnterKey=13\n");
    std::string version;
    EXPECT_EQ(CfgProtocol(kFast).QueryVersion("", ini, version), CfgResult::Ok);
    EXPECT_EQ(version, "2");
}

TEST_F(CfgProtocolTest, TraceRecordsEveryBlockWithThePasswordMasked) {
    TraceOn();
    G gateway(std::vector<G::Step>{G::Send(Bytes({IAC, DO, 24}))} + Login() +
              std::vector<G::Step>{G::Send("# "), G::Await("version\r"), G::Send("a_1\r\n# ")});
    std::string version;
    EXPECT_EQ(CfgProtocol(kFast).QueryVersion("", Ini(IniText("127.0.0.1", gateway.Port())), version),
              CfgResult::Ok);
    gateway.Finish();
    const std::string trace = ReadFile(TraceFile());
    EXPECT_EQ(trace.find("s3cret"), std::string::npos);
    EXPECT_EQ(trace.find("73 33 63 72 65 74"), std::string::npos) << "password hex must not appear either";
    // Collects one label per occurrence. The three CFG buffers are the login, the masked password
    // and the version line, and the reply to DO 24 accounts for the telnet command.
    std::vector<std::string> labels;
    for (const char* label : {"Buffer Received", "Telnet Command transmitted", "CFG Buffer transmitted"})
        for (size_t at = trace.find(label); at != std::string::npos; at = trace.find(label, at + 1))
            labels.push_back(label);
    EXPECT_GE(std::count(labels.begin(), labels.end(), "Telnet Command transmitted"), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "CFG Buffer transmitted"), 3);
    // The hex column shows six 2a bytes and the enter key's 0d, and the text column shows the
    // carriage return as a dot.
    EXPECT_NE(trace.find("  2a 2a 2a 2a 2a 2a 0d"), std::string::npos);
    EXPECT_NE(trace.find("******."), std::string::npos);
}

} // namespace
