#pragma once
// The server side of telnet option negotiation, one byte at a time, with its
// state kept here so that a command split anywhere in the stream changes nothing.
// The simulated gateway offers to echo and to suppress go-ahead and asks for the
// terminal type, as an embedded telnetd does; everything else is refused.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TelnetServerCodec {
public:
    TelnetServerCodec();

    // The negotiation the server opens the session with.
    std::string Opening();
    // Takes one received byte. Returns it when it is data; answers to the
    // client's commands are appended to out.
    std::optional<uint8_t> Step(uint8_t b, std::string& out);

    bool Echoing() const { return m_us[kEcho] == Side::Yes; }
    // Every option of the opening has been answered and the terminal type,
    // when the client agreed to give it, has arrived.
    bool Settled() const;
    // The terminal type, once, when it has just arrived.
    std::optional<std::string> TakeTerminalType();

    static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                             kSe = 240;
    static constexpr uint8_t kEcho = 1, kSga = 3, kTerminalType = 24;

private:
    enum class Side : uint8_t { No, Yes, WantYes };
    enum class State : uint8_t { Data, Iac, Option, Sub, SubIac };

    void OnVerb(uint8_t verb, uint8_t option, std::string& out);
    void OnDo(uint8_t option, std::string& out);
    void OnDont(uint8_t option, std::string& out);
    void OnWill(uint8_t option, std::string& out);
    void OnWont(uint8_t option, std::string& out);
    void OnSubnegotiation();

    State m_state = State::Data;
    uint8_t m_verb = 0;
    std::string m_sub; // option code then parameters of the subnegotiation being read
    std::array<Side, 256> m_us{};  // options on our side
    std::array<Side, 256> m_him{}; // options on the client's side
    bool m_terminalTypeKnown = false;
    std::optional<std::string> m_newTerminalType;
};
