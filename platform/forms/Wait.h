#pragma once

#include <functional>

namespace forms {

// List-and-mask windows wait this long after a save or a delete before they reload the list.
constexpr int WaitAfterWriteMs = 1000;

// Waits while the windows keep painting; the user's input is held back until the wait ends, so no
// button can be pressed twice in the meantime.
void Wait(int milliseconds);

// Tests replace the waiting (to record it, or to skip it); an empty handler waits for real.
// Returns the handler it replaces.
using WaitHandler = std::function<void(int milliseconds)>;
WaitHandler SetWaitHandler(WaitHandler handler);

} // namespace forms
