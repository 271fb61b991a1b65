// The INI reader must read the shared configuration file as the Windows reader does.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "test_support.h"

namespace {

// CRLF lines, a byte-order mark, comments, blanks, quotes, duplicates.
const std::string kProfile = "\xEF\xBB\xBF"
                             "top=before any section\r\n"
                             "[Telnet]\r\n"
                             "IpAddress = 192.168.1.1 \r\n"
                             "\tLoginPattern=login: \r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Single='x'\r\n"
                             "HalfQuoted=\"open\r\n"
                             "Mismatched=\"a'\r\n"
                             "OnlyQuotes=\"\"\r\n"
                             "Empty=\r\n"
                             "NoEquals\r\n"
                             "Inline=value ; not a comment\r\n"
                             "; Hidden=commented out\r\n"
                             "#Hash=kept as a key\r\n"
                             "dup=first\r\n"
                             "DUP=second\r\n"
                             "Equals=a=b\r\n"
                             "Long=abcdefghijklmnopqrstuvwxyz\r\n"
                             "[ Numbers ] trailing text\r\n"
                             "Dec=42\r\n"
                             "Neg=-17\r\n"
                             "Plus=+5\r\n"
                             "Hex=0x1A\r\n"
                             "NegHex=-0x10\r\n"
                             "Junk=55zz\r\n"
                             "Word=abc\r\n"
                             "Blank=\r\n"
                             "Spaced=   13   \r\n"
                             "Wrap=4294967297\r\n"
                             "Octal=0o17\r\n"
                             "[telnet]\r\n"
                             "Second=only in the repeated section\r\n"
                             "IpAddress=10.9.9.9\r\n"
                             "[Broken\r\n"
                             "Lost=after a broken header\r\n";

// One text lookup and its expected result. bufferSize counts the terminating byte, as the Windows
// call does, so a result holds at most bufferSize - 1 characters, and a size of 0 or 1 gives an
// empty string.
struct TextCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    size_t bufferSize;
    const char* expected;
};

// Rows without a comment still fix a rule. Single and Quoted lose one matching pair of quotes,
// while HalfQuoted and Mismatched keep theirs because the pair does not match. OnlyQuotes gives an
// empty value, not the default. A leading ';' hides the whole line but '#' does not. "top", above
// every header, is found under no section name, not even the empty one.
const TextCase kTextCases[] = {
    {"Telnet", "IpAddress", "", 20, "192.168.1.1"}, // blanks trimmed, CR dropped
    {"TELNET", "ipaddress", "", 20, "192.168.1.1"}, // names case-blind
    {"Telnet", "LoginPattern", "", 80, "login:"},   // trailing blank of a value is dropped
    {"Telnet", "Quoted", "", 80, "  spaced  "},     // one pair of quotes removed, inside kept
    {"Telnet", "Single", "", 80, "x"},
    {"Telnet", "HalfQuoted", "", 80, "\"open"},
    {"Telnet", "Mismatched", "", 80, "\"a'"},
    {"Telnet", "OnlyQuotes", "dflt", 80, ""},
    {"Telnet", "Empty", "dflt", 80, ""}, // present but empty: not the default
    {"Telnet", "NoEquals", "dflt", 80, "dflt"},
    {"Telnet", "Missing", "dflt  ", 80, "dflt"}, // default loses trailing blanks
    {"Telnet", "Inline", "", 80, "value ; not a comment"},
    {"Telnet", "; Hidden", "dflt", 80, "dflt"},
    {"Telnet", "Hidden", "dflt", 80, "dflt"},
    {"Telnet", "#Hash", "", 80, "kept as a key"},
    {"Telnet", "Dup", "", 80, "first"}, // first key wins
    {"Telnet", "Equals", "", 80, "a=b"},
    {"Telnet", "Long", "", 19, "abcdefghijklmnopqr"}, // cut to bufferSize - 1
    {"Telnet", "Long", "", 1, ""},
    {"Telnet", "Long", "", 0, ""},
    {"Telnet", "Missing", "abcdef", 4, "abc"}, // default cut the same way
    {"Telnet", "Second", "dflt", 80, "dflt"},  // only the first matching section is read
    {"", "top", "dflt", 80, "dflt"},
    {"Numbers", "Dec", "", 80, "42"}, // header name trimmed, text after "]" ignored
    {"Broken", "Lost", "dflt", 80, "dflt"},
    {"Nowhere", "Dec", "dflt", 80, "dflt"},
};

// An integer lookup in the Numbers section with 7 as the default. Digits are read up to the first
// other character (55zz gives 55). A value with no digits gives 0, but an empty one gives the
// default. The 0x and 0o prefixes select base 16 and base 8 (0o17 gives 15). 4294967297, which is
// 2^32 + 1, wraps to 1.
struct IntCase {
    const char* key;
    int defaultValue;
    int expected;
};

const IntCase kIntCases[] = {
    {"Dec", 7, 42},     {"Neg", 7, -17},   {"Plus", 7, 5}, {"Hex", 7, 26},
    {"NegHex", 7, -16}, {"Junk", 7, 55},   {"Word", 7, 0}, {"Blank", 7, 7},
    {"Missing", 7, 7},  {"Spaced", 7, 13}, {"Wrap", 7, 1}, {"Octal", 7, 15},
};

// Members are built in declaration order, so dir must stay above path and windowsPath, which both
// use the folder it creates.
class ProfileTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    // Windows form of the path: the separator before the name is "\".
    std::string path = dir.Write("Dranel.ini", kProfile), windowsPath = dir.Path().string() + "\\Dranel.ini";
};

TEST_F(ProfileTest, TextValuesFollowTheWindowsRules) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The reader gets the backslash form of the path, so it must map that separator onto the
        // local file system itself.
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, c.bufferSize, windowsPath),
                  c.expected);
    }
}

TEST_F(ProfileTest, IntegerValuesFollowTheWindowsRules) {
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.key);
        // The section is asked for in lower case so that it must match the "[ Numbers ]" header
        // without regard to case.
        EXPECT_EQ(GetPrivateProfileInt("numbers", c.key, c.defaultValue, windowsPath), c.expected);
    }
}

TEST_F(ProfileTest, MissingFileOrFolderGivesDefaults) {
    const std::string missing = dir.Path().string() + "\\absent.ini";
    EXPECT_EQ(GetPrivateProfileString("Telnet", "IpAddress", "dflt", 20, missing), "dflt");
    EXPECT_EQ(GetPrivateProfileInt("Telnet", "Port", 23, missing), 23);
    // CanOpenProfile is false for a path that does not exist, and also for one that names an
    // existing folder.
    EXPECT_FALSE(CanOpenProfile(missing));
    EXPECT_FALSE(CanOpenProfile(dir.Path().string())); // a folder is no profile
    EXPECT_TRUE(CanOpenProfile(windowsPath));
}

TEST_F(ProfileTest, RelativeWindowsPathIsReadFromTheCurrentDirectory) {
    const auto previous = std::filesystem::current_path();
    // The current directory is shared by the whole process and is restored below; an EXPECT
    // failure does not leave the test, so the restore still runs.
    std::filesystem::current_path(dir.Path());
    EXPECT_EQ(GetPrivateProfileString("Telnet", "IpAddress", "", 20, ".\\Dranel.ini"), "192.168.1.1");
    std::filesystem::current_path(previous);
}

} // namespace
