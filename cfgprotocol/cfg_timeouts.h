#pragma once
#include <chrono>

// The clocks of one telnet connection. Tests shorten them; the program keeps
// the defaults.
struct CfgTimeouts {
    // A receive that gets nothing for this long ends the connection.
    std::chrono::milliseconds silence{20000};
    // The watchdog counts the silence down in steps of this size.
    std::chrono::milliseconds watchdogStep{100};
    // How long the end of a connection waits for its watchdog to stop.
    std::chrono::milliseconds joinWait{5000};
};
