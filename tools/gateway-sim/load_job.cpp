/*
 * Runs one TFTP fetch at a time on a worker thread and hands its result back through a pipe. Start
 * checks the server against the client's address and spawns Run. Run calls Fetch, stores the
 * LoadEnd under m_lock and then writes one byte to the pipe. The caller waits for DoneFd to become
 * readable and calls TakeEnd, which joins the thread and takes the result; only then is a new
 * Start accepted. Open must succeed before any Start, since the pipe carries the signal.
 */
#include "tools/gateway-sim/load_job.h"

#include "tools/gateway-sim/saved_file.h"
#include "tools/gateway-sim/sha256_digest.h"
#include "tools/gateway-sim/tftp_fetch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsLoopback(const std::string& text) {
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

} // namespace

bool MayFetchFrom(const std::string& server, const std::string& peer) {
    return server == peer || (IsLoopback(server) && IsLoopback(peer));
}

LoadJob::LoadJob(const SimOptions& options, Report& report, int stopFd)
    : m_options(options), m_report(report), m_stopFd(stopFd) {}

// Joins the worker before closing the pipe, so Run never writes to a closed descriptor.
LoadJob::~LoadJob() {
    if (m_thread.joinable()) m_thread.join();
    for (int fd : m_donePipe) {
        if (fd >= 0) close(fd);
    }
}

bool LoadJob::Open(std::string& error) {
    if (pipe2(m_donePipe, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    return true;
}

std::string LoadJob::Start(const LoadTarget& target, const std::string& peer) {
    // The thread stays joinable until TakeEnd joins it, so a load that has finished still blocks a
    // new one until its end is taken.
    if (m_thread.joinable()) return "a load is already running";
    if (!MayFetchFrom(target.address, peer)) return "TFTP server " + target.address + " is not the client";
    m_thread = std::thread(&LoadJob::Run, this, target);
    return {};
}

std::optional<LoadEnd> LoadJob::TakeEnd() {
    char byte = 0;
    // This read blocks, so call TakeEnd only once DoneFd is readable.
    if (read(m_donePipe[0], &byte, 1) != 1) return std::nullopt;
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    std::optional<LoadEnd> end;
    end.swap(m_end);
    return end;
}

void LoadJob::Run(LoadTarget target) {
    m_report.Line("LOAD START " + Report::Text(target.url));
    LoadEnd end = Fetch(target);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_end = end;
    }
    // The byte is written only after m_end has been set under the lock, so the reader that sees it
    // finds the result in place.
    char byte = 1;
    (void)write(m_donePipe[1], &byte, 1);
}

LoadEnd LoadJob::Fetch(const LoadTarget& target) {
    const std::string name = Report::Field(target.name);
    auto failed = [&](const std::string& reason) {
        m_report.Line("LOAD FAILED " + name + " " + Report::Text(reason));
        return LoadEnd{false, "Load failed: " + reason};
    };
    // The destructor of the SavedFile removes the temporary file on each failed return below.
    SavedFile file(m_options.saveDir, SaveNameOf(target.name));
    std::string error;
    if (!file.Open(error)) return failed(error);

    TftpFetch::Settings settings;
    settings.server.sin_family = AF_INET;
    settings.server.sin_port = htons(m_options.tftpPort);
    inet_pton(AF_INET, target.address.c_str(), &settings.server.sin_addr);
    settings.name = target.name;
    settings.blksize = m_options.blksize;
    settings.askTsize = m_options.askTsize;
    settings.timeout = m_options.tftpTimeout;
    settings.retries = m_options.tftpRetries;
    settings.stopFd = m_stopFd;

    Sha256Digest digest;
    // Each received block goes into the digest before it goes to the file, so the hash is reported
    // even when no save folder is set.
    TftpFetch fetch(settings, [&](const uint8_t* data, size_t size) {
        digest.Update(data, size);
        return file.Write(data, size);
    });
    TftpFetch::Outcome outcome = fetch.Run();
    if (!outcome.ok) return failed(outcome.error);
    if (!file.Commit(error)) return failed(error);
    m_report.Line("LOAD DONE " + name + " " + std::to_string(outcome.bytes) + " bytes sha256 " +
                  digest.HexDigest());
    fetch.Dally();
    return LoadEnd{true, "Load complete"};
}
