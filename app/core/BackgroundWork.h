#pragma once

#include <atomic>
#include <functional>

namespace core {

// Runs work on a worker thread while the user-interface thread waits in an event loop of its own, so
// the windows keep painting and timers keep firing (user input is held back meanwhile). Every
// intervalMs, and once at the end, onProgress gets the progress (0 to 100) the work last stored.
// Returns what work returned. work must not touch widgets or the program's shared connections.
bool RunInBackground(const std::function<bool(std::atomic<int>& progress)>& work,
                     const std::function<void(int percent)>& onProgress, int intervalMs = 50);

} // namespace core
