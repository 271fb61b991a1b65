#pragma once
// Whether an IPv4 address is this machine's own: loopback, or held by one of
// its interfaces. The simulator listens on nothing else.
#include <string>

bool IsLoopbackOrLocalAddress(const std::string& dotted);
