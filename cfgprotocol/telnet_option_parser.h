#pragma once
// Strips telnet commands out of the gateway's stream and answers its option
// negotiation. It reads one byte at a time and keeps its state between calls,
// so a command split anywhere across received blocks reads the same.
#include <array>
#include <cstdint>

#include "cfgprotocol/cfg_link.h"

class TelnetOptionParser {
  public:
    explicit TelnetOptionParser(CfgLink& link) : m_link(link) {}

    // Returns whether the telnet layer took the byte; a byte it did not take is
    // data for the dialogue. Replies are sent from here, one send each.
    bool Step(uint8_t b);

  private:
    using VerbHandler = void (TelnetOptionParser::*)(uint8_t verb, uint8_t option);
    using SubnegotiationHandler = void (TelnetOptionParser::*)(uint8_t subByte);

    struct TelnetOptionEntry {
        int32_t code; // 256 ends the table and serves every other option
        VerbHandler onVerb;
        SubnegotiationHandler onSubnegotiation; // nullptr: none
    };
    static const std::array<TelnetOptionEntry, 4> kOptionTable;

    enum State : uint8_t { kData = 0, kAfterIac = 1, kOptionExpected = 2, kSubnegotiationByte = 3 };

    bool StepAfterIac(uint8_t b);
    void StepOption(uint8_t option);
    static const TelnetOptionEntry& FindOption(uint8_t option);

    void OnEcho(uint8_t verb, uint8_t option);
    void OnOption21(uint8_t verb, uint8_t option);
    void OnTerminalType(uint8_t verb, uint8_t option);
    void OnOtherOption(uint8_t verb, uint8_t option);
    void OnTerminalTypeSubnegotiation(uint8_t subByte);

    void Reply(uint8_t verb, uint8_t option);

    CfgLink& m_link;
    uint8_t m_offerFlag = 0;   // gateway has offered option 21
    uint8_t m_requestFlag = 0; // gateway has asked for option 21
    uint8_t m_state = kData;
    uint8_t m_verb = 250;
    uint8_t m_subByte = 0;
    SubnegotiationHandler m_pendingSubnegotiation = nullptr;
    uint8_t m_echoFlag = 0; // the gateway echoes
};
