/*
 * Decodes a telnet byte stream on the server side. Step runs a small state machine that passes
 * data bytes back, turns IAC IAC into one data byte 255, hands each WILL/WONT/DO/DONT and its
 * option to OnVerb, and gathers subnegotiations into m_sub. For each option code, m_us and m_him
 * record whether that side's option is off, on, or requested by us and awaiting an answer. Opening
 * marks its own requests WantYes so that the client's reply is taken as an answer and not answered
 * again. Policy comes from kPolicies, and any code missing there is refused.
 */
#include "tools/gateway-sim/telnet_server_codec.h"

namespace {

// What the gateway is willing to do on its side, and to have the client do.
struct OptionPolicy {
    uint8_t code;
    bool offer;
    bool ask;
};

constexpr OptionPolicy kPolicies[] = {
    {TelnetServerCodec::kEcho, true, false},
    {TelnetServerCodec::kSga, true, false},
    {TelnetServerCodec::kTerminalType, false, true},
};

// Codes absent from kPolicies get both offer and ask false, so OnDo answers them with WONT and
// OnWill with DONT.
OptionPolicy PolicyOf(uint8_t code) {
    for (const OptionPolicy& p : kPolicies) {
        if (p.code == code) return p;
    }
    return {code, false, false};
}

void Send(std::string& out, uint8_t verb, uint8_t option) {
    out += static_cast<char>(TelnetServerCodec::kIac);
    out += static_cast<char>(verb);
    out += static_cast<char>(option);
}

constexpr size_t kMaxSub = 64; // a terminal name is short; the rest is dropped
constexpr uint8_t kIs = 0, kSend = 1;

} // namespace

TelnetServerCodec::TelnetServerCodec() {
    m_us.fill(Side::No);
    m_him.fill(Side::No);
}

std::string TelnetServerCodec::Opening() {
    std::string out;
    for (const OptionPolicy& p : kPolicies) {
        if (p.ask) {
            m_him[p.code] = Side::WantYes;
            Send(out, kDo, p.code);
        }
    }
    for (const OptionPolicy& p : kPolicies) {
        if (p.offer) {
            m_us[p.code] = Side::WantYes;
            Send(out, kWill, p.code);
        }
    }
    return out;
}

std::optional<uint8_t> TelnetServerCodec::Step(uint8_t b, std::string& out) {
    switch (m_state) {
    case State::Data:
        if (b != kIac) return b;
        m_state = State::Iac;
        return std::nullopt;
    case State::Iac:
        m_state = State::Data;
        if (b == kIac) return b;
        if (b == kSb) {
            m_sub.clear();
            m_state = State::Sub;
        } else if (b >= kWill) {
            m_verb = b;
            m_state = State::Option;
        }
        return std::nullopt; // other commands (NOP, AYT, GA, a stray SE...) carry nothing for us
    case State::Option:
        m_state = State::Data;
        OnVerb(m_verb, b, out);
        return std::nullopt;
    case State::Sub:
        if (b == kIac) {
            m_state = State::SubIac;
        } else if (m_sub.size() < kMaxSub) {
            m_sub += static_cast<char>(b);
        }
        return std::nullopt;
    case State::SubIac:
        if (b == kIac) {
            if (m_sub.size() < kMaxSub) m_sub += static_cast<char>(b);
            m_state = State::Sub;
            return std::nullopt;
        }
        // IAC followed by anything other than IAC or SE leaves the subnegotiation and discards
        // what was gathered.
        m_state = State::Data;
        if (b == kSe) OnSubnegotiation();
        return std::nullopt;
    }
    return std::nullopt;
}

void TelnetServerCodec::OnVerb(uint8_t verb, uint8_t option, std::string& out) {
    switch (verb) {
    case kDo: OnDo(option, out); break;
    case kDont: OnDont(option, out); break;
    case kWill: OnWill(option, out); break;
    // Only WONT can reach default, since Step passes just bytes 251 to 254 here as verbs.
    default: OnWont(option, out); break;
    }
}

void TelnetServerCodec::OnDo(uint8_t option, std::string& out) {
    if (!PolicyOf(option).offer) {
        Send(out, kWont, option);
    } else if (m_us[option] == Side::No) {
        m_us[option] = Side::Yes;
        Send(out, kWill, option);
    } else {
        m_us[option] = Side::Yes; // the answer to our own offer: nothing to send
    }
}

void TelnetServerCodec::OnDont(uint8_t option, std::string& out) {
    // WONT only confirms an option that was on; a refused offer that was still WantYes goes to No
    // silently.
    if (m_us[option] == Side::Yes) Send(out, kWont, option);
    m_us[option] = Side::No; // a refusal of our offer needs no answer
}

void TelnetServerCodec::OnWill(uint8_t option, std::string& out) {
    if (!PolicyOf(option).ask) {
        Send(out, kDont, option);
        return;
    }
    // A WILL with the option off is a new offer and gets DO, while one already on is a repeat and
    // gets nothing. One that arrives while our DO is pending is the reply. In the first and last
    // cases the option becomes Yes, and for the terminal type IAC SB 24 SEND IAC SE then asks for
    // the name.
    if (m_him[option] == Side::No) Send(out, kDo, option);
    if (m_him[option] == Side::Yes) return;
    m_him[option] = Side::Yes;
    if (option == kTerminalType) {
        out += static_cast<char>(kIac);
        out += static_cast<char>(kSb);
        out += static_cast<char>(kTerminalType);
        out += static_cast<char>(kSend);
        out += static_cast<char>(kIac);
        out += static_cast<char>(kSe);
    }
}

void TelnetServerCodec::OnWont(uint8_t option, std::string& out) {
    if (m_him[option] == Side::Yes) Send(out, kDont, option);
    m_him[option] = Side::No;
}

void TelnetServerCodec::OnSubnegotiation() {
    // m_sub holds the option code, then IS, then the name: bytes 24, 0, 'v', 't', '1', '0', '0'
    // give "vt100". Other subnegotiations, including one shorter than 2 bytes, are ignored.
    if (m_sub.size() < 2 || static_cast<uint8_t>(m_sub[0]) != kTerminalType ||
        static_cast<uint8_t>(m_sub[1]) != kIs) {
        return;
    }
    m_terminalTypeKnown = true;
    m_newTerminalType = m_sub.substr(2);
}

bool TelnetServerCodec::Settled() const {
    for (const OptionPolicy& p : kPolicies) {
        if ((p.offer && m_us[p.code] == Side::WantYes) || (p.ask && m_him[p.code] == Side::WantYes)) {
            return false;
        }
    }
    // If the client agreed to give the terminal type, Settled also waits for its IS reply; a
    // client that refused it is settled without one.
    return m_him[kTerminalType] != Side::Yes || m_terminalTypeKnown;
}

std::optional<std::string> TelnetServerCodec::TakeTerminalType() {
    std::optional<std::string> name;
    // Swapping leaves m_newTerminalType empty, so each name is returned only once, while
    // m_terminalTypeKnown stays set.
    name.swap(m_newTerminalType);
    return name;
}
