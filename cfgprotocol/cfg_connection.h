#pragma once
// One telnet connection to the gateway: connects, runs the receive watchdog,
// receives in blocks and hands every byte on, and sends what the parser and the
// dialogue ask for, tracing each block.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cfgprotocol/cfg_link.h"
#include "cfgprotocol/cfg_result.h"
#include "cfgprotocol/cfg_timeouts.h"
#include "cfgprotocol/receive_watchdog.h"
#include "cfgprotocol/trace_log.h"

class CfgConnection : public CfgLink {
  public:
    CfgConnection(const TraceLog& trace, const CfgTimeouts& timeouts);
    ~CfgConnection() override;
    CfgConnection(const CfgConnection&) = delete;
    CfgConnection& operator=(const CfgConnection&) = delete;

    // Ok once connected with its watchdog running; else ConnectFailed or WatchdogFailed.
    CfgResult Open(const std::string& address, int port);

    // Receives until the gateway closes, a receive fails, the dialogue closes
    // the connection or the watchdog ends it; every byte goes to `onByte`.
    void ReceiveLoop(const std::function<void(uint8_t)>& onByte);

    // Stops the watchdog and closes the socket; safe to call more than once.
    void End();

    void SendTelnetCommand(std::span<const uint8_t> bytes) override;
    void SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) override;
    void Close() override;

    static constexpr size_t kReceiveBufferSize = 512;

  private:
    void Send(std::span<const uint8_t> bytes);

    const TraceLog& m_trace;
    const CfgTimeouts m_timeouts;
    int m_socket = -1;
    std::unique_ptr<ReceiveWatchdog> m_watchdog;
};
