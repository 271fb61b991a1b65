#pragma once
// The load runs off the window's thread: the gateway may take a while to show
// its prompts, and the window must go on serving the file it then asks for.
#include <memory>

#include "cfgprotocol/cfg_timeouts.h"
#include "download/download_request.h"

// Sends the load command to request->boxAddress, naming request->serverAddress,
// and stores the result in request->resultCode as its last act.
void DownloadWorker(std::shared_ptr<DownloadRequest> request, CfgTimeouts timeouts);

// Starts DownloadWorker on a thread of its own that nobody waits for; the
// request lives as long as either side holds it. False when no thread could be
// started (nothing was sent then).
bool StartDownloadWorker(std::shared_ptr<DownloadRequest> request, CfgTimeouts timeouts);
