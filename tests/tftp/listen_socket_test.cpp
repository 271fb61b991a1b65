// What the listening socket lets through to a new transfer, and what it drops.
#include "tests/transfer/server_fixture.h"
#include "tftp/listen_socket.h"

using namespace std::string_literals;

namespace {
// Counts whole log lines equal to the given text, not lines that merely contain it.
class ListenTest : public ServerTest {
  protected:
    size_t CountLog(const std::string& line) const {
        const auto lines = Log();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

// Transfers are keyed by the peer's address and port, so one socket gets one transfer at a time.
TEST_F(ListenTest, OneTransferPerPeerAddressAndPort) {
    MakeFile("fw.bin", Pattern(3000));
    TestPeer peer, samehost;
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Log().back(), "Downloading fw.bin in your Moravel (127.0.0.1)");
    // The answer comes from the transfer's own port, not from m_Port.
    const unsigned firstPort = peer.LastFrom();
    peer.SendTo(m_Port, Rrq("fw.bin")); // a client repeating itself
    peer.SendTo(m_Port, Error(0, "x")); // or anything else, from a peer being served
    // After the window loop has run, the repeat and the stray ERROR must have added no transfer,
    // no answer and no log line.
    Pump(50);
    EXPECT_FALSE(peer.Receive(50));
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 1u);
    EXPECT_EQ(CountLog("Downloading fw.bin in your Moravel (127.0.0.1)"), 1u);
    EXPECT_EQ(CountLog("Invalid opcode in initial connection request"), 0u);
    // A second socket on the same host has another port, so it gets its own transfer with its own
    // answering port.
    samehost.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(samehost.Receive());
    EXPECT_NE(samehost.LastFrom(), firstPort);
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 2u);
    // Ending every transfer frees the peer's key, so the next request from it is served again.
    DestroyAll();
    peer.SendTo(m_Port, Rrq("fw.bin")); // once ended, the same peer starts anew
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 1u);
}

// Each datagram comes from a fresh peer. A write request (opcode 2), an ERROR, an ACK and a
// one-byte packet all get the invalid-opcode line, while an empty datagram gets a line of its own;
// none is answered or starts a transfer.
TEST_F(ListenTest, AnythingButARequestIsLoggedAndUnanswered) {
    const std::pair<std::string, std::string> rows[] = {
        {"\0\2fw.bin\0octet\0"s, "Invalid opcode in initial connection request"},
        {Error(0, "x"), "Invalid opcode in initial connection request"},
        {Ack(1), "Invalid opcode in initial connection request"},
        {"\1"s, "Invalid opcode in initial connection request"},
        {""s, "Error accepting incoming connection"},
    };
    for (const auto& [datagram, line] : rows) {
        TestPeer peer;
        peer.SendTo(m_Port, datagram);
        EXPECT_FALSE(peer.Receive(100));
        EXPECT_EQ(Log().back(), line);
        EXPECT_TRUE(m_Dlg->m_Transfers.empty());
    }
}

// In netascii mode the bytes "a\nb\r\n" still go out unchanged in DATA block 1; the mode string is
// only stored on the transfer.
TEST_F(ListenTest, ModeIsKeptAndNeverInterpreted) {
    MakeFile("fw.bin", "a\nb\r\n");
    TestPeer peer;
    peer.SendTo(m_Port, "\0\1fw.bin\0netascii\0"s);
    EXPECT_EQ(peer.Receive(), Data(1, "a\nb\r\n"));
    ASSERT_EQ(m_Dlg->m_Transfers.size(), 1u);
    EXPECT_EQ(m_Dlg->m_Transfers.begin()->second->m_Mode, "netascii");
}

// While the fixture's socket holds m_Port, a second bind there fails and leaves the socket not
// listening. Port 0 succeeds. A repeated SetListen(true) while already listening still returns
// true. SetListen(false) releases the handle, and the saved port is restored at the end.
TEST_F(ListenTest, PortTakenFailsToListen) {
    CListenSocket second(m_Dlg.get());
    const unsigned saved = m_Dlg->m_ListenPort;
    m_Dlg->m_ListenPort = m_Port;
    EXPECT_FALSE(second.SetListen(true));
    EXPECT_FALSE(second.m_Listening);
    m_Dlg->m_ListenPort = 0;
    EXPECT_TRUE(second.SetListen(true));
    EXPECT_TRUE(second.SetListen(true));
    EXPECT_TRUE(second.SetListen(false));
    EXPECT_EQ(second.m_hSocket, INVALID_SOCKET);
    m_Dlg->m_ListenPort = saved;
}
} // namespace
