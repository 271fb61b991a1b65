#pragma once
// The command channel to the gateway's telnet shell. One object serves one
// procedure: it reads the trace switch when it is made and the configuration
// file when its procedure starts.
#include <cstdint>
#include <string>
#include <vector>

#include "cfgprotocol/cfg_result.h"
#include "cfgprotocol/cfg_settings.h"
#include "cfgprotocol/cfg_timeouts.h"
#include "cfgprotocol/trace_log.h"

enum class CfgMode : int32_t;

class CfgProtocol {
  public:
    explicit CfgProtocol(CfgTimeouts timeouts = {});

    // Logs in, sends "version" and returns in `version` what follows the first
    // "_" of the answer (emptied first, set only on Ok).
    CfgResult QueryVersion(const std::string& boxAddress, const std::string& configPath,
                           std::string& version);

    // Logs in, sends "home" and then the command that makes the gateway fetch
    // the configured firmware from `serverAddress` over TFTP. A command that would
    // not fit its 80-byte line is refused with InvalidRouterType (the file's
    // firmware name is unusable) before any connection is made.
    CfgResult SendLoad(const std::string& boxAddress, const std::string& serverAddress,
                       const std::string& configPath);

    const CfgSettings& Settings() const { return m_settings; }
    const TraceLog& Trace() const { return m_trace; }

    // The load command holds at most this many characters.
    static constexpr size_t kCommandLimit = 79;

  private:
    CfgResult ReadSettings(const std::string& boxAddress, const std::string& configPath);
    CfgResult RunConnection(CfgMode mode, const std::vector<std::string>& commands, std::string& answer);

    const CfgTimeouts m_timeouts;
    const TraceLog m_trace;
    CfgSettings m_settings;
};
