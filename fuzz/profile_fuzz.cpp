// Any file as the configuration file: every key the program reads comes back
// within its buffer and on one line, the router-type check accepts only the
// known type, and the same file with Windows line ends reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "cfgprotocol/cfg_settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/profile.h"

namespace {

struct Key {
    const char* section;
    const char* key;
    size_t bufferSize;
};
// The keys the program reads, with the buffers it reads them into.
constexpr Key kKeys[] = {
    {"RouterType", "Name", 255},   {"Telnet", "IpAddress", 19},        {"Telnet", "LoginPattern", 79},
    {"Telnet", "PasswordPattern", 39}, {"Telnet", "Login", 39},        {"Telnet", "Password", 39},
    {"Telnet", "PromptPattern", 39}, {"Telnet", "CmdAcknoledge", 39},  {"Firmware", "Name", 255},
    {"MISC", "TavrinV1", 255},     {"MISC", "TavrinV1_directory", 255},
};
constexpr const char* kIntKeys[] = {"Port", "ExitKey", "EnterKey"};

std::string g_path;

void WriteProfile(const std::string& text) {
    FILE* file = std::fopen(g_path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    std::fclose(file);
}

struct Reading {
    std::vector<std::string> texts;
    std::vector<int> numbers;
    CfgResult routerType;
    bool operator==(const Reading&) const = default;
};

Reading ReadAll() {
    Reading r;
    for (const Key& k : kKeys) {
        const std::string value = GetPrivateProfileString(k.section, k.key, "dflt", k.bufferSize, g_path);
        FUZZ_CHECK(value.size() < k.bufferSize);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
        r.texts.push_back(value);
    }
    for (const char* key : kIntKeys)
        r.numbers.push_back(GetPrivateProfileInt("Telnet", key, 23, g_path));
    CfgSettings settings;
    r.routerType = CheckRouterType(g_path, settings);
    FUZZ_CHECK(r.routerType == CfgResult::Ok ? settings.routerType == 0 : settings.routerType == -1);
    return r;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is such a folder: the reader opens the file for every key.
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(folder) + "/tavrin-profile-fuzz-XXXXXX";
    const int fd = mkstemp(name.data());
    FUZZ_CHECK(fd >= 0);
    close(fd);
    g_path = name;
    std::atexit([] { unlink(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WriteProfile(text);
    const Reading plain = ReadAll();
    if (plain.routerType == CfgResult::Ok) {
        const std::string name = GetPrivateProfileString("RouterType", "Name", "", 255, g_path);
        FUZZ_CHECK(name.size() == 8);
    }
    WriteProfile(WithCrLf(text));
    FUZZ_CHECK(ReadAll() == plain);
    return 0;
}
