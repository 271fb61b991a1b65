// Option values read as numbers, what a request negotiates, what an OACK from the
// peer changes, and the size limit.
#include <gtest/gtest.h>

#include "tftp/option_number.h"
#include "tftp/rrq_options.h"

namespace {
// Skips leading blanks, takes an optional sign, then reads digits up to the first other character.
// Values are clamped to the int32 range, and no digits at all gives 0. For example, " - 5" has a
// blank after the sign and so reads 0.
TEST(OptionNumber, ReadsLikeA32BitStrtol) {
    const std::pair<const char*, int32_t> rows[] = {
        {"1024", 1024},
        {"  \t+42x", 42},
        {"-1", -1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" - 5", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
        {"12 34", 12},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(ReadOptionNumber(text), value) << '"' << text << '"';
}

// One parameter row: the options requested, the block size and timeout that should result, and the
// options expected in the answer.
struct NegotiationCase {
    const char* what;
    OptionMap request;
    int32_t blockSize;
    uint32_t timeout;
    OptionMap answer;
};

class Negotiation : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, TakesAndAcknowledges) {
    const NegotiationCase& c = GetParam();
    // 5000 is what every tsize is answered with, whatever value was sent; 512 and 30 are the block
    // size and timeout used when no valid option replaces them.
    const Negotiated n = NegotiateOptions(c.request, 5000, 512, 30);
    EXPECT_EQ(n.blockSize, c.blockSize);
    EXPECT_EQ(n.timeout, c.timeout);
    EXPECT_EQ(n.answer, c.answer);
}

// Unknown options are dropped silently. A blksize of zero, negative or without digits is ignored
// and gets no answer. A huge one is clamped to 65464, and blanks around digits are accepted. A
// timeout of -1 comes back as 4294967295, the same bits read unsigned, while zero is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Negotiation,
    ::testing::Values(
        NegotiationCase{"none", {}, 512, 30, {}},
        NegotiationCase{"unknown only", {{"windowsize", "8"}, {"x-resume", "3"}}, 512, 30, {}},
        NegotiationCase{"blksize and tsize",
                        {{"blksize", "1024"}, {"tsize", "0"}},
                        1024,
                        30,
                        {{"blksize", "1024"}, {"tsize", "5000"}}},
        NegotiationCase{"tsize any value", {{"tsize", "123"}}, 512, 30, {{"tsize", "5000"}}},
        NegotiationCase{"blksize zero", {{"blksize", "0"}}, 512, 30, {}},
        NegotiationCase{"blksize no digits", {{"blksize", "big"}}, 512, 30, {}},
        NegotiationCase{"blksize negative", {{"blksize", "-512"}}, 512, 30, {}},
        NegotiationCase{"blksize huge", {{"blksize", "99999999999"}}, 65464, 30, {{"blksize", "65464"}}},
        NegotiationCase{"blksize largest", {{"blksize", "65464"}}, 65464, 30, {{"blksize", "65464"}}},
        NegotiationCase{"blksize blanks", {{"blksize", " 1428 "}}, 1428, 30, {{"blksize", "1428"}}},
        NegotiationCase{"timeout", {{"timeout", "5"}}, 512, 5, {{"timeout", "5"}}},
        NegotiationCase{
            "timeout negative", {{"timeout", "-1"}}, 512, 4294967295u, {{"timeout", "4294967295"}}},
        NegotiationCase{"timeout zero", {{"timeout", "0"}}, 512, 30, {}}),
    [](const auto& test) {
        // Test names may not contain spaces, so "blksize no digits" becomes "blksize_no_digits".
        std::string name = test.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// A file that fills its last block needs one more, empty block. So at 512 bytes, 65536 * 512 bytes
// would take 65537 blocks and is refused, while one byte less fits. The same size at 1024 needs
// far fewer blocks and passes.
TEST(SizeLimit, AtMost65536BlocksWhateverTheWidth) {
    EXPECT_FALSE(IsFileTooBig(65535LL * 512 - 1, 512));
    EXPECT_FALSE(IsFileTooBig(65536LL * 512 - 1, 512));
    EXPECT_TRUE(IsFileTooBig(65536LL * 512, 512));
    EXPECT_FALSE(IsFileTooBig(65536LL * 512, 1024));
    EXPECT_FALSE(IsFileTooBig(1, 32768));
    // An empty file fits; it is sent as a single empty block.
    EXPECT_FALSE(IsFileTooBig(0, 512));
    // The same boundary holds at the largest block size, 65464; 2^40 bytes lies far beyond it.
    EXPECT_TRUE(IsFileTooBig(65536LL * 65464, 65464));
    EXPECT_FALSE(IsFileTooBig(65536LL * 65464 - 1, 65464));
    EXPECT_TRUE(IsFileTooBig(int64_t{1} << 40, 65464));
}

// An OACK from the peer is applied over the defaults 512 and 30. x-resume sets the starting block,
// blksize and timeout replace the defaults, and tsize changes nothing. A blksize of 0, a negative
// one or one above 65464 is refused with kInvalidBlockSize, and then x-resume in the same OACK is
// not applied. An unreadable or zero timeout is refused with kInvalidTimeout, yet a valid blksize
// in that OACK is still taken, as the 600 row shows.
TEST(PeerOack, ResumeBlockSizeTimeoutAndRefusals) {
    struct Row {
        OptionMap oack;
        int32_t blockSize;
        uint32_t timeout;
        int32_t block;
        std::optional<TftpError> refusal;
    };
    const Row rows[] = {
        {{}, 512, 30, 0, std::nullopt},
        {{{"x-resume", "2"}}, 512, 30, 2, std::nullopt},
        {{{"blksize", "1024"}, {"timeout", "7"}, {"tsize", "1"}}, 1024, 7, 0, std::nullopt},
        {{{"blksize", "0"}, {"x-resume", "2"}}, 512, 30, 0, tftp_error::kInvalidBlockSize},
        {{{"blksize", "-1"}}, 512, 30, 0, tftp_error::kInvalidBlockSize},
        {{{"blksize", "65465"}}, 512, 30, 0, tftp_error::kInvalidBlockSize},
        {{{"blksize", "65464"}}, 65464, 30, 0, std::nullopt},
        {{{"timeout", "none"}}, 512, 30, 0, tftp_error::kInvalidTimeout},
        {{{"blksize", "600"}, {"timeout", "0"}}, 600, 30, 0, tftp_error::kInvalidTimeout},
    };
    for (const Row& row : rows) {
        const PeerOack got = ReadPeerOack(row.oack, 512, 30);
        EXPECT_EQ(got.blockSize, row.blockSize);
        EXPECT_EQ(got.timeout, row.timeout);
        EXPECT_EQ(got.block, row.block);
        EXPECT_EQ(got.refusal, row.refusal);
    }
}
} // namespace
