/*
 * Turns the configuration file's Telnet section into a search, which holds a port and an ordered
 * list of candidate addresses. The candidates are then tried in that order, each within a bounded
 * wait, until one accepts a TCP connection on that port.
 */
#include "probes/gateway_finder.h"

#include "platform/profile.h"
#include "probes/route_table.h"
#include "probes/tcp_reach.h"

#include <arpa/inet.h>

namespace {

constexpr int kDefaultTelnetPort = 23;
constexpr size_t kAddressBuffer = 20;

} // namespace

GatewaySearch GatewaySearchFor(const std::string& configPath) {
    GatewaySearch search;
    int port = GetPrivateProfileInt("Telnet", "Port", kDefaultTelnetPort, configPath);
    // A value of 0, a negative value or one above 65535 leaves the port empty. FirstAccepting then
    // returns nothing without trying any candidate.
    if (port > 0 && port <= 65535) search.port = static_cast<uint16_t>(port);
    std::string configured = GetPrivateProfileString("Telnet", "IpAddress", "", kAddressBuffer, configPath);
    in_addr address{};
    if (inet_pton(AF_INET, configured.c_str(), &address) == 1) {
        search.candidates.push_back(address);
    } else {
        search.candidates = GatewaysOf(ReadRoutes());
    }
    return search;
}

std::optional<in_addr> FirstAccepting(const GatewaySearch& search, std::chrono::milliseconds waitEach) {
    if (!search.port) return std::nullopt;
    for (const in_addr& candidate : search.candidates) {
        if (AcceptsTcp(candidate, *search.port, waitEach)) return candidate;
    }
    return std::nullopt;
}
