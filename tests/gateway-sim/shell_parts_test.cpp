// The simulator's byte-level pieces: telnet negotiation, line ends, the load command.
#include "tools/gateway-sim/line_assembler.h"
#include "tools/gateway-sim/load_command.h"
#include "tools/gateway-sim/load_job.h"
#include "tools/gateway-sim/telnet_server_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a byte string from integers so that telnet bytes above 127 and NUL can be written
// directly.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

struct Fed {
    std::string data;
    std::string replies;
};

// Steps the codec one byte at a time, collecting the data bytes it passes through and the replies
// it appends to fed.replies.
Fed Feed(TelnetServerCodec& codec, const std::string& input) {
    Fed fed;
    for (char c : input) {
        if (auto b = codec.Step(static_cast<uint8_t>(c), fed.replies)) fed.data += static_cast<char>(*b);
    }
    return fed;
}

} // namespace

TEST(TelnetServerCodec, OpensLikeAGatewayAndSettlesOnTheProgramsAnswers) {
    TelnetServerCodec codec;
    EXPECT_EQ(codec.Opening(), Bytes({255, 253, 24, 255, 251, 1, 255, 251, 3}));
    EXPECT_FALSE(codec.Settled());
    // The program answers WILL 24, DO 1, DONT 3; only the terminal type is then asked.
    Fed fed = Feed(codec, Bytes({255, 251, 24, 255, 253, 1, 255, 254, 3}));
    // Only the terminal-type request goes out; answers that agree with the codec's own offers get
    // no reply.
    EXPECT_EQ(fed.replies, Bytes({255, 250, 24, 1, 255, 240}));
    EXPECT_TRUE(codec.Echoing());
    EXPECT_FALSE(codec.Settled());
    // The client's IS reply carries NVT; it settles the codec without any further reply, and
    // TakeTerminalType hands the type over only once.
    fed = Feed(codec, Bytes({255, 250, 24, 0, 'N', 'V', 'T', 255, 240}));
    EXPECT_TRUE(fed.replies.empty());
    EXPECT_TRUE(codec.Settled());
    EXPECT_EQ(codec.TakeTerminalType(), "NVT");
    EXPECT_EQ(codec.TakeTerminalType(), std::nullopt);
}

TEST(TelnetServerCodec, AnswersEachCommandOnceWhateverTheSplit) {
    struct Case {
        const char* what;
        std::string input;
        std::string data;
        std::string replies;
    };
    const Case cases[] = {
        {"unknown DO refused", Bytes({255, 253, 5}), "", Bytes({255, 252, 5})},
        {"unknown WILL refused", Bytes({255, 251, 7}), "", Bytes({255, 254, 7})},
        {"repeated DO of an offered option", Bytes({255, 253, 1, 255, 253, 1}), "", ""},
        {"DONT after DO switches echo off", Bytes({255, 253, 1, 255, 254, 1}), "", Bytes({255, 252, 1})},
        {"refused terminal type", Bytes({255, 252, 24}), "", ""},
        {"doubled IAC is data", Bytes({'a', 255, 255, 'b'}), Bytes({'a', 255, 'b'}), ""},
        {"NOP and GA carry nothing", Bytes({'x', 255, 241, 255, 249, 'y'}), "xy", ""},
        {"foreign subnegotiation ignored", Bytes({255, 250, 31, 0, 80, 255, 255, 255, 240, 'z'}), "z", ""},
    };
    for (const Case& c : cases) {
        // Every split point is tried, from 0 (all in the second call) to the full length (all in
        // the first), so a command cut mid-way, such as an IAC alone in the first half, must be
        // completed from the codec's kept state.
        for (size_t split = 0; split <= c.input.size(); ++split) {
            TelnetServerCodec codec;
            // Opening is called first so the codec has made its offers, which the repeated DO case
            // depends on.
            codec.Opening();
            Fed first = Feed(codec, c.input.substr(0, split));
            Fed second = Feed(codec, c.input.substr(split));
            EXPECT_EQ(first.data + second.data, c.data) << c.what << " split " << split;
            EXPECT_EQ(first.replies + second.replies, c.replies) << c.what << " split " << split;
        }
    }
}

TEST(LineAssembler, AcceptsEveryLineEndWithoutEmptyLinesBetween) {
    LineAssembler lines;
    std::vector<std::string> got;
    // The input contains NUL bytes, so both pieces are built with explicit lengths. The trailing
    // "last" has no line end and never yields a line, while the second LF after "lf" yields the
    // one empty line.
    for (char c : std::string("cr\rcrlf\r\ncrnul\r", 15) + std::string("\0lf\n\nlast", 9)) {
        if (lines.Step(static_cast<uint8_t>(c)) == LineAssembler::Event::LineEnd) got.push_back(lines.Take());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"cr", "crlf", "crnul", "lf", ""}));
}

TEST(LineAssembler, CutsAnOverlongLineAndSaysSo) {
    LineAssembler lines;
    // Ten bytes past the limit: the line is kept at kMaxLine bytes, and Overflowed stays true only
    // until the next line is taken.
    for (size_t i = 0; i < LineAssembler::kMaxLine + 10; ++i) lines.Step('x');
    ASSERT_EQ(lines.Step('\n'), LineAssembler::Event::LineEnd);
    EXPECT_EQ(lines.Take().size(), LineAssembler::kMaxLine);
    EXPECT_TRUE(lines.Overflowed());
    lines.Step('y');
    lines.Step('\n');
    EXPECT_EQ(lines.Take(), "y");
    EXPECT_FALSE(lines.Overflowed());
}

TEST(LoadCommand, ParsesTheTargetAndRefusesWhatCannotBeFetched) {
    std::string error;
    auto target = ParseLoadCommand("load -u tftp://10.0.0.2/fw.bin", error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(target->address, "10.0.0.2");
    EXPECT_EQ(target->name, "fw.bin");
    EXPECT_EQ(target->url, "tftp://10.0.0.2/fw.bin");
    // Extra spaces around the words are accepted, and SaveNameOf keeps only the last path
    // component of the name.
    target = ParseLoadCommand("  load  -u  tftp://127.0.0.1/images/fw.bin ", error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(SaveNameOf(target->name), "fw.bin");

    const char* refused[] = {
        "load fw.bin", "load -u", "load -u http://10.0.0.2/fw.bin", "load -u tftp://10.0.0.2/",
        "load -u tftp://10.0.0.2", "load -u tftp://gateway.lan/fw.bin", "load -u tftp://10.0.0.2/a/..",
        "load -u tftp://10.0.0.2/fw.bin extra",
    };
    for (const char* line : refused) {
        error.clear();
        EXPECT_FALSE(ParseLoadCommand(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    // A name of 300 characters is refused as well.
    EXPECT_FALSE(ParseLoadCommand("load -u tftp://10.0.0.2/" + std::string(300, 'n'), error));
}

// Equal addresses pass, and two loopback addresses pass even when they differ; a different
// address, or loopback paired with a non-loopback one, fails.
TEST(LoadCommand, FetchesOnlyFromTheClientThatAsked) {
    EXPECT_TRUE(MayFetchFrom("10.0.0.1", "10.0.0.1"));
    EXPECT_TRUE(MayFetchFrom("127.0.0.1", "127.0.0.1"));
    EXPECT_TRUE(MayFetchFrom("127.0.0.1", "127.0.0.2"));
    EXPECT_FALSE(MayFetchFrom("10.0.0.9", "10.0.0.1"));
    EXPECT_FALSE(MayFetchFrom("10.0.0.1", "127.0.0.1"));
}
