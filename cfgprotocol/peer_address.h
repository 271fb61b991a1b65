#pragma once
#include <netinet/in.h>
#include <optional>
#include <string>

// The gateway's telnet address from the settings' text: a text that begins with
// a digit is a dotted IPv4 address, anything else a host name (first IPv4
// address it resolves to). Failures are told on the standard output, as the
// Windows tool did, and give nullopt; nothing is sent anywhere for them.
std::optional<sockaddr_in> BuildPeerAddress(const std::string& text, int port);
