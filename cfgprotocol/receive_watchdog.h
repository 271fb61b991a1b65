#pragma once
// Ends a telnet connection that stays silent: while a receive waits, a thread
// counts the allowed silence down and, at zero, shuts the socket down so that
// the blocked receive returns. The receiving thread alone closes the socket,
// after telling the watchdog, so a descriptor number is never shut down after
// it has been reused.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class ReceiveWatchdog {
  public:
    ReceiveWatchdog(int socket, std::chrono::milliseconds step);
    ~ReceiveWatchdog();
    ReceiveWatchdog(const ReceiveWatchdog&) = delete;
    ReceiveWatchdog& operator=(const ReceiveWatchdog&) = delete;

    // Starts the thread; false when it cannot be started.
    bool Start();

    // Milliseconds of silence still allowed; 0 while no receive waits.
    void SetCountdown(int32_t milliseconds) { m_shared->countdown.store(milliseconds); }

    // Signals the thread to end and waits up to `wait` for it. After this the
    // watchdog no longer touches the socket, so the caller may close it.
    void Stop(std::chrono::milliseconds wait);

  private:
    // Shared with the thread, which keeps it alive should it outlast Stop's wait.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopSignalled = false; // guarded by mutex
        bool ended = false;         // guarded by mutex
        bool released = false;      // guarded by mutex: the socket is no longer ours to touch
        std::atomic<int32_t> countdown{0};
        int socket;
        std::chrono::milliseconds step;
    };
    static void Run(std::shared_ptr<Shared> shared);
    static bool CountDown(Shared& shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
