// Read requests end to end over loopback: refusals, options, the block exchange
// and how the transfer ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/transfer/server_fixture.h"
#include "transfer/rrq_socket.h"

using namespace std::string_literals;

namespace {
class RrqTest : public ServerTest {};

// Each request comes from a fresh peer; the refusal must arrive from a port other than the
// listening one, the transfer's own socket, and be logged as ">> code: text".
TEST_F(RrqTest, RefusalsGoToThePeerFromTheTransfersPortAndToTheLog) {
    MakeFile("fw.bin", "firmware");
    // An .ini file in the root is refused when reached directly, with a leading slash, through a
    // hard link and through a symbolic link.
    const std::string ini = MakeFile("Dranel.ini", "[Telnet]\nPassword=secret\n");
    std::filesystem::create_hard_link(ini, m_Dir / "copy.bin");
    std::filesystem::create_symlink(ini, m_Dir / "link.bin");
    MakeFile("sub/fw.bin", "x");
    // An exclusive flock is held on locked.bin for the whole table, so reading it meets a sharing
    // violation; the descriptor is closed at the end to release it.
    const int locker = open(MakeFile("locked.bin", "x").c_str(), O_RDONLY);
    ASSERT_EQ(flock(locker, LOCK_EX), 0);
    // 65536 × 512 bytes at 512-byte blocks needs 65536 full blocks plus an empty final one, one
    // more than the 65536 blocks allowed; at 256 bytes it needs twice as many.
    std::filesystem::resize_file(MakeFile("big.bin", ""), 65536 * 512);
    struct Row {
        std::string request;
        std::string wire;
        std::string log;
    };
    const Row rows[] = {
        {Rrq("../secret.bin"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("a..b.bin"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("c:fw.bin"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("missing.bin"), Error(1, "File not found"), ">> 1: File not found"},
        {Rrq(""), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("sub"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("Dranel.ini"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("/Dranel.ini"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("link.bin"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("copy.bin"), Error(2, "Access violation"), ">> 2: Access violation"},
        {Rrq("locked.bin"), Error(2, "Sharing violation"), ">> 2: Sharing violation"},
        {Rrq("big.bin"), Error(0, "File is too big"), ">> 0: File is too big"},
        {Rrq("big.bin", {{"blksize", "256"}}), Error(0, "File is too big"), ">> 0: File is too big"},
    };
    for (const Row& row : rows) {
        TestPeer peer;
        peer.SendTo(m_Port, row.request);
        EXPECT_EQ(peer.Receive(), row.wire) << row.log;
        EXPECT_NE(peer.LastFrom(), m_Port);
        EXPECT_EQ(Log().back(), row.log);
        // A refused transfer removes itself once its error is out, so each row starts with no
        // transfer.
        EXPECT_TRUE(WaitForNoTransfer());
    }
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 0);
    close(locker);
}

TEST_F(RrqTest, ErrorTextsInFrenchLeaveInWindows1252) {
    // With this language setting the texts come out in French.
    m_Dlg->m_Language = 12;
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("missing.bin"));
    EXPECT_EQ(peer.Receive(), Error(1, "Fichier introuvable"));
    peer.SendTo(m_Port, Rrq("../x"));
    // On the wire è is the single byte \xe8, while the log keeps the UTF-8 text.
    EXPECT_EQ(peer.Receive(), Error(2, "Violation d'acc\xe8s"));
    EXPECT_EQ(Log().back(), ">> 2: Violation d'accès");
}

TEST_F(RrqTest, ServedWithoutOptionsBlockByBlock) {
    struct Row {
        size_t size;
        std::vector<size_t> blocks;
    };
    // A block shorter than 512 ends the transfer, so a file of exactly 512 bytes needs a further
    // empty block; 1500 = 512 + 512 + 476.
    const Row rows[] = {{0, {0}}, {511, {511}}, {512, {512, 0}}, {513, {512, 1}}, {1500, {512, 512, 476}}};
    for (const Row& row : rows) {
        const std::string bytes = Pattern(row.size, static_cast<unsigned>(row.size));
        MakeFile("fw.bin", bytes);
        TestPeer peer;
        // windowsize is not acknowledged, so no OACK comes and DATA 1 follows the request
        // directly.
        const Fetched got = LockStepFetch(peer, m_Port, Rrq("fw.bin", {{"windowsize", "4"}}));
        EXPECT_FALSE(got.oack);
        EXPECT_EQ(got.blockSizes, row.blocks) << row.size;
        EXPECT_EQ(got.content, bytes);
        EXPECT_TRUE(got.numberedInOrder);
        EXPECT_TRUE(WaitForNoTransfer());
    }
    // Each completed transfer raised one message box, five in all.
    EXPECT_EQ(m_Boxes.size(), std::size(rows));
}

TEST_F(RrqTest, OptionsAcknowledgedThenBlocksOfTheNegotiatedSize) {
    const std::string bytes = Pattern(5000);
    MakeFile("fw.bin", bytes);
    TestPeer peer;
    const Fetched got =
        LockStepFetch(peer, m_Port, Rrq("/fw.bin", {{"blksize", "1024"}, {"tsize", "0"}}), 1024);
    EXPECT_EQ(got.oack, "\0\6tsize\0"
                        "5000\0blksize\0"
                        "1024\0"s);
    EXPECT_EQ(got.blockSizes, (std::vector<size_t>{1024, 1024, 1024, 1024, 904}));
    EXPECT_EQ(got.content, bytes);
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(Log().back(), "Transfer of /fw.bin has successfully completed");
    EXPECT_EQ(m_Dlg->m_LogList.GetItemImage(m_Dlg->m_LogList.GetItemCount() - 1), m_Dlg->m_DoneImage);
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0].text, "Transfer has successfully completed. You can quit the application.\n"
                               " Please restart your Moravel to run the new software version.");
    EXPECT_EQ(m_Boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_Dlg->GetWindowText(), "Tavrin");
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 0);
}

// Any ACK for block n brings block n+1 again with the same bytes, even an old ACK 1 after block 3
// went out; the transfer ends only with ACK 3.
TEST_F(RrqTest, RepeatedAcksResendTheFollowingBlockReadAfresh) {
    const std::string bytes = Pattern(1300);
    MakeFile("fw.bin", bytes);
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
    ASSERT_TRUE(peer.Receive()); // OACK
    peer.Reply(Ack(0));
    EXPECT_EQ(peer.Receive(), Data(1, bytes.substr(0, 512)));
    peer.Reply(Ack(0)); // its ACK of the OACK again
    EXPECT_EQ(peer.Receive(), Data(1, bytes.substr(0, 512)));
    peer.Reply(Ack(1));
    EXPECT_EQ(peer.Receive(), Data(2, bytes.substr(512, 512)));
    peer.Reply(Ack(1));
    EXPECT_EQ(peer.Receive(), Data(2, bytes.substr(512, 512)));
    peer.Reply(Ack(2));
    EXPECT_EQ(peer.Receive(), Data(3, bytes.substr(1024)));
    peer.Reply(Ack(1)); // old ACK while the last block is out
    EXPECT_EQ(peer.Receive(), Data(2, bytes.substr(512, 512)));
    peer.Reply(Ack(2));
    EXPECT_EQ(peer.Receive(), Data(3, bytes.substr(1024)));
    EXPECT_EQ(m_Dlg->m_Transfers.size(), 1u);
    peer.Reply(Ack(3));
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(m_Boxes.size(), 1u);
    EXPECT_FALSE(peer.Receive(100)); // nothing after the end
}

// The peer answers the server's OACK with an OACK of its own; x-resume n skips n blocks of the
// agreed size, so 2 at 512 bytes starts at byte 1024 with DATA 3, and blksize 1024 with x-resume 1
// starts there with DATA 2.
TEST_F(RrqTest, PeerOackResumesOrRefuses) {
    const std::string bytes = Pattern(70000);
    MakeFile("fw.bin", bytes);
    struct Row {
        std::vector<std::pair<std::string, std::string>> oack;
        std::optional<std::string> answer;
    };
    // 136 × 512 = 69632 leaves the last 368 bytes as DATA 137; resuming past the end at 200 gives
    // an empty DATA 201; a tsize from the peer changes nothing; blksize 0 and 65465 fall outside
    // the accepted range.
    const Row rows[] = {
        {{{"x-resume", "2"}}, Data(3, bytes.substr(1024, 512))},
        {{{"blksize", "1024"}, {"x-resume", "1"}}, Data(2, bytes.substr(1024, 1024))},
        {{{"x-resume", "0"}}, Data(1, bytes.substr(0, 512))},
        {{{"tsize", "5"}}, Data(1, bytes.substr(0, 512))},
        {{{"x-resume", "136"}}, Data(137, bytes.substr(69632))},
        {{{"x-resume", "200"}}, Data(201, "")},
        {{{"blksize", "0"}}, Error(8, "Invalid block size")},
        {{{"blksize", "65465"}}, Error(8, "Invalid block size")},
        {{{"timeout", "0"}}, Error(8, "Invalid timeout")},
        // 70000 one-byte blocks are more than block numbers count.
        {{{"blksize", "1"}}, Error(0, "File is too big")},
        // Too short to be an OACK of ours: logged, not answered.
        {{}, std::nullopt},
    };
    for (const Row& row : rows) {
        TestPeer peer;
        peer.SendTo(m_Port, Rrq("fw.bin", {{"tsize", "0"}}));
        ASSERT_TRUE(peer.Receive());
        peer.Reply(Oack(row.oack));
        // A row with no answer waits only 100 ms, and the expected nullopt then matches the
        // timeout.
        EXPECT_EQ(peer.Receive(row.answer ? 2000 : 100), row.answer);
        // Transfers left waiting for an ACK are destroyed so that each row starts clean.
        DestroyAll();
    }
    // The last row's two-byte OACK is logged as an invalid opcode instead of being answered.
    EXPECT_EQ(Log().back(), "Invalid opcode (6) during transfer received");
}

// A peer's ERROR is logged as "TFTP:code: text" and ends the transfer with no abort line, no box
// and no reply.
TEST_F(RrqTest, ErrorFromThePeerEndsSilently) {
    MakeFile("fw.bin", Pattern(2000));
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    peer.Reply(Error(3, "Disk full"));
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(Log().back(), "TFTP:3: Disk full");
    EXPECT_FALSE(LogHas("Transfer of fw.bin was aborted"));
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_FALSE(peer.Receive(100));
    // An unterminated message is logged empty rather than read past the datagram.
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    peer.Reply("\0\5\0\1No NUL"s);
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(Log().back(), "TFTP:1: ");
}

TEST_F(RrqTest, StrangeDatagramsAreLoggedAndTheTransferGoesOn) {
    const std::string bytes = Pattern(700);
    MakeFile("fw.bin", bytes);
    TestPeer peer, stranger;
    peer.SendTo(m_Port, Rrq("fw.bin"));
    ASSERT_TRUE(peer.Receive());
    const unsigned transferPort = peer.LastFrom();
    // Each datagram is logged and ignored: DATA, an ACK of three bytes logged as opcode 4, and the
    // single byte "\7", whose opcode reads as 0 because it is shorter than two bytes.
    peer.Reply(Data(1, "x"));
    peer.Reply("\0\4\0"s);
    peer.Reply("\7"s);
    // An ACK sent to the transfer's port from another port is logged as from an unexpected source
    // and is not answered.
    stranger.SendTo(transferPort, Ack(1));
    Pump(100);
    EXPECT_FALSE(stranger.Receive(50));
    EXPECT_FALSE(peer.Receive(50));
    const auto log = Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"Invalid opcode (3) during transfer received",
                                        "Invalid opcode (4) during transfer received",
                                        "Invalid opcode (0) during transfer received",
                                        "Packet from unexpected source"}));
    peer.Reply(Ack(1));
    // The transfer still answers the real ACK 1 with the remaining 700 - 512 = 188 bytes.
    EXPECT_EQ(peer.Receive(), Data(2, bytes.substr(512)));
}

