// Datagrams nobody should send: every length from 0 to 8 bytes and one of
// 65507 bytes, to port 69 and to a running transfer's port, and requests for
// names that try to leave the served folder or are not text at all. The server
// logs each as it should, answers what it should, and serves the next request.
#include <algorithm>

#include "tests/transfer/server_fixture.h"

using namespace std::string_literals;

namespace {

constexpr size_t kLargestDatagram = 65507;

std::string Bytes(size_t length, char fill) { return std::string(length, fill); }

class HostileDatagramTest : public ServerTest {
protected:
    // A normal fetch still works.
    void ExpectServerStillServes() {
        const std::string bytes = Pattern(3000, 42);
        MakeFile("after.bin", bytes);
        TestPeer peer;
        const Fetched got = LockStepFetch(peer, m_Port, Rrq("after.bin", {{"blksize", "1024"}}), 1024);
        EXPECT_EQ(got.content, bytes);
        EXPECT_TRUE(WaitForNoTransfer());
    }
    // Log lines added since `from`.
    std::vector<std::string> LogSince(size_t from) const {
        const auto lines = Log();
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
    }
};

TEST_F(HostileDatagramTest, EveryShortLengthAndTheLargestToPort69) {
    struct Row {
        std::string datagram;
        std::string log;                // the one line it adds
        std::optional<std::string> wire; // what comes back
    };
    std::vector<Row> rows;
    rows.push_back({"", "Error accepting incoming connection", std::nullopt});
    for (size_t length = 1; length <= 8; ++length)
        rows.push_back({Bytes(length, '\xFF'), "Invalid opcode in initial connection request", std::nullopt});
    // A read request whose name never ends names nothing: the served folder itself.
    for (size_t length = 2; length <= 8; ++length)
        rows.push_back({"\0\1"s + Bytes(length - 2, 'A'), "Downloading  in your Moravel (127.0.0.1)",
                        Error(2, "Access violation")});
    rows.push_back({Bytes(kLargestDatagram, '\x07'), "Invalid opcode in initial connection request", std::nullopt});
    const std::string longName = Bytes(kLargestDatagram - 2 - 7, 'n');
    rows.push_back({Rrq(longName).substr(0, kLargestDatagram), "Downloading " + longName + " in your Moravel (127.0.0.1)",
                    Error(0, "Undefined error")});
    for (const Row& row : rows) {
        const size_t before = Log().size();
        TestPeer peer;
        peer.SendTo(m_Port, row.datagram);
        const std::optional<std::string> answer = peer.Receive(row.wire ? 2000 : 100);
        EXPECT_EQ(answer, row.wire) << "datagram of " << row.datagram.size() << " bytes";
        EXPECT_TRUE(WaitForNoTransfer());
        const auto added = LogSince(before);
        ASSERT_FALSE(added.empty()) << row.datagram.size();
        EXPECT_EQ(added.front(), row.log) << "datagram of " << row.datagram.size() << " bytes";
    }
    ExpectServerStillServes();
}

TEST_F(HostileDatagramTest, EveryShortLengthAndTheLargestToATransfersPort) {
    const std::string bytes = Pattern(2000, 5);
    MakeFile("fw.bin", bytes);
    TestPeer peer, stranger;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive()); // the OACK, from the transfer's port
    const unsigned transferPort = peer.LastFrom();
    struct Row {
        std::string datagram;
        std::string log;
    };
    std::vector<Row> rows = {{"", "UDP packet receive failed"},
                             {"\x05", "Invalid opcode (0) during transfer received"},
                             {"\x00\x05"s, "Invalid opcode (5) during transfer received"},
                             {"\x00\x04\x00"s, "Invalid opcode (4) during transfer received"}};
    for (size_t length = 4; length <= 8; ++length)
        rows.push_back({Bytes(length, '\xFF'), "Invalid opcode (65535) during transfer received"});
    rows.push_back({Bytes(kLargestDatagram, '\xFF'), "Invalid opcode (65535) during transfer received"});
    for (const Row& row : rows) {
        for (TestPeer* from : {&peer, &stranger}) {
            const size_t before = Log().size();
            from->SendTo(transferPort, row.datagram);
            // An empty datagram fails before its sender is looked at.
            const bool fromPeer = from == &peer || row.datagram.empty();
            const std::string expected = fromPeer ? row.log : "Packet from unexpected source";
            EXPECT_TRUE(PumpUntil([&] { return Log().size() > before; }, 2000));
            EXPECT_EQ(LogSince(before), std::vector<std::string>{expected}) << row.datagram.size() << " bytes";
        }
    }
    EXPECT_FALSE(peer.Receive(50));     // none of it was answered
    EXPECT_FALSE(stranger.Receive(50));
    // The transfer goes on where it stood.
    peer.Reply(Ack(0));
    EXPECT_EQ(peer.Receive(), Data(1, bytes.substr(0, 512)));
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 1u);
    DestroyAll();
    ExpectServerStillServes();
}

TEST_F(HostileDatagramTest, NamesThatClimbOutOrAreNoTextNeverReachAFileOutsideTheFolder) {
    const std::string notUtf8 = "fw\xE9\xFF\xC3.bin";
    const std::string served = Pattern(700, 9);
    MakeFile(notUtf8, served);
    MakeFile("sub/fw.bin", served);
    struct Row {
        std::string name;
        std::string wire;
    };
    const Row rows[] = {
        {"..\\secret.bin", Error(2, "Access violation")},
        {"sub/../fw.bin", Error(2, "Access violation")},
        {"sub/..", Error(2, "Access violation")},
        {"C:\\Windows\\win.ini", Error(2, "Access violation")},
        {"fw.bin:stream", Error(2, "Access violation")},
        {"/etc/passwd", Error(1, "File not found")},     // absolute paths stay inside the folder
        {"//etc//hostname", Error(1, "File not found")},
        {"\\\\server\\share\\fw.bin", Error(1, "File not found")},
        {std::string(300, 'x'), Error(0, "Undefined error")}, // longer than a name may be
        {std::string(5000, '/') + "fw.bin", Error(1, "File not found")},
        {"fw\xE9\xFF.bin", Error(1, "File not found")},
    };
    for (const Row& row : rows) {
        TestPeer peer;
        peer.SendTo(m_Port, Rrq(row.name));
        EXPECT_EQ(peer.Receive(), row.wire) << row.name.substr(0, 40);
        EXPECT_TRUE(WaitForNoTransfer());
    }
    // Bytes that are no UTF-8 still name a file, and it is served byte for byte.
    for (const std::string& name : {notUtf8, "/sub/fw.bin"s, "sub\\fw.bin"s}) {
        TestPeer peer;
        const Fetched got = LockStepFetch(peer, m_Port, Rrq(name));
        EXPECT_EQ(got.content, served) << name;
        EXPECT_TRUE(WaitForNoTransfer());
    }
    ExpectServerStillServes();
}

} // namespace
