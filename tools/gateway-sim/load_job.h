#pragma once
// Runs the gateway's firmware fetch in the background, one at a time: the shell
// answers its prompt at once while the file comes over TFTP, as the real box does.
#include "tools/gateway-sim/load_command.h"
#include "tools/gateway-sim/report.h"
#include "tools/gateway-sim/sim_options.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct LoadEnd {
    bool ok = false;
    std::string message; // what the gateway prints on its console
};

class LoadJob {
public:
    LoadJob(const SimOptions& options, Report& report, int stopFd);
    ~LoadJob();
    LoadJob(const LoadJob&) = delete;
    LoadJob& operator=(const LoadJob&) = delete;

    bool Open(std::string& error); // sets up the completion signal
    // Starts fetching the target for the client at peer. Returns "" when the
    // fetch has started, else the reason it was refused.
    std::string Start(const LoadTarget& target, const std::string& peer);
    // Readable once a started load has ended; then TakeEnd() says how.
    int DoneFd() const { return m_donePipe[0]; }
    std::optional<LoadEnd> TakeEnd();

private:
    void Run(LoadTarget target);
    LoadEnd Fetch(const LoadTarget& target);

    const SimOptions& m_options;
    Report& m_report;
    int m_stopFd;
    int m_donePipe[2] = {-1, -1};
    std::mutex m_lock; // guards m_end between the fetch thread and the server
    std::optional<LoadEnd> m_end;
    std::thread m_thread;
};

// Whether the gateway may fetch from server, told so by a client at peer: only
// from the machine that gave the command, or over loopback when that is where
// the client is.
bool MayFetchFrom(const std::string& server, const std::string& peer);
