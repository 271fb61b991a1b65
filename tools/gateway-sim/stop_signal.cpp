#include "tools/gateway-sim/stop_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A signal handler can reach nothing but a global; it only writes one byte.
volatile sig_atomic_t g_stopWriteFd = -1;

void OnStopSignal(int) {
    char byte = 1;
    if (g_stopWriteFd >= 0) (void)write(g_stopWriteFd, &byte, 1);
}

} // namespace

StopSignal::StopSignal() = default;

StopSignal::~StopSignal() {
    if (g_stopWriteFd == m_pipe[1]) g_stopWriteFd = -1;
    for (int fd : m_pipe) {
        if (fd >= 0) close(fd);
    }
}

bool StopSignal::Install() {
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_stopWriteFd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    signal(SIGPIPE, SIG_IGN); // a client gone while we write is seen as a failed send
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}
