#include "cfgprotocol/receive_watchdog.h"

#include <sys/socket.h>
#include <system_error>

ReceiveWatchdog::ReceiveWatchdog(int socket, std::chrono::milliseconds step)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->socket = socket;
    m_shared->step = step;
}

ReceiveWatchdog::~ReceiveWatchdog() {
    Stop(std::chrono::milliseconds(0));
}

bool ReceiveWatchdog::Start() {
    try {
        m_thread = std::thread(&ReceiveWatchdog::Run, m_shared);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ReceiveWatchdog::Stop(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_shared->mutex);
    m_shared->stopSignalled = true;
    m_shared->released = true;
    m_shared->wake.notify_all();
    if (!m_thread.joinable()) return;
    const bool ended = m_shared->wake.wait_for(lock, wait, [this] { return m_shared->ended; });
    lock.unlock();
    // A watchdog that has not ended by now holds its own share of the state and
    // will not touch the socket again: let it finish on its own.
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

// Lowers the countdown by one step while a receive waits; true when it runs out.
bool ReceiveWatchdog::CountDown(Shared& shared) {
    const int32_t step = static_cast<int32_t>(shared.step.count());
    int32_t left = shared.countdown.load();
    while (left > 0) {
        if (shared.countdown.compare_exchange_weak(left, left - step)) return left - step <= 0;
    }
    return false;
}

void ReceiveWatchdog::Run(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    while (!shared->wake.wait_for(lock, shared->step, [&] { return shared->stopSignalled; })) {
        if (!CountDown(*shared)) continue;
        if (!shared->released) ::shutdown(shared->socket, SHUT_RDWR);
        break;
    }
    shared->ended = true;
    shared->wake.notify_all();
}
