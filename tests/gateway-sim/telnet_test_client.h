#pragma once
// A scripted telnet client for the simulator's tests. It answers the options as
// the program does (WILL TERMINAL-TYPE, DO ECHO, DONT SGA, terminal type "NVT"),
// keeps the raw bytes it got, and hands the data text to the test.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class TelnetTestClient {
public:
    explicit TelnetTestClient(uint16_t port);
    ~TelnetTestClient();

    bool Connected() const { return m_fd >= 0; }
    void Send(const std::string& bytes);
    // Data text up to and including pattern, taken from what has arrived; nothing
    // if the pattern does not come in time.
    std::optional<std::string> ReadUntil(const std::string& pattern,
                                         std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Whether the server closes the connection within the wait.
    bool ClosedByServer(std::chrono::milliseconds wait = std::chrono::seconds(5));
    const std::string& Raw() const { return m_raw; }

private:
    bool Pump(std::chrono::milliseconds wait); // false when the connection has ended
    void Take(uint8_t b);

    int m_fd = -1;
    std::string m_raw;
    std::string m_text;
    enum class State { Data, Iac, Option, Sub, SubIac } m_state = State::Data;
    uint8_t m_verb = 0;
    std::string m_sub;
};
