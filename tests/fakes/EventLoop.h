#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until `condition` holds or `timeout` passes; whether it holds. For state that moves
// with loopback I/O (a peer noticing a closed connection), never for timers: those run on a virtual clock.
bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
