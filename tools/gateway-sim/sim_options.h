#pragma once
// Command-line settings of the gateway simulator.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SimOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 2323; // 0: let the system pick one (it is reported)
    std::string login = "admin";   // empty: the shell asks for no user name
    std::string password = "admin"; // empty: the shell asks for no password
    std::string loginPrompt = "login: ";
    std::string passwordPrompt = "Password: ";
    std::string prompt = "gw> ";
    std::string ack = "OK"; // printed once home or load is accepted; empty prints nothing
    std::string versionLine = "FW_26.01.3";
    uint16_t tftpPort = 69;
    uint16_t blksize = 1428; // 0: ask no block size, plain 512-byte blocks
    bool askTsize = true;
    std::string saveDir; // empty: the fetched bytes are checked, not kept
    bool once = false;
    std::chrono::milliseconds tftpTimeout{2000};
    int tftpRetries = 5;
    std::chrono::milliseconds negotiationWait{1000};
};

struct ParsedOptions {
    std::optional<SimOptions> options; // empty when the command line is refused
    std::string error;                 // why it was refused
    bool helpAsked = false;
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();
