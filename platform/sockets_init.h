#pragma once
// Start of the sockets layer. On Linux there is nothing to negotiate; starting
// means making writes to a closed connection report an error instead of
// killing the process (SIGPIPE). Tests can make it fail through the seam.
#include <functional>

bool AfxSocketInit();

// Replaces the start for tests; an empty function restores the real one.
void SetSocketInitForTests(std::function<bool()> init);
