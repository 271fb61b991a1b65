/*
 * Runs a byte-at-a-time state machine over the incoming stream. Data bytes are returned as not
 * taken, and IAC opens a command. A verb is followed by an option byte that is looked up in a
 * table of per-option handlers. A subnegotiation keeps its first byte until IAC SE runs the
 * handler stored for it. Handlers reply through the link, and the echo and option-21 flags stop a
 * request from being answered twice.
 */
#include "cfgprotocol/telnet_option_parser.h"

#include <string_view>

namespace {

constexpr uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr uint8_t kOptionEcho = 1, kOptionSuppressGoAhead = 3, kOptionTerminalType = 24;
constexpr uint8_t kTerminalTypeSend = 1, kTerminalTypeIs = 0;

// The terminal names offered when asked; each request gets the first.
constexpr std::string_view kTerminalTypes[] = {"NVT"};

// How a verb is answered when the option is accepted or refused.
struct ReplyMapping {
    uint8_t onDo, onDont, onWill, onOther;
};
// Agreeing answers DO with WILL, DONT with WONT, WILL with DO and anything else (WONT) with DONT.
// Refusing answers DO with WONT and WILL with DONT.
constexpr ReplyMapping kAgreeing{WILL, WONT, DO, DONT};
constexpr ReplyMapping kRefusing{WONT, WILL, DONT, DO};

uint8_t Answer(const ReplyMapping& mapping, uint8_t verb) {
    if (verb == DO) return mapping.onDo;
    if (verb == DONT) return mapping.onDont;
    if (verb == WILL) return mapping.onWill;
    return mapping.onOther;
}

} // namespace

const std::array<TelnetOptionParser::TelnetOptionEntry, 4> TelnetOptionParser::kOptionTable = {{
    {kOptionEcho, &TelnetOptionParser::OnEcho, nullptr},
    {21, &TelnetOptionParser::OnOption21, nullptr},
    {kOptionTerminalType, &TelnetOptionParser::OnTerminalType,
     &TelnetOptionParser::OnTerminalTypeSubnegotiation},
    {256, &TelnetOptionParser::OnOtherOption, nullptr},
}};

bool TelnetOptionParser::Step(uint8_t b) {
    switch (m_state) {
    case kData:
        if (b != IAC) return false;
        m_state = kAfterIac;
        return true;
    case kAfterIac:
        // The state returns to data before the command byte is handled, so StepAfterIac only sets
        // it when an option byte follows.
        m_state = kData;
        return StepAfterIac(b);
    case kOptionExpected:
        StepOption(b);
        return true;
    default: // kSubnegotiationByte: only the first byte after the option is kept
        m_subByte = b;
        m_state = kData;
        return true;
    }
}

bool TelnetOptionParser::StepAfterIac(uint8_t b) {
    if (b == IAC) return false; // a doubled IAC is the data byte 255
    if (b == SE) {
        // Only the handler stored at IAC SB runs, and it is cleared afterwards, so a lone IAC SE
        // runs nothing. For IAC SB 24 1 IAC SE the kept byte is 1, the terminal-type request.
        if (m_pendingSubnegotiation != nullptr) (this->*m_pendingSubnegotiation)(m_subByte);
        m_pendingSubnegotiation = nullptr;
    } else if (b >= SB) {
        m_verb = b;
        m_state = kOptionExpected;
    }
    // 241..249 are commands we have no use for; below 240 is no command: both are dropped.
    return true;
}

const TelnetOptionParser::TelnetOptionEntry& TelnetOptionParser::FindOption(uint8_t option) {
    // The 256 entry is last and matches any option no earlier entry has, so every option code
    // finds a handler.
    for (const TelnetOptionEntry& entry : kOptionTable)
        if (entry.code == option || entry.code == 256) return entry;
    return kOptionTable.back();
}

void TelnetOptionParser::StepOption(uint8_t option) {
    const TelnetOptionEntry& entry = FindOption(option);
    if (m_verb == SB) {
        // A subnegotiation runs nothing yet. Options without a subnegotiation handler store
        // nullptr, so their IAC SE is dropped.
        m_pendingSubnegotiation = entry.onSubnegotiation;
        m_state = kSubnegotiationByte;
        return;
    }
    (this->*entry.onVerb)(m_verb, option);
    m_state = kData;
}

void TelnetOptionParser::Reply(uint8_t verb, uint8_t option) {
    const uint8_t reply[3] = {IAC, verb, option};
    m_link.SendTelnetCommand(reply);
}

void TelnetOptionParser::OnEcho(uint8_t verb, uint8_t option) {
    if (verb == WILL || verb == WONT) {
        // Answer only a change, so that the gateway's echo state and ours never loop.
        const uint8_t wanted = verb == WILL ? 1 : 0;
        // A repeated WILL while the flag is 1, or a WONT while it is 0, gets no reply. A WILL from
        // 0 sends IAC DO 1 and sets the flag.
        if (m_echoFlag == wanted) return;
        Reply(Answer(kAgreeing, verb), option);
        m_echoFlag = wanted;
        return;
    }
    Reply(WONT, option); // we never echo
}

void TelnetOptionParser::OnOption21(uint8_t verb, uint8_t /*option*/) {
    // The replies concern options 3 and 1, not 21. An offer or request is answered only while its
    // flag is 0, and a withdrawal only while the flag is set.
    if (verb == WILL && !m_offerFlag) {
        Reply(DO, kOptionSuppressGoAhead);
        Reply(WILL, kOptionSuppressGoAhead);
        Reply(DONT, kOptionEcho);
        m_offerFlag = 1;
    } else if (verb == WONT && m_offerFlag) {
        Reply(DONT, kOptionSuppressGoAhead);
        Reply(WONT, kOptionSuppressGoAhead);
    } else if (verb == DO && !m_requestFlag) {
        Reply(DO, kOptionSuppressGoAhead);
        m_requestFlag = 1;
    } else if (verb == DONT && m_requestFlag) {
        Reply(DONT, kOptionSuppressGoAhead);
    }
}

void TelnetOptionParser::OnTerminalType(uint8_t verb, uint8_t option) {
    if (verb == WILL)
        Reply(Answer(kRefusing, verb), option); // we ask for no terminal type
    else if (verb == DO)
        Reply(Answer(kAgreeing, verb), option); // but tell ours
}

void TelnetOptionParser::OnOtherOption(uint8_t verb, uint8_t option) {
    if (verb == WILL || verb == DO) Reply(Answer(kRefusing, verb), option);
}

void TelnetOptionParser::OnTerminalTypeSubnegotiation(uint8_t subByte) {
    if (subByte != kTerminalTypeSend) return;
    uint8_t reply[16];
    static_assert(kTerminalTypes[0].size() + 6 <= sizeof reply, "terminal name must fit its reply");
    // The reply is IAC SB 24 0, the name, then IAC SE. For "NVT" that is 4 + 3 + 2 = 9 bytes,
    // within the 16 the assertion checks.
    size_t length = 0;
    for (const uint8_t b : {IAC, SB, kOptionTerminalType, kTerminalTypeIs})
        reply[length++] = b;
    for (const char c : kTerminalTypes[0])
        reply[length++] = static_cast<uint8_t>(c);
    reply[length++] = IAC;
    reply[length++] = SE;
    m_link.SendTelnetCommand(std::span<const uint8_t>(reply, length));
}