TEST_F(RrqTest, RefusedTransferSendsNothingButItsError) {
    std::filesystem::resize_file(MakeFile("big.bin", ""), 65536 * 512);
    TestPeer peer;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(peer.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Built directly, not through a request, so its state and queue can be checked before anything
    // is sent.
    auto* transfer = new CRRQSocket(m_Dlg.get(), "big.bin", "octet", address);
    ASSERT_TRUE(transfer->Initialise());
    // At 33,554,432 bytes the file is too big, so the transfer initialises already refusing.
    EXPECT_EQ(transfer->m_State, stateDeny);
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 1); // its row shows until the error is out
    auto ack = tftp::Allocate(4);
    ack->SetOpcode(opACK);
    ack->SetBlock(0);
    // A packet in this state gives a nonzero result and leaves just the error queued, with no DATA
    // added.
    EXPECT_NE(transfer->OnTFTP(*ack), 0);
    EXPECT_EQ(transfer->m_Queue.size(), 1u);
    EXPECT_EQ(peer.Receive(), Error(0, "File is too big"));
    EXPECT_TRUE(WaitForNoTransfer());
    EXPECT_EQ(m_Dlg->m_XferList.GetItemCount(), 0);
    EXPECT_FALSE(peer.Receive(100));
}

// The final block of a file of 65535 blocks or more is number 65536: it goes out
// as 0, and its ACK 0 ends the transfer.
TEST_F(RrqTest, BlockNumbersRollOverForTheFinalBlock) {
    // Eight-byte blocks keep a 65536-block file at about half a megabyte.
    const size_t block = 8;
    struct Row {
        size_t size;
        size_t lastBlockBytes;
    };
    // 65535 × 8 + 3 gives 65535 full blocks and a 3-byte 65536th; an exact 65535 × 8 gives an
    // empty 65536th; both counts fit.
    for (const Row row : {Row{65535 * block + 3, 3}, Row{65535 * block, 0}}) {
        const std::string bytes = Pattern(row.size, 7);
        MakeFile("fw.bin", bytes);
        TestPeer peer;
        const Fetched got = LockStepFetch(peer, m_Port, Rrq("fw.bin", {{"blksize", "8"}}), block);
        ASSERT_EQ(got.blockSizes.size(), 65536u);
        EXPECT_EQ(got.blockSizes.back(), row.lastBlockBytes);
        // This holds because LockStepFetch's expected number also wraps from 65535 to 0.
        EXPECT_TRUE(got.numberedInOrder);
        // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two half-megabyte
        // strings.
        EXPECT_TRUE(got.content == bytes);
        EXPECT_TRUE(WaitForNoTransfer());
        EXPECT_EQ(Log().back(), "Transfer of fw.bin has successfully completed");
    }
    // 65536 full blocks need an empty 65537th, beyond what the numbering allows.
    MakeFile("fw.bin", Pattern(65536 * block));
    TestPeer peer;
    peer.SendTo(m_Port, Rrq("fw.bin", {{"blksize", "8"}}));
    EXPECT_EQ(peer.Receive(), Error(0, "File is too big"));
}
} // namespace
