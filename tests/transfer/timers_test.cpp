// Retransmission of the OACK and the time-out, with a "second" of 40 ms.
#include "tests/transfer/server_fixture.h"
#include "transfer/retrier.h"

namespace {
// A test "second" of 40 ms: the 10-second resend fires after 400 ms, the 30-second time-out after
// 1.2 s, and the 60-second cap after 2.4 s.
constexpr unsigned kSecondMs = 40;

class TimersTest : public ServerTest {
  protected:
    TimersTest() : ServerTest(kSecondMs) {}
    // Tests here start one transfer at a time. With none or several, INVALID_SOCKET comes back, so
    // no timer check can land on some other transfer.
    SOCKET OnlyTransfer() const {
        return m_Dlg->m_Transfers.size() == 1 ? m_Dlg->m_Transfers.begin()->first : INVALID_SOCKET;
    }
    // OACKs the peer receives until the transfer has gone.
    int OacksUntilAborted(TestPeer& peer) {
        // Each Receive waits at most 50 ms while pumping the window's loop, so the timers keep
        // running. The loop ends once they have removed the transfer. Every datagram counted here
        // is taken to be an OACK.
        int oacks = 0;
        while (!m_Dlg->m_Transfers.empty())
            if (peer.Receive(50)) ++oacks;
        return oacks;
    }
};

TEST_F(TimersTest, UnansweredOackIsResentEvery10sThenAbortedAt30s) {
    MakeFile("fw.bin", "data");
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive());
    const SOCKET id = OnlyTransfer();
    // The retrier repeats the OACK every 10 "seconds" (400 ms). The window's own silence timer
    // runs for 30 (1200 ms).
    EXPECT_EQ(m_Dlg->m_Retrier->TimerPeriod(id), 10 * kSecondMs);
    EXPECT_EQ(m_Dlg->TimerPeriod(id), 30 * kSecondMs);
    // Resent at 10 and 20; one due at 30 with the time-out may or may not go first.
    const int resent = OacksUntilAborted(peer);
    // 2 or 3 resends: at 400 and 800 ms, plus the one due at 1200 ms if it beats the time-out.
    EXPECT_GE(resent, 2);
    EXPECT_LE(resent, 3);
    const auto log = Log();
    // The time-out is logged first and the abort last, and nothing is logged after them.
    EXPECT_EQ(
        std::vector<std::string>(log.end() - 2, log.end()),
        (std::vector<std::string>{"Transmission of fw.bin is timed out", "Transfer of fw.bin was aborted"}));
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 0);
    EXPECT_FALSE(m_Dlg->HasTimer(id));
    EXPECT_FALSE(m_Dlg->m_Retrier->HasTimer(id));
}

TEST_F(TimersTest, NegotiatedTimeoutSetsTheSilenceCappedAt60) {
    MakeFile("fw.bin", "data");
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"timeout", "100"}}));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(m_Dlg->TimerPeriod(OnlyTransfer()), 60 * kSecondMs);
    // The first transfer is removed here. Otherwise the listen socket would drop the next request
    // as a repeat from the same peer, and OnlyTransfer would see two transfers.
    DestroyAll();
    // "-1" reads as -1. NegotiateOptions casts it to 4294967295, which is nonzero and so is taken;
    // the silence timer still ends at 60 "seconds".
    peer.SendTo(m_Port, Rrq("fw.bin", {{"timeout", "-1"}}));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(m_Dlg->TimerPeriod(OnlyTransfer()), 60 * kSecondMs);
    DestroyAll();
    peer.SendTo(m_Port, Rrq("fw.bin", {{"timeout", "5"}}));
    ASSERT_TRUE(peer.Receive());
    // A time-out of 5 gives 200 ms of silence. That is shorter than the 400 ms resend, so no
    // second OACK arrives.
    EXPECT_EQ(OacksUntilAborted(peer), 0); // abandoned before any retransmission
    EXPECT_TRUE(LogHas("Transfer of fw.bin was aborted"));
}

TEST_F(TimersTest, DataIsNeverResentByATimer) {
    MakeFile("fw.bin", Pattern(2000));
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    peer.Reply(Ack(1));
    // With no options there is no OACK. The first datagram was DATA 1, and ACK 1 brings DATA 2 of
    // Pattern(2000)'s four blocks.
    ASSERT_TRUE(peer.Receive());
    const SOCKET id = OnlyTransfer();
    EXPECT_FALSE(m_Dlg->m_Retrier->HasTimer(id));
    // No datagram arrives before the time-out, so block 2 is never sent again.
    EXPECT_EQ(OacksUntilAborted(peer), 0);
    EXPECT_TRUE(LogHas("Transmission of fw.bin is timed out"));
}

TEST_F(TimersTest, AnyDatagramRestartsTheTimeout) {
    MakeFile("fw.bin", Pattern(2000));
    TestPeer peer, stranger;
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    const unsigned transferPort = peer.LastFrom();
    // Twice the time-out in all, never more than half of it apart.
    for (int i = 0; i < 4; ++i) {
        // Four pauses of 600 ms make 2.4 s, twice the 1.2 s time-out. Each pause is only half of
        // it, so the time-out never ends the transfer.
        Pump(15 * kSecondMs);
        // The datagram comes from a port unknown to the transfer, yet it still restarts the
        // time-out.
        stranger.SendTo(transferPort, "?");
    }
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 1u);
    EXPECT_TRUE(WaitForNoTransfer(60 * kSecondMs));
}

TEST_F(TimersTest, NoTimerOutlivesACompletedTransfer) {
    MakeFile("fw.bin", "data");
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive());
    const SOCKET id = OnlyTransfer();
    // ACK 0 accepts the OACK and brings DATA 1 holding all 4 bytes. Because that block is short,
    // ACK 1 ends the transfer.
    peer.Reply(Ack(0));
    ASSERT_TRUE(peer.Receive());
    peer.Reply(Ack(1));
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_FALSE(m_Dlg->HasTimer(id));
    EXPECT_FALSE(m_Dlg->m_Retrier->HasTimer(id));
    // 1.6 s is past the 1.2 s time-out, so a timer left running would have logged by now.
    Pump(40 * kSecondMs);
    EXPECT_FALSE(LogHas("Transmission of fw.bin is timed out"));
}
} // namespace
