#pragma once
// Runs the gateway-sim executable for a test and reads its report lines.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess(); // stops the simulator if it still runs

    bool Started() const { return m_pid > 0; }
    // The next report line, or nothing when none comes in time (or output ended).
    std::optional<std::string> NextLine(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Reads lines until one starts with prefix; returns it, or nothing.
    std::optional<std::string> WaitFor(const std::string& prefix,
                                       std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Every line read so far.
    const std::vector<std::string>& Lines() const { return m_lines; }
    uint16_t TelnetPort() const { return m_port; }

    void Terminate();
    // Exit status once the process has ended; -1 if it did not in time.
    int WaitExit(std::chrono::milliseconds wait = std::chrono::seconds(10));

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    uint16_t m_port = 0;
    std::optional<int> m_status;
};

std::string SimExecutable();
