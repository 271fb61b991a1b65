// A gateway's byte stream, cut into receive blocks at arbitrary points, through
// the telnet option parser and the command dialogue, as the connection's
// receive loop hands it on. Settings come from the input too. Whatever the
// gateway sends, our replies stay well formed and our lines follow the
// dialogue's order; nothing is sent after the last block once we have closed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cfgprotocol/cfg_dialogue.h"
#include "cfgprotocol/cfg_link.h"
#include "cfgprotocol/telnet_option_parser.h"
#include "fuzz/fuzz_check.h"

namespace {

class CheckingLink : public CfgLink {
  public:
    void SendTelnetCommand(std::span<const uint8_t> bytes) override {
        FUZZ_CHECK(!closedBefore);
        const std::string reply(bytes.begin(), bytes.end());
        static const std::string kTerminalType("\xFF\xFA\x18\x00NVT\xFF\xF0", 9);
        const bool option = reply.size() == 3 && bytes[0] == 255 && bytes[1] >= 251 && bytes[1] <= 254;
        FUZZ_CHECK(option || reply == kTerminalType);
        ++commands;
    }
    void SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) override {
        FUZZ_CHECK(!closedBefore && closes == 0);
        lines.emplace_back(bytes.begin(), bytes.end());
        traced_.emplace_back(traced.begin(), traced.end());
    }
    void Close() override { ++closes; }

    std::vector<std::string> lines, traced_;
    size_t commands = 0;
    int closes = 0;
    bool closedBefore = false; // closed in an earlier block: the socket is gone
};

std::string Line(const std::string& text, const CfgSettings& settings) {
    return settings.enterKey != 0 ? text + static_cast<char>(settings.enterKey & 0xFF) : text;
}

// The lines a complete dialogue sends, in order.
std::vector<std::string> ExpectedLines(const CfgSettings& s, CfgMode mode, const std::vector<std::string>& commands) {
    std::vector<std::string> lines;
    if (!s.loginPattern.empty()) lines.push_back(Line(s.login, s));
    if (!s.passwordPattern.empty()) lines.push_back(Line(s.password, s));
    if (mode == CfgMode::VersionQuery) lines.push_back(Line("version", s));
    for (const std::string& c : mode == CfgMode::Load ? commands : std::vector<std::string>{})
        lines.push_back(Line(c, s));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CfgSettings settings;
    settings.loginPattern = in.ConsumeRandomLengthString(12);
    settings.passwordPattern = in.ConsumeRandomLengthString(12);
    settings.promptPattern = in.ConsumeRandomLengthString(12);
    settings.cmdAcknoledge = in.ConsumeRandomLengthString(12);
    settings.login = "admin";
    settings.password = "s3cret";
    settings.enterKey = in.ConsumeIntegral<uint16_t>();
    const CfgMode mode = in.ConsumeBool() ? CfgMode::VersionQuery : CfgMode::Load;
    const std::vector<std::string> commands = {"home", "load -u tftp://10.0.0.2/fw.bin"};

    CheckingLink link;
    TelnetOptionParser parser(link);
    CfgDialogue dialogue(settings, mode, commands, link);
    size_t streamBytes = 0;
    while (in.remaining_bytes() > 0 && link.closes == 0) {
        const size_t blockSize = in.ConsumeIntegralInRange<size_t>(1, 512);
        const std::string block = in.ConsumeBytesAsString(blockSize);
        streamBytes += block.size();
        for (const char c : block) {
            const auto b = static_cast<uint8_t>(c);
            if (!parser.Step(b)) dialogue.Step(b);
        }
    }
    link.closedBefore = link.closes != 0;

    // Every reply answers at least one received byte (three replies answer IAC WILL 21).
    FUZZ_CHECK(link.commands <= streamBytes);
    const std::vector<std::string> expected = ExpectedLines(settings, mode, commands);
    FUZZ_CHECK(link.lines.size() <= expected.size());
    for (size_t i = 0; i < link.lines.size(); ++i) {
        FUZZ_CHECK(link.lines[i] == expected[i]);
        FUZZ_CHECK(link.lines[i].size() <= 128);
        FUZZ_CHECK(link.traced_[i].size() == link.lines[i].size());
        FUZZ_CHECK(link.traced_[i].find("s3cret") == std::string::npos);
    }
    FUZZ_CHECK(link.closes <= 1);
    FUZZ_CHECK(dialogue.Finished() == (link.closes == 1));
    if (dialogue.Finished()) {
        FUZZ_CHECK(link.lines.size() == expected.size());
        const std::string& version = dialogue.Version();
        FUZZ_CHECK(version.size() < CfgDialogue::kAnswerLimit);
        FUZZ_CHECK(version.find_first_of("\r\n") == std::string::npos);
    }
    if (mode == CfgMode::Load) FUZZ_CHECK(dialogue.Version().empty());
    return 0;
}
