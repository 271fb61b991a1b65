#pragma once
// Which gateways this program may load and which go to the older tool.
#include <string>

// Old when the first character is at most "2" and the second (the end of the
// text for a one-character version) at most "5", each compared alone as a
// signed 8-bit code. Not a numeric comparison: "19" is new, "2.9" is old.
// An empty version tells nothing and must be refused before asking.
bool IsOldGateway(const std::string& version);
