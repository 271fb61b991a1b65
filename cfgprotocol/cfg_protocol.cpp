/*
 * Runs one procedure per call. It reads the settings from the configuration file and opens a
 * connection to the configured address. Each received byte is offered first to the telnet parser
 * and, if the parser does not take it, to the dialogue. The result is Ok only when the dialogue
 * finished before the receive loop ended.
 */
#include "cfgprotocol/cfg_protocol.h"

#include <vector>

#include "cfgprotocol/cfg_connection.h"
#include "cfgprotocol/cfg_dialogue.h"
#include "cfgprotocol/telnet_option_parser.h"
#include "platform/profile.h"
#include "platform/trace_switch.h"

CfgProtocol::CfgProtocol(CfgTimeouts timeouts) : m_timeouts(timeouts), m_trace(IsTelnetTraceOn()) {}

CfgResult CfgProtocol::ReadSettings(const std::string& boxAddress, const std::string& configPath) {
    // The checks run in this order, so an unreadable file gives IniMissing before the router type
    // is looked at. A non-empty box address overrides the file's IpAddress.
    if (!CanOpenProfile(configPath)) return CfgResult::IniMissing;
    if (CheckRouterType(configPath, m_settings) != CfgResult::Ok) return CfgResult::InvalidRouterType;
    ReadTelnetSettings(configPath, m_settings);
    if (!boxAddress.empty()) m_settings.ipAddress = boxAddress;
    return CfgResult::Ok;
}

CfgResult CfgProtocol::QueryVersion(const std::string& boxAddress, const std::string& configPath,
                                    std::string& version) {
    version.clear();
    if (const CfgResult read = ReadSettings(boxAddress, configPath); read != CfgResult::Ok) return read;
    std::string answer;
    const CfgResult result = RunConnection(CfgMode::VersionQuery, {}, answer);
    if (result == CfgResult::Ok) version = answer;
    return result;
}

CfgResult CfgProtocol::SendLoad(const std::string& boxAddress, const std::string& serverAddress,
                                const std::string& configPath) {
    if (const CfgResult read = ReadSettings(boxAddress, configPath); read != CfgResult::Ok) return read;
    const std::string load = "load -u tftp://" + serverAddress + "/" + ReadFirmwareName(configPath);
    // A cut command would make the gateway fetch a file of another name.
    if (load.size() > kCommandLimit) return CfgResult::InvalidRouterType;
    std::string unused;
    return RunConnection(CfgMode::Load, {"home", load}, unused);
}

CfgResult CfgProtocol::RunConnection(CfgMode mode, const std::vector<std::string>& commands,
                                     std::string& answer) {
    CfgConnection connection(m_trace, m_timeouts);
    if (const CfgResult opened = connection.Open(m_settings.ipAddress, m_settings.port);
        opened != CfgResult::Ok)
        return opened;
    TelnetOptionParser parser(connection);
    CfgDialogue dialogue(m_settings, mode, commands, connection);
    connection.ReceiveLoop([&](uint8_t b) {
        if (!parser.Step(b)) dialogue.Step(b);
    });
    connection.End();
    // The loop also ends when the connection does, for instance after the allowed silence. A
    // dialogue that never reached Finish then gives DialogueIncomplete, and a finished load
    // returns an empty Version.
    if (!dialogue.Finished()) return CfgResult::DialogueIncomplete;
    answer = dialogue.Version();
    return CfgResult::Ok;
}
