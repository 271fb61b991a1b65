#pragma once
// A gateway on 127.0.0.1 that misbehaves: it accepts one connection and runs
// whatever the test gives it on its own thread, with a flag that tells it to
// stop. It records whether Tavrin hung up on it before it gave up itself.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

class HostileGateway {
  public:
    // `play` gets the connected socket; it should return when `stop` is set.
    using Play = std::function<void(int fd, const std::atomic<bool>& stop)>;
    explicit HostileGateway(Play play);
    ~HostileGateway();
    HostileGateway(const HostileGateway&) = delete;
    HostileGateway& operator=(const HostileGateway&) = delete;

    int Port() const { return m_port; }

  private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Writes all of `bytes`, or stops early when the peer has gone, `stop` is set or
// `deadline` has passed. False when the peer has gone.
bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop,
             std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
