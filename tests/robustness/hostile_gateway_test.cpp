// Gateways that do not play by the rules: a flood of data without a prompt, an
// endless stream of telnet negotiation, a 10 kB answer to "version". The
// command channel ends each one with a result and the next normal exchange works.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

#include <optional>
#include <thread>

#include "cfgprotocol/cfg_dialogue.h"
#include "cfgprotocol/cfg_protocol.h"
#include "hostile_gateway.h"
#include "tests/cfgprotocol/fake_gateway.h"
#include "tests/cfgprotocol/test_support.h"

namespace {

using namespace std::chrono_literals;
constexpr char IAC = '\xFF', DO = '\xFD', WILL = '\xFB', WONT = '\xFC', DONT = '\xFE';
// Silence long enough that a busy machine never trips it by accident.
const CfgTimeouts kTimeouts{1000ms, 20ms, 1000ms};

std::string Repeat(const std::string& unit, size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Reads whatever arrives until the peer hangs up or `stop` is set; returns the bytes.
std::string Drain(int fd, const std::atomic<bool>& stop) {
    std::string got;
    char buffer[4096];
    while (!stop) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

class HostileGatewayTest : public ::testing::Test {
  protected:
    // A shell that shows "# " and nothing else: no login, no password.
    std::string Ini(int port) {
        dir.Write("Dranel.ini", "[RouterType]\nName=Vund7710\n[Telnet]\nIpAddress=127.0.0.1\nPort=" +
                                    std::to_string(port) + "\nPromptPattern=\"# \"\nEnterKey=13\n");
        return dir.Path().string() + "\\Dranel.ini";
    }

    // What a well-behaved gateway answers after the hostile one has gone.
    void ExpectNormalQueryWorks() {
        FakeGateway gateway({FakeGateway::Send("# "), FakeGateway::Await("version\r"),
                             FakeGateway::Send("version\r\nVund7710_25.12.3\r\n# ")});
        std::string version;
        EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(gateway.Port()), version), CfgResult::Ok);
        EXPECT_EQ(version, "25.12.3");
        gateway.Finish();
    }

    ScratchDir dir;
    ScopedEnv registry{"TAVRIN_REGISTRY_ROOT", (dir.Path() / "registry").string()};
    ScopedEnv state{"TAVRIN_STATE_DIR", (dir.Path() / "state").string()};
};

TEST_F(HostileGatewayTest, DataFloodWithoutAPromptEndsIncompleteOnceTheGatewayFallsSilent) {
    std::atomic<bool> flooded{false};
    HostileGateway gateway([&](int fd, const std::atomic<bool>& stop) {
        SendAll(fd, std::string(4 << 20, 'x') + "\r\n", stop);
        flooded = true;
        Drain(fd, stop); // then silence, connection left open
    });
    std::string version = "stale";
    EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(gateway.Port()), version),
              CfgResult::DialogueIncomplete);
    EXPECT_TRUE(flooded);
    EXPECT_EQ(version, "");
    ExpectNormalQueryWorks();
}

// Every offer is answered, exactly once per change, however long the stream
// runs; when it stops, the silence ends the connection.
TEST_F(HostileGatewayTest, EndlessNegotiationIsAnsweredInFullThenTheSilenceEndsIt) {
    constexpr size_t kRounds = 100000;
    std::string replies;
    std::optional<HostileGateway> gateway;
    gateway.emplace([&](int fd, const std::atomic<bool>& stop) {
        std::atomic<bool> sent{false};
        std::thread writer([&] {
            SendAll(fd, Repeat(std::string{IAC, WILL, 1, IAC, WONT, 1, IAC, DO, 99}, kRounds), stop);
            sent = true;
        });
        replies = Drain(fd, stop);
        writer.join();
    });
    std::string version;
    EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(gateway->Port()), version),
              CfgResult::DialogueIncomplete);
    gateway.reset(); // it reads until Tavrin hangs up
    EXPECT_EQ(replies, Repeat(std::string{IAC, DO, 1, IAC, DONT, 1, IAC, WONT, 99}, kRounds));
    ExpectNormalQueryWorks();
}

// A gateway that sends negotiation without end and never reads our answers
// fills both socket buffers. Tavrin must not wait forever in a send: it hangs
// up within its silence allowance, long before this gateway would give up.
TEST_F(HostileGatewayTest, NegotiationFloodThatNeverReadsOurAnswersDoesNotHangTheChannel) {
    std::atomic<bool> tavrinHungUp{false};
    HostileGateway gateway([&](int fd, const std::atomic<bool>& stop) {
        const std::string chunk = Repeat(std::string{IAC, DO, 99}, 4096);
        const auto giveUp = std::chrono::steady_clock::now() + 15s;
        while (!stop && std::chrono::steady_clock::now() < giveUp) {
            if (!SendAll(fd, chunk, stop, giveUp)) {
                tavrinHungUp = true;
                return;
            }
        }
    });
    std::string version;
    EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(gateway.Port()), version),
              CfgResult::DialogueIncomplete);
    // The gateway notices the hang-up at its next send.
    for (int i = 0; i < 300 && !tavrinHungUp; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(tavrinHungUp);
}

TEST_F(HostileGatewayTest, TenKilobyteVersionAnswerKeepsItsStartAndTheClosingPromptStillCounts) {
    struct Row {
        std::string answer;
        std::string version;
    };
    const Row rows[] = {
        {"Vund7710_25.12.3\r\n" + std::string(10240, 'y') + "\r\n", "25.12.3"},
        {std::string(10240, 'y') + "_25.12.3\r\n", ""}, // its "_" lies past what is kept
        {"_" + std::string(10240, 'v'), std::string(CfgDialogue::kAnswerLimit - 1 - 9, 'v')},
    };
    for (const Row& row : rows) {
        FakeGateway gateway({FakeGateway::Send("# "), FakeGateway::Await("version\r"),
                             FakeGateway::Send("version\r\n" + row.answer + "# ")});
        std::string version;
        EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(gateway.Port()), version), CfgResult::Ok);
        EXPECT_EQ(version, row.version);
        gateway.Finish();
    }
}

} // namespace
