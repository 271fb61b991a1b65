#pragma once
#include <cstdint>

// Outcome of one command-channel procedure (a version query or a load).
// 3 to 8 are not used; the Download procedure maps 1 and 2 to their own texts
// and every other failure to "Connection error.".
enum class CfgResult : int32_t {
    Ok = 0,
    IniMissing = 1,         // the configuration file cannot be opened for reading
    InvalidRouterType = 2,  // the file's router type is unknown, or its content cannot be used
    ConnectFailed = 9,      // the address cannot be used, or the connection cannot be made
    WatchdogFailed = 10,    // the receive watchdog cannot be started
    DialogueIncomplete = 11 // the connection ended before the dialogue finished
};
