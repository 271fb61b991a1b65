/*
 * Parses the kernel's text route table into RouteEntry values and picks gateway addresses from
 * them. ReadRoutes opens the table and hands the stream to ParseRoutes, which drops the title line
 * and every line that does not parse. GatewaysOf then filters the entries, orders them and drops
 * repeated gateways. Addresses stay in network byte order throughout, exactly as read.
 */
#include "probes/route_table.h"

#include <net/route.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// The kernel prints each address as the hex of its 32-bit word in memory, so the
// number read back is the address in network byte order, whatever the host's.
bool ParseHexWord(const std::string& text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    // Empty text fails, and so does text with anything after the hex digits: "1Fz" fails instead
    // of being read as 0x1F.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseLine(const std::string& line, RouteEntry& entry) {
    std::istringstream in(line);
    std::string destination, gateway, flags, refcnt, use, metric, mask;
    // Only the first eight columns are read, in the kernel's order. refcnt and use are read only
    // to get past them. A line with fewer columns fails here.
    if (!(in >> entry.iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask)) return false;
    uint32_t dst = 0, gw = 0, fl = 0, msk = 0;
    if (!ParseHexWord(destination, dst) || !ParseHexWord(gateway, gw) || !ParseHexWord(flags, fl) ||
        !ParseHexWord(mask, msk)) {
        return false;
    }
    // The metric column is decimal, unlike the hex address, flag and mask columns, and it must
    // also be consumed whole.
    auto [ptr, ec] = std::from_chars(metric.data(), metric.data() + metric.size(), entry.metric);
    if (ec != std::errc() || ptr != metric.data() + metric.size()) return false;
    entry.destination.s_addr = dst;
    entry.gateway.s_addr = gw;
    entry.mask.s_addr = msk;
    entry.flags = fl;
    return true;
}

} // namespace

std::vector<RouteEntry> ParseRoutes(std::istream& text) {
    std::vector<RouteEntry> routes;
    std::string line;
    // The first line holds column titles and is discarded without parsing. An empty stream yields
    // no routes.
    std::getline(text, line); // column titles
    while (std::getline(text, line)) {
        RouteEntry entry;
        if (ParseLine(line, entry)) routes.push_back(entry);
    }
    return routes;
}

std::vector<RouteEntry> ReadRoutes() {
    // thread-self: a thread moved into another network namespace sees that one's routes.
    std::ifstream in("/proc/thread-self/net/route");
    // The global path is tried when the per-thread one cannot be opened. If neither opens, the
    // failed stream reads nothing and the result is empty.
    if (!in) in.open("/proc/net/route");
    return ParseRoutes(in);
}

std::vector<in_addr> GatewaysOf(const std::vector<RouteEntry>& routes, const std::string& iface) {
    std::vector<const RouteEntry*> usable;
    for (const RouteEntry& r : routes) {
        // Routes that are down, that lack the gateway flag or that carry a zero gateway are
        // skipped.
        bool viaGateway = (r.flags & RTF_UP) && (r.flags & RTF_GATEWAY) && r.gateway.s_addr != 0;
        if (viaGateway && (iface.empty() || r.iface == iface)) usable.push_back(&r);
    }
    std::stable_sort(usable.begin(), usable.end(), [](const RouteEntry* a, const RouteEntry* b) {
        bool aDefault = a->destination.s_addr == 0 && a->mask.s_addr == 0;
        bool bDefault = b->destination.s_addr == 0 && b->mask.s_addr == 0;
        if (aDefault != bDefault) return aDefault;
        return a->metric < b->metric;
    });
    std::vector<in_addr> gateways;
    for (const RouteEntry* r : usable) {
        // This linear check keeps only the first, best-ranked occurrence of each gateway address.
        bool seen = std::any_of(gateways.begin(), gateways.end(),
                                [r](const in_addr& g) { return g.s_addr == r->gateway.s_addr; });
        if (!seen) gateways.push_back(r->gateway);
    }
    return gateways;
}
