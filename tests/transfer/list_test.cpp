// The transfers list and the percentage in the title.
#include "tests/transfer/server_fixture.h"

namespace {
class ListTest : public ServerTest {
  protected:
    // Columns 0 to 3 are the file name, the peer address, the bytes acknowledged and the file
    // size, read back as the window shows them.
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> columns;
        for (int c = 0; c < 4; ++c)
            columns.push_back(m_Dlg->m_XferList.GetItemText(row, c));
        return columns;
    }
};

TEST_F(ListTest, RowShowsAcknowledgedBytesAndTitleThePercentage) {
    MakeFile("fw.bin", Pattern(1000));
    TestPeer peer;
    // With tsize asked, the first packet is an OACK, and the size column stays empty until the
    // peer acknowledges it with ACK 0.
    peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"fw.bin", "127.0.0.1", "0", ""})); // size not shown yet
    EXPECT_EQ(m_Dlg->m_XferList.GetItemImage(0), CTavrinDlg::SpinnerImage);
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (0%)");
    peer.Reply(Ack(0));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"fw.bin", "127.0.0.1", "0", "1000"}));
    peer.Reply(Ack(1));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"fw.bin", "127.0.0.1", "512", "1000"}));
    // 512 of 1000 bytes is 51.2%, shown truncated as 51.
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (51%)");
    peer.Reply(Ack(2));
    // ACK 2 covers the final 488-byte block, so the transfer ends and its row and the percentage
    // go.
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 0);
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin");
}

TEST_F(ListTest, RowNumbersNeverStayBehind) {
    MakeFile("fw.bin", Pattern(512 * 1000));
    TestPeer peer;
    // Without options the first packet is DATA 1, and the size column fills as soon as ACK 1
    // arrives.
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    peer.Reply(Ack(1));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0)[2], "512"); // size newly known
    peer.Reply(Ack(10));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0)[2], "5120"); // another percent
    // 5120 of 512000 bytes is exactly 1%.
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (1%)");
    // ACK 11 raises the count to 5632 bytes without reaching 2%.
    peer.Reply(Ack(11));
    ASSERT_TRUE(peer.Receive());
    Pump(100); // numbers held back are drawn all the same
    EXPECT_EQ(Row(0)[2], "5632");
}

TEST_F(ListTest, TwoTransfersNewerOnTopTitleFollowsTheLastAck) {
    MakeFile("a.bin", Pattern(2000));
    MakeFile("b.bin", Pattern(4000));
    TestPeer first, second;
    first.SendTo(m_Port, Rrq("a.bin"));
    ASSERT_TRUE(first.Receive());
    second.SendTo(m_Port, Rrq("b.bin"));
    ASSERT_TRUE(second.Receive());
    // New rows go in at row 0, so the later request, b.bin, sits above a.bin.
    ASSERT_EQ(m_Dlg->m_XferList.GetItemCount(), 2);
    EXPECT_EQ(m_Dlg->m_XferList.GetItemText(0, 0), "b.bin");
    EXPECT_EQ(m_Dlg->m_XferList.GetItemText(1, 0), "a.bin");
    first.Reply(Ack(1));
    ASSERT_TRUE(first.Receive());
    // 512 of 2000 bytes is 25.6%, shown as 25; b.bin's 512 of 4000, 12.8%, then replaces it,
    // because the title follows the transfer last acknowledged.
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (25%)");
    second.Reply(Ack(1));
    ASSERT_TRUE(second.Receive());
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (12%)");
    // One ending puts the plain title back though the other still runs.
    first.Reply(Error(0, "stop"));
    // Waits up to 2000 ms for the first transfer to leave m_Transfers.
    PumpUntil([&] { return m_Dlg->m_Transfers.size() == 1; }, 2000);
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin");
    EXPECT_EQ(m_Dlg->m_XferList.GetItemText(0, 0), "b.bin");
}

// Past 42,949,672 bytes, bytes x 100 no longer fits 32 bits.
TEST_F(ListTest, PercentageOfALargeFile) {
    std::filesystem::resize_file(MakeFile("big.bin", ""), 50'000'000);
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("big.bin", {{"blksize", "1024"}}));
    ASSERT_TRUE(peer.Receive());
    // The peer's x-resume 45000 at 1024-byte blocks counts 46,080,000 bytes as acknowledged,
    // 92.16%.
    peer.Reply(Oack({{"x-resume", "45000"}}));
    ASSERT_TRUE(peer.Receive());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"big.bin", "127.0.0.1", "46080000", "50000000"}));
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (92%)");
    // ACK 48827 reaches 48827 × 1024 = 49,998,848 bytes, 99.998%, still shown as 99 because the
    // percentage is truncated, not rounded.
    peer.Reply(Ack(48827));
    ASSERT_TRUE(peer.Receive());
    Pump(100);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"big.bin", "127.0.0.1", "49998848", "50000000"}));
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (99%)");
}

TEST_F(ListTest, EmptyFileShowsNoDivisionByZero) {
    MakeFile("empty.bin", "");
    TestPeer peer;
    // The empty file goes out as one zero-byte DATA block, which ends the transfer with a single
    // message box.
    const Fetched got = LockStepFetch(peer, m_Port, Rrq("empty.bin", {{"tsize", "0"}}));
    EXPECT_EQ(got.blockSizes, std::vector<size_t>{0});
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(m_Boxes.size(), 1u);
    // Seen after the peer's ACK 0: nothing acknowledged of nothing.
    peer.SendTo(m_Port, Rrq("empty.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive());
    peer.Reply(Ack(0));
    ASSERT_TRUE(peer.Receive());
    // With a size of 0 the title shows 0% instead of dividing, and the size column shows 0.
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (0%)");
    EXPECT_EQ(Row(0)[3], "0");
}
} // namespace

namespace {
// The window grabbed in the middle of a transfer: row, spinner and byte counts.
// TAVRIN_TRANSFER_PICTURE names where to keep the picture (docs/transfer.png).
TEST_F(ListTest, WindowGrabbedMidTransferShowsTheRow) {
    // 3 << 20 is 3,145,728 bytes; ACK 0 answers the OACK, and ACKs 1 to 900 cover 900 × 1428 =
    // 1,285,200 bytes, 40.86%, shown as 40.
    MakeFile("firmware.bin", Pattern(3 << 20));
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("firmware.bin", {{"tsize", "0"}, {"blksize", "1428"}}));
    ASSERT_TRUE(peer.Receive());
    for (unsigned block = 0; block <= 900; ++block) {
        peer.Reply(Ack(block));
        ASSERT_TRUE(peer.Receive());
    }
    Pump(200); // the spinner turns meanwhile
    EXPECT_EQ(Row(0), (std::vector<std::string>{"firmware.bin", "127.0.0.1", "1285200", "3145728"}));
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin (40%)");
    const char* keep = std::getenv("TAVRIN_TRANSFER_PICTURE");
    // Without the variable, the picture goes into the test directory, which TearDown removes.
    const std::string path = keep ? keep : (m_Dir / "transfer.png").string();
    ASSERT_TRUE(m_Dlg->GrabToPng(path));
    // More than 1000 bytes checks that the grab wrote more than a bare file header.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
} // namespace
