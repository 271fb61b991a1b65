/*
 * Fixes the trace record format with a set time and checks how TraceLog handles its file.
 * FormatRecord gives a header line with date, time and label, then hex dump lines of 16 bytes
 * each. Each dump line holds two blanks, eight bytes, a colon, eight more bytes, three blanks and
 * the printable column, 70 characters in all. The file tests point the state folder and locale
 * elsewhere through ScopedEnv, then write with real TraceLog objects.
 */
#include <gtest/gtest.h>

#include "cfgprotocol/trace_log.h"
#include "test_support.h"

namespace {

std::tm When() {
    std::tm t{};
    t.tm_year = 2007 - 1900;
    // tm_mon counts from 0 and tm_year from 1900, so this time is 2007/11/09 14:03:27.
    t.tm_mon = 10;
    t.tm_mday = 9;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 27;
    return t;
}

std::string Record(const std::string& label, const std::string& bytes, bool dayFirst = false) {
    return TraceLog::FormatRecord(
        When(), dayFirst, label,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Text after the last line end would be dropped from the result, so it fails the test instead.
    EXPECT_EQ(start, text.size()) << "record must end with a line end";
    return lines;
}

TEST(TraceLogTest, RecordLayoutMatchesTheExamples) {
    // Missing bytes leave their hex cells blank and the printable column is padded to 16, so the
    // colon stays at column 26 and the column at 54. For three bytes that is 10 characters of hex
    // plus 16 blanks.
    EXPECT_EQ(Record("Telnet Command transmitted", Bytes({0xFF, 0xFB, 0x18})),
              "2007/11/09 14:03:27 Telnet Command transmitted\n"
              "  ff fb 18" +
                  std::string(16, ' ') + ":" + std::string(27, ' ') + "..." + std::string(13, ' ') + "\n");
    EXPECT_EQ(Record("CFG Buffer transmitted", "home\r"),
              "2007/11/09 14:03:27 CFG Buffer transmitted\n"
              "  68 6f 6d 65 0d" +
                  std::string(10, ' ') + ":" + std::string(27, ' ') + "home." + std::string(11, ' ') + "\n");
    EXPECT_EQ(Lines(Record("x", "0123456789abcdef"))[1],
              "  30 31 32 33 34 35 36 37 : 38 39 61 62 63 64 65 66   0123456789abcdef");
}

TEST(TraceLogTest, DayComesFirstOnlyForFrenchFrance) {
    EXPECT_EQ(Lines(Record("Buffer Received", "a", true))[0], "09/11/2007 14:03:27 Buffer Received");
    EXPECT_EQ(Lines(Record("Buffer Received", "a", false))[0], "2007/11/09 14:03:27 Buffer Received");
}

TEST(TraceLogTest, DumpLinesAreSeventyCharactersSixteenBytesEach) {
    const struct {
        size_t length;
        size_t dumpLines;
    } cases[] = {{16, 1}, {17, 2}, {512, 32}, {1280, 80}, {1281, 80}, {4000, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const auto lines = Lines(Record("Buffer Received", std::string(c.length, 'a')));
        ASSERT_EQ(lines.size(), c.dumpLines + 1);
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 70u);
    }
    EXPECT_EQ(Lines(Record("x", std::string(17, 'a')))[2],
              "  61" + std::string(22, ' ') + ":" + std::string(27, ' ') + "a" + std::string(15, ' '));
}

TEST(TraceLogTest, OnlyPrintableBytesAreShownAsThemselves) {
    const auto line = Lines(Record("x", Bytes({0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x00, 'A'})))[1];
    // Bytes 0x20 to 0x7F are shown as themselves and every other byte as '.'.
    EXPECT_EQ(line.substr(54), std::string(". ~\x7F..."
                                           "A") +
                                   std::string(8, ' '));
}

class TraceLogFileTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    ScopedEnv stateDir{"TAVRIN_STATE_DIR", (dir.Path() / "state").string()};
    // LANG is fr_FR while LC_MESSAGES and LC_ALL are emptied, so neither overrides it; the file
    // test expects day-first dates under this setting.
    ScopedEnv lang{"LANG", "fr_FR.UTF-8"};
    ScopedEnv messages{"LC_MESSAGES", ""};
    ScopedEnv all{"LC_ALL", ""};
    std::filesystem::path file = dir.Path() / "state" / "VOREL.log";
};

TEST_F(TraceLogFileTest, RecordsAreAppendedAcrossLogs) {
    const uint8_t bytes[] = {'a', 'b'};
    TraceLog(true).Write("Buffer Received", bytes);
    TraceLog second(true);
    EXPECT_EQ(second.Path(), file.string());
    second.Write("CFG Buffer transmitted", bytes);
    // An empty block writes no record, so the file holds two header lines and two dump lines.
    second.Write("CFG Buffer transmitted", {}); // nothing for an empty block
    const auto lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].ends_with(" Buffer Received"));
    EXPECT_EQ(lines[0][2], '/'); // day first under fr_FR
    EXPECT_EQ(lines[0][5], '/');
    EXPECT_TRUE(lines[2].ends_with(" CFG Buffer transmitted"));
}

TEST_F(TraceLogFileTest, DisabledLogCreatesNothing) {
    const uint8_t bytes[] = {'a'};
    TraceLog(false).Write("Buffer Received", bytes);
    EXPECT_FALSE(std::filesystem::exists(file));
    // A disabled log must not even create the state folder.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(TraceLogFileTest, UnwritablePlaceLosesTheRecordSilently) {
    // A plain file named state blocks the folder, and Write must return without any error reaching
    // the caller.
    dir.Write("state", "a file where the folder should be");
    const uint8_t bytes[] = {'a'};
    TraceLog(true).Write("Buffer Received", bytes);
    EXPECT_FALSE(std::filesystem::is_directory(file.parent_path()));
}

} // namespace
