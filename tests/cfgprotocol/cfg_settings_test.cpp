/*
 * Checks the settings readers against small files in a scratch directory. CheckRouterType sets
 * routerType, ReadTelnetSettings fills the connection and pattern fields, ReadFirmwareName returns
 * the firmware file, and IsTelnetTraceOn reads a switch under the registry root taken from the
 * environment.
 */
#include <gtest/gtest.h>

#include "cfgprotocol/cfg_settings.h"
#include "platform/trace_switch.h"
#include "test_support.h"

namespace {

class CfgSettingsTest : public ::testing::Test {
  protected:
    // dir.Write returns the written file's path, which each reader takes directly.
    std::string Ini(const std::string& content) { return dir.Write("Dranel.ini", content); }
    ScratchDir dir;
};

TEST_F(CfgSettingsTest, RouterTypeIsLookedUpIgnoringCase) {
    const struct {
        const char* line;
        CfgResult expected;
    } cases[] = {
        {"Name=Vund7710", CfgResult::Ok},
        {"Name=vUND7710", CfgResult::Ok},
        {"Name=Vund7711", CfgResult::InvalidRouterType},
        {"Name=Vund7710x", CfgResult::InvalidRouterType},
        {"Name=", CfgResult::InvalidRouterType},
        {"Other=Vund7710", CfgResult::InvalidRouterType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CfgSettings settings;
        EXPECT_EQ(CheckRouterType(Ini(std::string("[RouterType]\n") + c.line + "\n"), settings), c.expected);
        // routerType is 0 for the one accepted name and -1 otherwise, including an empty or absent
        // Name key.
        EXPECT_EQ(settings.routerType, c.expected == CfgResult::Ok ? 0 : -1);
    }
}

TEST_F(CfgSettingsTest, TelnetKeysAreReadWithTheirLimitsAndDefaults) {
    CfgSettings settings;
    // The section name matches regardless of case, and unquoted trailing blanks are dropped. Long
    // values are cut: 25 address characters keep 18, and 40 password characters keep 38.
    ReadTelnetSettings(Ini("[TELNET]\n"
                           "IpAddress=abcdefghijklmnopqrstuvwxy\n" // 25 characters
                           "LoginPattern=login: \n"
                           "PasswordPattern=Password:\n"
                           "Login=root\n"
                           "Password=0123456789012345678901234567890123456789\n"
                           "PromptPattern=\"# \"\n"
                           "CmdAcknoledge=OK\n"
                           "ExitKey=3\n"
                           "EnterKey=13\n"),
                       settings);
    EXPECT_EQ(settings.ipAddress, "abcdefghijklmnopqr"); // first 18
    EXPECT_EQ(settings.port, 23);
    EXPECT_EQ(settings.loginPattern, "login:");
    EXPECT_EQ(settings.passwordPattern, "Password:");
    EXPECT_EQ(settings.login, "root");
    EXPECT_EQ(settings.password, "01234567890123456789012345678901234567"); // first 38
    EXPECT_EQ(settings.promptPattern, "# ");
    EXPECT_EQ(settings.cmdAcknoledge, "OK");
    EXPECT_EQ(settings.exitKey, 3);
    EXPECT_EQ(settings.enterKey, 13);

    CfgSettings empty;
    // With no keys, the port still defaults to 23, while the enter key stays 0 and the prompt
    // stays empty.
    ReadTelnetSettings(Ini("[Telnet]\n"), empty);
    EXPECT_EQ(empty.port, 23);
    EXPECT_EQ(empty.enterKey, 0);
    EXPECT_TRUE(empty.promptPattern.empty());
}

TEST_F(CfgSettingsTest, FirmwareNameIsReadFromItsSection) {
    EXPECT_EQ(ReadFirmwareName(Ini("[Firmware]\nName=fw.bin\n")), "fw.bin");
    EXPECT_EQ(ReadFirmwareName(Ini("[Telnet]\nName=fw.bin\n")), "");
    // The same key in another section is ignored, and a 300-character name comes back as its first
    // 254 characters.
    EXPECT_EQ(ReadFirmwareName(Ini("[Firmware]\nName=" + std::string(300, 'n') + "\n")),
              std::string(254, 'n'));
}

TEST_F(CfgSettingsTest, TraceSwitchIsOnWhenItsDataBeginsWithOne) {
    ScopedEnv root("TAVRIN_REGISTRY_ROOT", dir.Path().string());
    EXPECT_FALSE(IsTelnetTraceOn()); // no value at all
    // Only the first byte counts: 1 followed by anything turns the switch on, while a leading
    // blank or any other first byte leaves it off.
    const struct {
        std::string data;
        bool on;
    } cases[] = {{"1", true},   {"10", true},  {std::string("1\0", 2), true}, {"0", false}, {"", false},
                 {" 1", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        dir.Write("Vorel/TelnetTrace", c.data);
        EXPECT_EQ(IsTelnetTraceOn(), c.on);
    }
}

} // namespace
