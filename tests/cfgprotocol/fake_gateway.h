#pragma once
// A scripted gateway on 127.0.0.1: accepts one connection, plays its script
// (send bytes, wait for bytes, pause, hang up) and records all it receives.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeGateway {
  public:
    struct Step {
        enum class Kind { Send, Await, Pause, HangUp } kind;
        std::string bytes;
        int milliseconds = 0;
    };
    static Step Send(std::string bytes) { return {Step::Kind::Send, std::move(bytes), 0}; }
    // Waits until `bytes` has arrived after what earlier awaits matched.
    static Step Await(std::string bytes) { return {Step::Kind::Await, std::move(bytes), 0}; }
    static Step Pause(int milliseconds) { return {Step::Kind::Pause, {}, milliseconds}; }
    static Step HangUp() { return {Step::Kind::HangUp, {}, 0}; }

    explicit FakeGateway(std::vector<Step> script);
    ~FakeGateway();

    int Port() const { return m_port; }
    // Waits for the script to end and the client to hang up; returns all received bytes.
    std::string Finish();
    // Await steps that ran out of time, for the test to report.
    std::vector<std::string> Failures() const;

  private:
    void Run();
    bool AwaitBytes(int fd, const std::string& wanted, size_t& searchFrom);
    bool ReceiveSome(int fd, int timeoutMs);

    std::vector<Step> m_script;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_received;
    std::vector<std::string> m_failures;
};
