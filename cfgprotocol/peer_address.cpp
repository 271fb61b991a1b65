#include "cfgprotocol/peer_address.h"

#include <arpa/inet.h>
#include <cstdio>
#include <netdb.h>
#include <sys/socket.h>

namespace {

void Say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

std::optional<in_addr> ParseDotted(const std::string& text) {
    in_addr address{};
    // 255.255.255.255 is the failure value of the classic converter: a gateway
    // never has it, and a connection to the broadcast address is never tried.
    if (inet_pton(AF_INET, text.c_str(), &address) != 1 || address.s_addr == INADDR_NONE) {
        Say("invalid host ip given");
        return std::nullopt;
    }
    return address;
}

std::optional<in_addr> Resolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        Say("\nError\n");
        return std::nullopt;
    }
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

} // namespace

std::optional<sockaddr_in> BuildPeerAddress(const std::string& text, int port) {
    // A port the field cannot hold would silently become another port.
    if (port <= 0 || port > 65535) return std::nullopt;
    const bool dotted = !text.empty() && text.front() >= '0' && text.front() <= '9';
    const std::optional<in_addr> address = dotted ? ParseDotted(text) : Resolve(text);
    if (!address) return std::nullopt;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    peer.sin_addr = *address;
    return peer;
}
