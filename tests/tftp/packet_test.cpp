// Packet layouts and accessors: what is read from a datagram, however malformed,
// and the exact bytes of what the server writes.
#include <gtest/gtest.h>

#include "tftp/tftp_packet.h"

namespace {
// Narrows the size to 16 bits, so test datagrams must stay under 65536 bytes; the copy fills
// exactly the allocated length, so no accessor finds bytes beyond the test's string.
std::unique_ptr<tftp> Packet(const std::string& bytes) {
    auto p = tftp::Allocate(static_cast<uint16_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), p->Bytes());
    return p;
}

// Takes exactly m_Length bytes, embedded NULs included, so comparisons check what would go on the
// wire rather than a C string.
std::string Wire(const tftp& p) {
    return std::string(reinterpret_cast<const char*>(p.Bytes()), p.m_Length);
}

using namespace std::string_literals;

struct RequestCase {
    const char* what;
    std::string bytes;
    std::string fileName, mode;
    // Value GetOptions returns: each name-value pair read counts, so a repeated name counts twice
    // while the map keeps one entry.
    int count;
    OptionMap options; // map after GetOptions, which starts as {"old": "kept"}
};

class RequestRead : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestRead, NamesModeAndOptions) {
    const RequestCase& c = GetParam();
    auto p = Packet(c.bytes);
    EXPECT_EQ(p->GetFileName(), c.fileName);
    EXPECT_EQ(p->GetMode(), c.mode);
    OptionMap options{{"old", "kept"}};
    EXPECT_EQ(p->GetOptions(options), c.count);
    EXPECT_EQ(options, c.options);
}

// Expected map where GetOptions must leave the caller's map as it was, as in rows whose name or
// mode never ends in a NUL.
const OptionMap kUntouched{{"old", "kept"}};

