#pragma once
// The GUI thread's event loop, for code that must let it run for a while:
// tests, and scripted message-box answers that stand for a box's own loop.
#include <functional>

// Runs the loop for about ms milliseconds (at least one pass).
void PumpEvents(unsigned ms);

// Runs the loop until done() is true or timeoutMs has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs);

// Runs task on the GUI thread once the loop (or a nested one) next runs.
void PostToLoop(std::function<void()> task);
