/*
 * Reads the configuration file into a CfgSettings record. The router type is matched against the
 * known names, the "Telnet" keys are read through a table of member pointers, and the firmware
 * name is read on its own.
 */
#include "cfgprotocol/cfg_settings.h"

#include <algorithm>

#include "platform/profile.h"

namespace {

constexpr const char* kTelnet = "Telnet";

// One "Telnet" key: either a text with the size the reader is given (one less
// than the record's buffer, so the longest value kept is two less) or an
// integer with its default.
struct TelnetKey {
    const char* name;
    std::string CfgSettings::*text;
    // For IpAddress, the read size 19 keeps at most 18 characters.
    size_t readSize;
    int32_t CfgSettings::*number;
    int defaultValue;
};

// In the order the keys are read.
const std::array<TelnetKey, 10> kTelnetKeys = {{
    {"IpAddress", &CfgSettings::ipAddress, 19, nullptr, 0},
    {"Port", nullptr, 0, &CfgSettings::port, 23},
    {"LoginPattern", &CfgSettings::loginPattern, 79, nullptr, 0},
    {"PasswordPattern", &CfgSettings::passwordPattern, 39, nullptr, 0},
    {"Login", &CfgSettings::login, 39, nullptr, 0},
    {"Password", &CfgSettings::password, 39, nullptr, 0},
    {"PromptPattern", &CfgSettings::promptPattern, 39, nullptr, 0},
    {"CmdAcknoledge", &CfgSettings::cmdAcknoledge, 39, nullptr, 0},
    {"ExitKey", nullptr, 0, &CfgSettings::exitKey, 0},
    {"EnterKey", nullptr, 0, &CfgSettings::enterKey, 0},
}};

// Only ASCII letters are folded, and texts of different lengths never compare equal.
bool SameAsciiCaseBlind(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

CfgResult CheckRouterType(const std::string& configPath, CfgSettings& settings) {
    const std::string name =
        GetPrivateProfileString("RouterType", "Name", "", kRouterTypeBufferSize - 1, configPath);
    // The loop stops at the empty entry before comparing with it, so an empty or missing name
    // gives InvalidRouterType.
    for (int32_t index = 0; *routerTypeNames[static_cast<size_t>(index)] != '\0'; ++index) {
        if (SameAsciiCaseBlind(name, routerTypeNames[static_cast<size_t>(index)])) {
            settings.routerType = index;
            return CfgResult::Ok;
        }
    }
    return CfgResult::InvalidRouterType;
}

void ReadTelnetSettings(const std::string& configPath, CfgSettings& settings) {
    // Each entry sets exactly one of text or number, and every key is written. Values from an
    // earlier read never survive: a missing Port becomes 23 again and a missing text key becomes
    // empty.
    for (const TelnetKey& key : kTelnetKeys) {
        if (key.text != nullptr)
            settings.*key.text = GetPrivateProfileString(kTelnet, key.name, "", key.readSize, configPath);
        else
            settings.*key.number = GetPrivateProfileInt(kTelnet, key.name, key.defaultValue, configPath);
    }
}

std::string ReadFirmwareName(const std::string& configPath) {
    return GetPrivateProfileString("Firmware", "Name", "", kFirmwareNameBufferSize - 1, configPath);
}
