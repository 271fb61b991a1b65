#pragma once
// The machine's IPv4 routes as the kernel lists them in /proc/net/route.
#include <netinet/in.h>

#include <istream>
#include <string>
#include <vector>

struct RouteEntry {
    std::string iface;
    in_addr destination{};
    in_addr gateway{};
    in_addr mask{};
    unsigned flags = 0;
    long metric = 0;
};

// Reads the kernel's table text; lines that do not parse are skipped.
std::vector<RouteEntry> ParseRoutes(std::istream& text);
// The table of the calling thread's network namespace.
std::vector<RouteEntry> ReadRoutes();

// Gateways of the routes that are up and go through a gateway, default routes
// first, then by metric; each address once. With iface set, only its routes.
std::vector<in_addr> GatewaysOf(const std::vector<RouteEntry>& routes, const std::string& iface = {});
