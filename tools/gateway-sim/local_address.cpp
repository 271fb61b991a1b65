/*
 * Decides whether a dotted IPv4 address is loopback or held by an interface, by scanning the
 * getifaddrs list for an exact match.
 */
#include "tools/gateway-sim/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

bool IsLoopbackOrLocalAddress(const std::string& dotted) {
    in_addr wanted{};
    if (inet_pton(AF_INET, dotted.c_str(), &wanted) != 1) return false;
    if ((ntohl(wanted.s_addr) >> 24) == 127) return true;
    if (wanted.s_addr == htonl(INADDR_ANY)) return false; // every address, not one of ours
    ifaddrs* list = nullptr;
    // If the interface list cannot be read, the address is treated as not local.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            found = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == wanted.s_addr;
        }
    }
    freeifaddrs(list);
    return found;
}
