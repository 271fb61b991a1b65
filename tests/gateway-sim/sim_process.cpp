/*
 * Starts the gateway-sim executable with its standard output sent into a pipe and turns that
 * output into report lines for the tests. The constructor spawns the child, then reads lines until
 * one starting "LISTENING " gives the telnet port, which stays 0 if the child fails or exits
 * first. NextLine buffers partial output and records every complete line in m_lines. WaitFor
 * builds on it by skipping lines until a prefix matches, so callers must wait for lines in the
 * order the program prints them. WaitExit reaps the child by polling and caches its status, which
 * Terminate and the destructor check so that a reaped process is not signalled.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

// The executable sits under the directory given by the build-time TAVRIN_BINARY_DIR macro.
std::string SimExecutable() { return std::string(TAVRIN_BINARY_DIR) + "/bin/gateway-sim"; }

SimProcess::SimProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's standard output goes to the pipe; dup2 leaves the new descriptor open
    // across exec, while both O_CLOEXEC pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::vector<std::string> all = {SimExecutable()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that reads see end of file once the child exits.
    close(pipeFds[1]);
    m_out = pipeFds[0];
    // A failed spawn or an early exit ends the pipe without a LISTENING line, leaving the port at
    // 0.
    if (std::optional<std::string> first = WaitFor("LISTENING ", std::chrono::seconds(10))) {
        m_port = static_cast<uint16_t>(std::stoi(first->substr(first->rfind(' ') + 1)));
    }
}

SimProcess::~SimProcess() {
    if (m_pid > 0 && !m_status) {
        Terminate();
        if (WaitExit() < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_out >= 0) close(m_out);
}

std::optional<std::string> SimProcess::NextLine(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (size_t eol = m_pending.find('\n'); eol != std::string::npos) {
            std::string line = m_pending.substr(0, eol);
            m_pending.erase(0, eol + 1);
            m_lines.push_back(line);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        // Returns nothing on a spent deadline or a poll timeout or error; an ended pipe reports
        // readable and then reads 0 bytes, which also returns nothing.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
        char buf[1024];
        ssize_t n = read(m_out, buf, sizeof(buf));
        if (n <= 0) return std::nullopt;
        m_pending.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> SimProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> line = NextLine(left);
        if (!line) return std::nullopt;
        if (line->starts_with(prefix)) return line;
    }
    return std::nullopt;
}

void SimProcess::Terminate() {
    if (m_pid > 0 && !m_status) kill(m_pid, SIGTERM);
}

int SimProcess::WaitExit(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (!m_status && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A process killed by a signal reports 128 plus the signal number; the status is
            // cached so later calls return it without waiting.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status.value_or(-1);
}
