#pragma once
// One telnet session of the simulated gateway: option negotiation, login,
// password, then the shell's commands. It works on bytes in and bytes out only;
// the server moves them over the socket.
#include "tools/gateway-sim/line_assembler.h"
#include "tools/gateway-sim/load_command.h"
#include "tools/gateway-sim/report.h"
#include "tools/gateway-sim/sim_options.h"
#include "tools/gateway-sim/telnet_server_codec.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ShellSession {
public:
    using Clock = std::chrono::steady_clock;
    // Starts a load; returns "" when it has started, else the reason it has not.
    using LoadStarter = std::function<std::string(const LoadTarget&)>;

    ShellSession(const SimOptions& options, Report& report, LoadStarter startLoad);

    // Bytes the gateway opens the session with.
    std::string Open(Clock::time_point now);
    void Receive(const uint8_t* data, size_t size);
    // Moves on from the negotiation once its wait is over.
    void Tick(Clock::time_point now);
    // A console message (end of a load) while the session is at the shell.
    void Notify(const std::string& message);

    std::optional<Clock::time_point> Deadline() const;
    std::string TakeOutput();
    bool Closing() const { return m_state == State::Closing; }

    static constexpr int kLoginAttempts = 3;

private:
    enum class State { Negotiating, Login, Password, Shell, Closing };

    void OnData(uint8_t b);
    void OnLine(const std::string& line, bool overflow);
    void StartLogin();
    void OnUser(const std::string& user);
    void CheckCredentials(const std::string& password);
    void OnCommand(const std::string& line);
    void Version(const std::string& line);
    void Home(const std::string& line);
    void Load(const std::string& line);
    void Exit(const std::string& line);
    void Print(const std::string& line);
    void ShowPrompt();

    const SimOptions& m_options;
    Report& m_report;
    LoadStarter m_startLoad;
    TelnetServerCodec m_codec;
    LineAssembler m_lines;
    State m_state = State::Negotiating;
    Clock::time_point m_negotiationEnd{};
    std::string m_user;
    int m_failures = 0;
    std::string m_out;
};
