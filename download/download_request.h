#pragma once
// What the window hands the download worker, and how the worker answers.
// The addresses are written before the worker starts and only read after;
// the result is the one value both threads touch.
#include <atomic>
#include <cstdint>

struct DownloadRequest {
    char boxAddress[16] = {};    // the gateway, as the chosen adapter names it
    char serverAddress[16] = {}; // this computer on that adapter: where the gateway fetches from
    // 0 idle, -1 under way, else the load's failure result not yet reported.
    std::atomic<int32_t> resultCode{0};
};
