#pragma once
// How the address probe looks for the gateway: the telnet address of the
// configuration file when it is a dotted IPv4 address, else the gateways of the
// machine's routes; the first that accepts a connection on the telnet port wins.
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GatewaySearch {
    std::vector<in_addr> candidates;
    std::optional<uint16_t> port; // empty when the configured port is not a port
};

GatewaySearch GatewaySearchFor(const std::string& configPath);
std::optional<in_addr> FirstAccepting(const GatewaySearch& search, std::chrono::milliseconds waitEach);
