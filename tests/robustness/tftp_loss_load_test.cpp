// The real server, offscreen, under loss and load: clients that lose DATA
// blocks and ACKs, 32 clients at once, and a flood of requests that are never
// answered. Every file that arrives, arrives whole and exact.
#include <algorithm>
#include <memory>

#include "lossy_client.h"
#include "tests/transfer/server_fixture.h"

namespace {

using Clients = std::vector<std::unique_ptr<LossyClient>>;

// Runs the window's loop while the clients work, until all are done.
bool RunClients(const Clients& clients, unsigned timeoutMs, bool start = true) {
    if (start)
        for (const auto& client : clients) client->Start();
    return PumpUntil(
        [&] {
            for (const auto& client : clients) client->Step();
            return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->Done(); });
        },
        timeoutMs);
}

size_t CountLines(const std::vector<std::string>& log, const std::string& part) {
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

class LossTest : public ServerTest {};

// The server never resends DATA on its own; a client's repeated ACK makes it
// send the next block again, so a lost block or a lost ACK costs one wait.
TEST_F(LossTest, FilesArriveExactAtOneFiveAndTwentyPercentLoss) {
    const double rates[] = {0.01, 0.05, 0.20};
    const unsigned blockSizes[] = {512, 1428, 8192};
    Clients clients;
    std::vector<std::string> files;
    uint32_t seed = 7;
    for (const double rate : rates) {
        for (const unsigned blockSize : blockSizes) {
            const std::string name = "fw" + std::to_string(files.size()) + ".bin";
            files.push_back(Pattern(150000 + 333 * files.size(), seed));
            MakeFile(name, files.back());
            clients.push_back(std::make_unique<LossyClient>(m_Port, LossyClient::Settings{name, blockSize, rate, seed++}));
        }
    }
    ASSERT_TRUE(RunClients(clients, 120000));
    size_t finalAcksLost = 0, dropped = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        EXPECT_FALSE(clients[i]->m_Error) << i;
        EXPECT_TRUE(clients[i]->m_Content == files[i]) << "file " << i << " arrived damaged";
        finalAcksLost += clients[i]->m_FinalAckDropped;
        dropped += clients[i]->m_DataDropped + clients[i]->m_AcksDropped;
    }
    EXPECT_GT(dropped, 100u); // the loss did happen
    // A transfer whose final ACK was lost waits for its time-out; every other one completed.
    PumpUntil([&] { return m_Dlg->m_Transfers.size() <= finalAcksLost; }, 5000);
    EXPECT_EQ(m_Dlg->m_Transfers.size(), finalAcksLost);
    EXPECT_EQ(CountLines(Log(), "has successfully completed"), clients.size() - finalAcksLost);
    EXPECT_EQ(CountLines(Log(), "aborted"), 0u);
    EXPECT_EQ(CountLines(Log(), "Invalid opcode"), 0u);
}

class LoadTest : public ServerTest {};

TEST_F(LoadTest, ThirtyTwoClientsAtOnceAllGetTheirFilesExact) {
    constexpr size_t kClients = 32;
    const unsigned blockSizes[] = {0, 512, 1024, 1428, 4096, 8192, 32768, 65464};
    Clients clients;
    std::vector<std::string> files;
    for (size_t i = 0; i < kClients; ++i) {
        const std::string name = "load/file" + std::to_string(i) + ".bin";
        files.push_back(Pattern(1000 + i * 40000 + (i % 3) * 511, static_cast<unsigned>(i + 100)));
        MakeFile(name, files.back());
        const unsigned blockSize = blockSizes[i % std::size(blockSizes)];
        clients.push_back(std::make_unique<LossyClient>(m_Port, LossyClient::Settings{name, blockSize, 0, 1}));
    }
    // All requests first, and no answer until every one has its transfer: all 32 run at once.
    for (const auto& client : clients) client->Start();
    ASSERT_TRUE(PumpUntil([&] { return m_Dlg->m_Transfers.size() == kClients; }, 20000));
    ASSERT_TRUE(RunClients(clients, 120000, false));
    for (size_t i = 0; i < kClients; ++i) {
        EXPECT_FALSE(clients[i]->m_Error) << i;
        EXPECT_TRUE(clients[i]->m_Content == files[i]) << "file " << i << " arrived damaged";
    }
    EXPECT_TRUE(WaitForNoTransfer(5000));
    EXPECT_EQ(CountLines(Log(), "has successfully completed"), kClients);
    EXPECT_EQ(m_Boxes.size(), kClients);
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin");
}

// A "second" of 50 ms: the flood's transfers time out within the test.
class FloodTest : public ServerTest {
protected:
    FloodTest() : ServerTest(50) {}
};

TEST_F(FloodTest, RequestsFromManyPortsThatNeverAnswerDoNotStopAWellBehavedClient) {
    constexpr size_t kFlood = 300;
    MakeFile("fw.bin", Pattern(4096));
    const std::string wanted = Pattern(200000, 3);
    MakeFile("wanted.bin", wanted);
    std::vector<std::unique_ptr<TestPeer>> flood;
    for (size_t i = 0; i < kFlood; ++i) {
        flood.push_back(std::make_unique<TestPeer>());
        flood.back()->SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    }
    Clients client;
    client.push_back(std::make_unique<LossyClient>(m_Port, LossyClient::Settings{"wanted.bin", 1428, 0, 1}));
    ASSERT_TRUE(RunClients(client, 60000));
    EXPECT_TRUE(client[0]->m_Content == wanted);
    EXPECT_TRUE(PumpUntil([&] { return LogHas("Transfer of wanted.bin has successfully completed"); }, 5000));
    // The flood gave the server work, then left by time-out. The kernel drops what
    // overflows the listening socket's buffer; every request that got in is logged.
    EXPECT_TRUE(WaitForNoTransfer(30000));
    const auto log = Log();
    const size_t requests = CountLines(log, "Downloading fw.bin");
    EXPECT_GT(requests, kFlood / 2);
    EXPECT_EQ(CountLines(log, "Transmission of fw.bin is timed out"), requests);
    EXPECT_EQ(CountLines(log, "Transfer of fw.bin was aborted"), requests);
}

} // namespace