// Rows show names lowercased but values kept as sent ("AbC"), the later of two equal names winning
// while both still count, a trailing name or value read up to the datagram's end, and unknown
// names such as windowsize kept rather than filtered.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestRead,
    ::testing::Values(RequestCase{"capitals",
                                  "\0\1fw.bin\0octet\0BLKSIZE\0"
                                  "1024\0TSize\0AbC\0"s,
                                  "fw.bin",
                                  "octet",
                                  2,
                                  {{"blksize", "1024"}, {"tsize", "AbC"}}},
                      RequestCase{"repeated",
                                  "\0\1f\0octet\0blksize\0"
                                  "1024\0blksize\0"
                                  "2048\0"s,
                                  "f",
                                  "octet",
                                  2,
                                  {{"blksize", "2048"}}},
                      RequestCase{"no options", "\0\1f\0octet\0"s, "f", "octet", 0, {}},
                      RequestCase{"mode unterminated", "\0\1f\0oct"s, "f", "oct", 0, kUntouched},
                      RequestCase{"no NUL at all", "\0\1fw.bin"s, "", "", 0, kUntouched},
                      RequestCase{
                          "name without value", "\0\1f\0octet\0blksize"s, "f", "octet", 1, {{"blksize", ""}}},
                      RequestCase{"value unterminated",
                                  "\0\1f\0octet\0timeout\0"
                                  "5"s,
                                  "f",
                                  "octet",
                                  1,
                                  {{"timeout", "5"}}},
                      RequestCase{"opcode only", "\0\1"s, "", "", 0, kUntouched},
                      RequestCase{"one byte", "\1"s, "", "", 0, {}},
                      RequestCase{"empty name", "\0\1\0octet\0"s, "", "octet", 0, {}},
                      RequestCase{"unknown option",
                                  "\0\1f\0netascii\0windowsize\0"
                                  "8\0"s,
                                  "f",
                                  "netascii",
                                  1,
                                  {{"windowsize", "8"}}}),
    [](const auto& test) {
        // Parameter names may hold only letters, digits and underscores, so "no NUL at all"
        // becomes no_NUL_at_all.
        std::string name = test.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The opcode needs two bytes and the block four, else each reads as 0: "\0\4\0" has opcode 4 but
// block 0, and bytes after the fourth are ignored.
TEST(PacketRead, ShortDatagramsReadAsZeroNotPastTheirEnd) {
    EXPECT_EQ(Packet("")->GetOpcode(), 0);
    EXPECT_EQ(Packet("\4"s)->GetOpcode(), 0);
    EXPECT_EQ(Packet("\0\4\0"s)->GetOpcode(), 4);
    EXPECT_EQ(Packet("\0\4\0"s)->GetBlock(), 0);
    EXPECT_EQ(Packet("\0\4\xff\xfe"s)->GetBlock(), 0xfffe);
    EXPECT_EQ(Packet("\0\4\0\1extra"s)->GetBlock(), 1);
}

// The message is the NUL-terminated text after the four-byte header; without its NUL, or with no
// text at all, it reads as empty.
TEST(PacketRead, ErrorText) {
    EXPECT_EQ(Packet("\0\5\0\1File not found\0"s)->GetErrorText(), "File not found");
    EXPECT_EQ(Packet("\0\5\0\1unterminated"s)->GetErrorText(), "");
    EXPECT_EQ(Packet("\0\5\0\1"s)->GetErrorText(), "");
    EXPECT_EQ(Packet("\0\5\0"s)->GetErrorText(), "");
}

// In an OACK the pairs begin at offset 2, with no file name or mode before them; the map is
// replaced, so "old" is gone, and a bare opcode leaves it empty.
TEST(PacketRead, OackOptionsStartAfterTheOpcode) {
    OptionMap options{{"old", "x"}};
    EXPECT_EQ(Packet("\0\6X-Resume\0"
                     "40\0"s)
                  ->GetOptions(options),
              1);
    EXPECT_EQ(options, (OptionMap{{"x-resume", "40"}}));
    EXPECT_EQ(Packet("\0\6"s)->GetOptions(options), 0);
    EXPECT_TRUE(options.empty());
}

// 19 bytes are 2 of opcode, 2 of code, 14 of text and the NUL; a message holding a NUL is cut
// there, so "a\0b" goes out as "a".
TEST(PacketWrite, ErrorIsCodeMessageAndNul) {
    auto p = MakeErrorPacket(1, "File not found");
    EXPECT_EQ(p->m_Length, 19);
    EXPECT_EQ(Wire(*p), "\0\5\0\1File not found\0"s);
    EXPECT_EQ(Wire(*MakeErrorPacket(0, "")), "\0\5\0\0\0"s);
    EXPECT_EQ(Wire(*MakeErrorPacket(2, "a\0b"s)), "\0\5\0\2a\0"s);
}

// 26 bytes are 2 of opcode plus "tsize\0" 6, "1000\0" 5, "blksize\0" 8 and "1024\0" 5; tsize,
// blksize and timeout come in that order and x-resume is left out.
TEST(PacketWrite, OackInFixedOrderWithoutOtherNames) {
    auto p = MakeOackPacket({{"blksize", "1024"}, {"tsize", "1000"}});
    EXPECT_EQ(p->m_Length, 26);
    EXPECT_EQ(Wire(*p), "\0\6tsize\0"
                        "1000\0blksize\0"
                        "1024\0"s);
    auto all = MakeOackPacket({{"timeout", "5"}, {"x-resume", "3"}, {"blksize", "8"}, {"tsize", "0"}});
    EXPECT_EQ(Wire(*all), "\0\6tsize\0"
                          "0\0blksize\0"
                          "8\0timeout\0"
                          "5\0"s);
}

// A DATA packet is 4 header bytes plus the block, so 512 gives 516 and kMaxBlockSize gives 65468;
// an ERROR carrying "abc" is 4 + 3 + 1 = 8. Copy takes only m_Length bytes, so after SetLength(6)
// the copy is the header plus "da".
TEST(PacketWrite, SizesAndCopy) {
    EXPECT_EQ(tftp::DataSize(512), 516u);
    EXPECT_EQ(tftp::DataSize(kMaxBlockSize), 65468u);
    EXPECT_EQ(tftp::ErrorSize("abc"), 8u);
    auto p = Packet("\0\3\0\7data"s);
    p->SetLength(6);
    auto copy = tftp::Copy(*p);
    EXPECT_EQ(Wire(*copy), "\0\3\0\7da"s);
    EXPECT_EQ(copy->GetOpcode(), opDATA);
    EXPECT_EQ(copy->GetBlock(), 7);
}
} // namespace
