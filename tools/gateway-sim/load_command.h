#pragma once
// The gateway's firmware command: "load -u tftp://ADDR/NAME".
#include <optional>
#include <string>

struct LoadTarget {
    std::string url;     // as typed
    std::string address; // dotted IPv4 address of the TFTP server
    std::string name;    // file name asked of the server
};

// The target of a load command line, or nothing with the reason in error.
std::optional<LoadTarget> ParseLoadCommand(const std::string& line, std::string& error);

// The name under which a fetched file is kept: its last path component. Empty
// when the name cannot name a file of its own ("", ".", "..", ending in "/").
std::string SaveNameOf(const std::string& name);
