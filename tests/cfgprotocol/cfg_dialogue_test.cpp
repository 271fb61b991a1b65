/*
 * Feeds CfgDialogue one received byte at a time and checks what it writes to a RecordingLink: the
 * lines it sends, their traced copies, how often it closes, and the version it reads back.
 * Patterns builds settings in which only the four patterns vary, and DialogueRun wires the
 * settings, commands and link to the dialogue. The cases cover which patterns are awaited, how
 * matching fails, the enter key, and the parsing of a version answer.
 */
#include <gtest/gtest.h>

#include "cfgprotocol/cfg_dialogue.h"
#include "test_support.h"

namespace {

// The fixed credentials and enter key 13 mean every expected line ends in a carriage return. An
// empty login, password or acknowledgement pattern drops that wait from the dialogue.
CfgSettings Patterns(std::string login, std::string password, std::string ack, std::string prompt) {
    CfgSettings s;
    s.loginPattern = std::move(login);
    s.passwordPattern = std::move(password);
    s.cmdAcknoledge = std::move(ack);
    s.promptPattern = std::move(prompt);
    s.login = "admin";
    s.password = "s3cret";
    s.enterKey = 13;
    return s;
}

struct DialogueRun {
    // The dialogue is declared last, so the settings, commands and link it is handed exist before
    // it is built.
    DialogueRun(const CfgSettings& s, CfgMode mode) : settings(s), dialogue(settings, mode, commands, link) {}
    void Feed(const std::string& bytes) {
        for (const char c : bytes)
            dialogue.Step(static_cast<uint8_t>(c));
    }
    CfgSettings settings;
    std::vector<std::string> commands{"home", "load -u tftp://10.0.0.2/fw.bin"};
    RecordingLink link;
    CfgDialogue dialogue;
};

// Each combination of empty patterns, for a load: what the gateway says, and
// the lines Tavrin must have sent by the time it closes.
TEST(CfgDialogueTest, LoadFollowsThePatternsThatAreSet) {
    // Each gateway text has one prompt per command plus a closing one. Without an acknowledgement
    // pattern, a prompt alone lets the next line go. The prompt after the last command ends the
    // dialogue with exactly one close.
    const struct {
        const char* name;
        CfgSettings settings;
        std::string gateway;
        std::vector<std::string> lines;
    } cases[] = {
        {"all set",
         Patterns("login:", "Password:", "OK", "# "),
         "login:Password:# OK# OK# ",
         {"admin\r", "s3cret\r", "home\r", "load -u tftp://10.0.0.2/fw.bin\r"}},
        {"prompt only", Patterns("", "", "", "# "), "# # # ", {"home\r", "load -u tftp://10.0.0.2/fw.bin\r"}},
        {"no password",
         Patterns("login:", "", "", "# "),
         "login:# # # ",
         {"admin\r", "home\r", "load -u tftp://10.0.0.2/fw.bin\r"}},
        {"no login",
         Patterns("", "Password:", "", "# "),
         "Password:# # # ",
         {"s3cret\r", "home\r", "load -u tftp://10.0.0.2/fw.bin\r"}},
        {"no acknowledgement",
         Patterns("login:", "Password:", "", "# "),
         "login:Password:# # # ",
         {"admin\r", "s3cret\r", "home\r", "load -u tftp://10.0.0.2/fw.bin\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueRun run(c.settings, CfgMode::Load);
        run.Feed(c.gateway);
        EXPECT_EQ(run.link.lines, c.lines);
        EXPECT_TRUE(run.dialogue.Finished());
        EXPECT_EQ(run.link.closes, 1);
    }
}

TEST(CfgDialogueTest, StallsWhenAnAwaitedPatternNeverComes) {
    // A set pattern that never arrives blocks everything after it. A login pattern stops the
    // dialogue before any line, and an awaited OK stops it after home. An empty prompt pattern
    // never matches, and matching is case sensitive.
    const struct {
        const char* name;
        CfgSettings settings;
        std::string gateway;
        size_t linesSent;
    } cases[] = {
        {"login pattern set, prompt shown at once", Patterns("login:", "", "", "# "), "# # # # ", 0},
        {"acknowledgement set, never sent", Patterns("", "", "OK", "# "), "# # # # ", 1},
        {"empty prompt pattern", Patterns("", "", "", ""), "# # # # ", 0},
        // A pattern whose start repeats inside it is missed when the text overlaps it.
        {"overlapping text", Patterns("aab", "", "", "# "), "aaab", 0},
        {"case differs", Patterns("Login:", "", "", "# "), "login:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueRun run(c.settings, CfgMode::Load);
        run.Feed(c.gateway);
        EXPECT_EQ(run.link.lines.size(), c.linesSent);
        EXPECT_FALSE(run.dialogue.Finished());
        EXPECT_EQ(run.link.closes, 0);
    }
}

// The trace copy keeps the length and the enter key, six asterisks for six characters, while the
// login line is traced as sent.
TEST(CfgDialogueTest, PasswordIsMaskedInTheTraceOnly) {
    DialogueRun run(Patterns("login:", "Password:", "", "# "), CfgMode::Load);
    run.Feed("login:Password:");
    ASSERT_EQ(run.link.lines.size(), 2u);
    EXPECT_EQ(run.link.lines[1], "s3cret\r");
    EXPECT_EQ(run.link.tracedLines[1], "******\r");
    EXPECT_EQ(run.link.tracedLines[0], "admin\r");
}

TEST(CfgDialogueTest, EnterKeyAppendsItsLowByteOnly) {
    const struct {
        int32_t enterKey;
        std::string line;
    } cases[] = {
        {13, "home\r"}, {269, "home\r"}, {10, "home\n"}, {256, std::string("home\0", 5)}, {0, "home"}};
    // 269 is 256 + 13, so it appends a carriage return, and 256 appends a zero byte. An enter key
    // of 0 appends nothing at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enterKey);
        CfgSettings s = Patterns("", "", "", ">");
        s.enterKey = c.enterKey;
        DialogueRun run(s, CfgMode::Load);
        run.Feed(">");
        ASSERT_EQ(run.link.lines.size(), 1u);
        EXPECT_EQ(run.link.lines[0], c.line);
    }
}

TEST(CfgDialogueTest, VersionIsWhatFollowsTheFirstUnderscore) {
    // The version line goes out at the first prompt. The version runs from the first underscore to
    // the next line end. The echo has no underscore and adds nothing, and with no line end before
    // the closing prompt, the prompt itself lands inside the version.
    const struct {
        const char* name;
        std::string answer;
        std::string version;
    } cases[] = {
        {"echo and answer", "version\r\nabc_25.12.3\r\n", "25.12.3"},
        {"line feed only", "abc_25.12.3\nmore_text\n", "25.12.3"},
        {"underscore ends the line", "abc_\r\n", ""},
        {"no underscore", "unknown\r\n", ""},
        {"closing prompt on the version's line", "x_1.2", "1.2# "},
        {"second underscore kept", "VUND_7710_3.4\r\n", "7710_3.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueRun run(Patterns("", "", "", "# "), CfgMode::VersionQuery);
        run.Feed("# " + c.answer + "# ");
        ASSERT_TRUE(run.dialogue.Finished());
        EXPECT_EQ(run.link.lines, std::vector<std::string>{"version\r"});
        EXPECT_EQ(run.dialogue.Version(), c.version);
    }
}

TEST(CfgDialogueTest, LongAnswerKeepsItsFirstBytesAndStillSeesThePrompt) {
    // 300 bytes before the closing prompt: the "_" at 250 is kept, the one at 260 is not.
    std::string answer(300, 'x');
    answer.replace(250, 4, "_123");
    DialogueRun run(Patterns("", "", "", "# "), CfgMode::VersionQuery);
    run.Feed("# " + answer + "# ");
    // The closing prompt is still found after 300 bytes: only the stored answer is capped, while
    // pattern matching goes on.
    ASSERT_TRUE(run.dialogue.Finished());
    EXPECT_EQ(run.dialogue.Version(), "123"); // bytes 251..253: the answer stops at 254

    std::string late(300, 'x');
    late.replace(260, 4, "_999");
    DialogueRun lateRun(Patterns("", "", "", "# "), CfgMode::VersionQuery);
    lateRun.Feed("# " + late + "# ");
    ASSERT_TRUE(lateRun.dialogue.Finished());
    EXPECT_EQ(lateRun.dialogue.Version(), "");
}

TEST(CfgDialogueTest, FinishedDialogueIgnoresWhatFollows) {
    DialogueRun run(Patterns("", "", "", "# "), CfgMode::VersionQuery);
    // After the first closing prompt, the later prompts cause no second version line and no second
    // close, and the version stays 1.
    run.Feed("# a_1\r\n# # # ");
    EXPECT_EQ(run.link.lines.size(), 1u);
    EXPECT_EQ(run.link.closes, 1);
    EXPECT_EQ(run.dialogue.Version(), "1");
}

} // namespace
