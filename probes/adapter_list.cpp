/*
 * Builds one row for each IPv4 address of an interface that is up, using the list from getifaddrs.
 * Each row holds the interface name, a link kind read through SIOCGIFHWADDR, the dotted address, a
 * peer address, and a description that ends in the prefix length. The route table is read once per
 * listing, and every row's peer lookup uses that copy. One datagram socket answers all the kind
 * queries and is closed, with the address list, before the rows are returned.
 */
#include "probes/adapter_list.h"

#include "probes/route_table.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstring>

namespace {

struct KindName {
    unsigned short hardwareType;
    const char* name; // fits the 10-byte kind field
};

// Hardware types missing from this table come out as "other". ARPHRD_NONE and ARPHRD_SIT both map
// to "tunnel".
constexpr KindName kKinds[] = {
    {ARPHRD_ETHER, "ethernet"}, {ARPHRD_LOOPBACK, "loopback"}, {ARPHRD_PPP, "ppp"},
    {ARPHRD_NONE, "tunnel"},    {ARPHRD_IEEE80211, "wireless"}, {ARPHRD_SIT, "tunnel"},
};

// The link type through an ioctl on a socket, which answers for the caller's
// own network namespace (sysfs may show another one's).
std::string KindOf(int fd, const char* name) {
    ifreq request{};
    // At most IFNAMSIZ - 1 characters are copied into the zeroed request, so the name stays
    // zero-terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (fd >= 0 && ioctl(fd, SIOCGIFHWADDR, &request) == 0) {
        for (const KindName& k : kKinds) {
            if (request.ifr_hwaddr.sa_family == k.hardwareType) return k.name;
        }
    }
    // This is also the answer when the socket could not be opened (fd below zero) or when the
    // ioctl fails.
    return "other";
}

std::string Dotted(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    if (address && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof(text));
    }
    // The buffer starts zeroed, so a null or non-IPv4 address gives an empty string.
    return text;
}

std::string Dotted(in_addr address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

int PrefixLength(const sockaddr* mask) {
    if (!mask || mask->sa_family != AF_INET) return 0;
    return std::popcount(reinterpret_cast<const sockaddr_in*>(mask)->sin_addr.s_addr);
}

std::string PeerOf(const ifaddrs& entry, const std::vector<RouteEntry>& routes) {
    if (entry.ifa_flags & IFF_LOOPBACK) return Dotted(entry.ifa_addr);
    std::vector<in_addr> gateways = GatewaysOf(routes, entry.ifa_name);
    if (!gateways.empty()) return Dotted(gateways.front());
    if (entry.ifa_flags & IFF_POINTOPOINT) return Dotted(entry.ifa_dstaddr);
    return {};
}

} // namespace

std::vector<AdapterRow> ListAdapters() {
    std::vector<AdapterRow> rows;
    ifaddrs* list = nullptr;
    // When getifaddrs fails, no list was allocated, so nothing is freed and no route or socket
    // work happens.
    if (getifaddrs(&list) != 0) return rows;
    std::vector<RouteEntry> routes = ReadRoutes();
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // Entries with no address, non-IPv4 entries and interfaces that are down give no row. An
        // interface with several IPv4 addresses gives one row for each address.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        AdapterRow row;
        row.name = i->ifa_name;
        row.kind = KindOf(fd, i->ifa_name);
        row.localAddress = Dotted(i->ifa_addr);
        row.peerAddress = PeerOf(*i, routes);
        row.description = "Interface " + row.name + ", " + row.localAddress + "/" +
                          std::to_string(PrefixLength(i->ifa_netmask));
        rows.push_back(std::move(row));
    }
    if (fd >= 0) close(fd);
    freeifaddrs(list);
    return rows;
}
