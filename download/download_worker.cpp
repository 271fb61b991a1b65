/*
 * Runs the load on a detached thread and hands its result back through the shared request's atomic
 * result code.
 */
#include "download/download_worker.h"

#include "cfgprotocol/cfg_protocol.h"

#include <system_error>
#include <thread>

void DownloadWorker(std::shared_ptr<DownloadRequest> request, CfgTimeouts timeouts) {
    CfgResult result;
    {
        CfgProtocol protocol(timeouts);
        result = protocol.SendLoad(request->boxAddress, request->serverAddress, ".\\Dranel.ini");
    }
    request->resultCode.store(static_cast<int32_t>(result));
}

bool StartDownloadWorker(std::shared_ptr<DownloadRequest> request, CfgTimeouts timeouts) {
    try {
        // Moving the shared pointer in keeps the request alive after the window lets go; a failed
        // start throws system_error.
        std::thread(DownloadWorker, std::move(request), timeouts).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
