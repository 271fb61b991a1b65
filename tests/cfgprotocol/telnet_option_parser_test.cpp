/*
 * Checks TelnetOptionParser byte by byte against a RecordingLink. Each received byte goes to Step,
 * which returns true when the byte belongs to a command and false when it is data. The negotiation
 * cases compare every reply the parser sends, one recorded entry per send and in order, and
 * require that no command byte leaks into the data. The second test feeds mixed streams and checks
 * that only data survives and that nothing is sent.
 */
#include <gtest/gtest.h>

#include "cfgprotocol/telnet_option_parser.h"
#include "test_support.h"

namespace {

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

// Feeds a stream through the parser and keeps what reaches the dialogue.
struct ParserRun {
    RecordingLink link;
    // link is declared before parser, so it is built before the parser is given it.
    TelnetOptionParser parser{link};
    std::string data;

    void Feed(const std::string& bytes) {
        for (const char c : bytes)
            if (!parser.Step(static_cast<uint8_t>(c))) data += c;
    }
};

struct NegotiationCase {
    const char* name;
    std::string received;
    std::vector<std::string> replies; // each its own send, in order
};

// A repeated offer or request that changes nothing gets no second reply. WILL or DO of an unlisted
// option is refused, and its WONT or DONT is ignored. WILL 21 is answered only once, with a burst
// about options 3 and 1, yet each WONT 21 after an offer repeats the DONT 3, WONT 3 pair. A
// subnegotiation for 24 with parameter 1 gets the NVT reply every time; with 0 it gets nothing.
const NegotiationCase kNegotiationCases[] = {
    {"echo offered", Bytes({IAC, WILL, 1}), {Bytes({IAC, DO, 1})}},
    {"echo offered twice", Bytes({IAC, WILL, 1, IAC, WILL, 1}), {Bytes({IAC, DO, 1})}},
    {"echo on then off", Bytes({IAC, WILL, 1, IAC, WONT, 1}), {Bytes({IAC, DO, 1}), Bytes({IAC, DONT, 1})}},
    {"echo off while off", Bytes({IAC, WONT, 1}), {}},
    {"echo asked of us", Bytes({IAC, DO, 1, IAC, DONT, 1}), {Bytes({IAC, WONT, 1}), Bytes({IAC, WONT, 1})}},
    {"21 offered twice",
     Bytes({IAC, WILL, 21, IAC, WILL, 21}),
     {Bytes({IAC, DO, 3}), Bytes({IAC, WILL, 3}), Bytes({IAC, DONT, 1})}},
    {"21 offered then withdrawn",
     Bytes({IAC, WILL, 21, IAC, WONT, 21, IAC, WONT, 21}),
     {Bytes({IAC, DO, 3}), Bytes({IAC, WILL, 3}), Bytes({IAC, DONT, 1}), Bytes({IAC, DONT, 3}),
      Bytes({IAC, WONT, 3}), Bytes({IAC, DONT, 3}), Bytes({IAC, WONT, 3})}},
    {"21 withdrawn unoffered", Bytes({IAC, WONT, 21}), {}},
    {"21 asked twice then refused",
     Bytes({IAC, DO, 21, IAC, DO, 21, IAC, DONT, 21}),
     {Bytes({IAC, DO, 3}), Bytes({IAC, DONT, 3})}},
    {"21 refused unasked", Bytes({IAC, DONT, 21}), {}},
    {"terminal type",
     Bytes({IAC, WILL, 24, IAC, DO, 24, IAC, WONT, 24, IAC, DONT, 24}),
     {Bytes({IAC, DONT, 24}), Bytes({IAC, WILL, 24})}},
    {"terminal type asked",
     Bytes({IAC, SB, 24, 1, IAC, SE, IAC, SB, 24, 1, IAC, SE}),
     {Bytes({IAC, SB, 24, 0, 'N', 'V', 'T', IAC, SE}), Bytes({IAC, SB, 24, 0, 'N', 'V', 'T', IAC, SE})}},
    {"terminal type told", Bytes({IAC, SB, 24, 0, IAC, SE}), {}},
    {"other options",
     Bytes({IAC, WILL, 3, IAC, DO, 31, IAC, WONT, 5, IAC, DONT, 5}),
     {Bytes({IAC, DONT, 3}), Bytes({IAC, WONT, 31})}},
    {"other subnegotiation", Bytes({IAC, SB, 31, 0, IAC, SE}), {}},
    {"gateway opening",
     Bytes({IAC, DO, 24, IAC, WILL, 1, IAC, WILL, 3, IAC, SB, 24, 1, IAC, SE}),
     {Bytes({IAC, WILL, 24}), Bytes({IAC, DO, 1}), Bytes({IAC, DONT, 3}),
      Bytes({IAC, SB, 24, 0, 'N', 'V', 'T', IAC, SE})}},
};

TEST(TelnetOptionParserTest, RepliesFollowTheOptionTable) {
    for (const NegotiationCase& c : kNegotiationCases) {
        SCOPED_TRACE(c.name);
        ParserRun run;
        run.Feed(c.received);
        EXPECT_EQ(run.link.commands, c.replies);
        EXPECT_EQ(run.data, "");
    }
}

// IAC IAC gives one 255 data byte, and IAC followed by any byte below 240 swallows both. In a
// subnegotiation only the option and its first parameter byte are consumed, so later parameters
// come through as data.
TEST(TelnetOptionParserTest, SeparatesDataFromCommands) {
    const struct {
        const char* name;
        std::string received;
        std::string data;
    } cases[] = {
        {"plain text", "login: ", "login: "},
        {"doubled IAC is one data byte", Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', IAC, 'b'})},
        {"IAC and a byte below 240 both vanish", Bytes({'a', IAC, 'x', 'b'}), "ab"},
        {"NOP to GA vanish", Bytes({'a', IAC, 241, IAC, 246, IAC, 249, 'b'}), "ab"},
        {"subnegotiation parameters after the first reach the data",
         Bytes({IAC, SB, 31, 0, 80, 0, IAC, SE, 'z'}), Bytes({80, 0, 'z'})},
        {"SE without subnegotiation", Bytes({'a', IAC, SE, 'b'}), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParserRun run;
        run.Feed(c.received);
        EXPECT_EQ(run.data, c.data);
        EXPECT_TRUE(run.link.commands.empty());
    }
}

} // namespace
