#pragma once
// The machine's IPv4 interfaces that are up, one row per address, with the
// address of the peer that leads on from each: the gateway of a route through
// the interface, the far end of a point-to-point link, or, for loopback, the
// interface's own address (a gateway simulated on this machine is found there).
#include <string>
#include <vector>

struct AdapterRow {
    std::string name;
    std::string kind;
    std::string description;
    std::string localAddress;
    std::string peerAddress;
};

std::vector<AdapterRow> ListAdapters();
