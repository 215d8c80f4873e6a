#pragma once

#include <functional>

// Runs the event loop until the condition holds or the deadline passes; answers whether
// it held. Timers, folder notifications and socket events are delivered meanwhile.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for a while, for checks that something does not happen.
void runEventLoopFor(int ms);
