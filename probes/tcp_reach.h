#pragma once
// Whether something accepts a TCP connection at an address and port within a
// short wait. The connection is closed again at once.
#include <netinet/in.h>

#include <chrono>
#include <cstdint>

bool AcceptsTcp(in_addr address, uint16_t port, std::chrono::milliseconds wait);
