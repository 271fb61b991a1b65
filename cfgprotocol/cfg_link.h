#pragma once
#include <cstdint>
#include <span>

// What the telnet parser and the dialogue may do to their connection. The
// connection records every block in the trace before it sends it.
class CfgLink {
  public:
    virtual ~CfgLink() = default;
    // One telnet reply, in one send.
    virtual void SendTelnetCommand(std::span<const uint8_t> bytes) = 0;
    // One dialogue line, in one send; `traced` is what the trace shows of it
    // (the password masked).
    virtual void SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) = 0;
    // Ends the connection: the pending receive returns and the loop ends.
    virtual void Close() = 0;
};
