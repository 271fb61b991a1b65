#pragma once
// The gateway's telnet service: listens on one local address and serves one
// session at a time until it is stopped (or, with --once, until a load ends).
#include "tools/gateway-sim/load_job.h"
#include "tools/gateway-sim/report.h"
#include "tools/gateway-sim/shell_session.h"
#include "tools/gateway-sim/sim_options.h"

#include <string>

class TelnetServer {
public:
    TelnetServer(const SimOptions& options, Report& report, LoadJob& loads, int stopFd);
    ~TelnetServer();
    TelnetServer(const TelnetServer&) = delete;
    TelnetServer& operator=(const TelnetServer&) = delete;

    bool Open(std::string& error);
    // Serves sessions; returns the process's exit status.
    int Run();

private:
    enum class Wake { Client, LoadEnded, Stop, Timeout };

    Wake WaitFor(int fd, int timeoutMs);
    void Serve(int fd, const std::string& peer);
    bool Flush(int fd, ShellSession& session);
    void OnLoadEnded(ShellSession* session);

    const SimOptions& m_options;
    Report& m_report;
    LoadJob& m_loads;
    int m_stopFd;
    int m_listenFd = -1;
    bool m_done = false;  // stopped, or the one load of --once has ended
    int m_status = 0;
};
