#pragma once

#include <functional>

namespace core {

// Ends the program at once: no question, nothing saved, the database connections left as they are.
// The event loops stop, so a modal window that is open returns and start-up stops after its current
// step. Callers return right after the call.
void EndProgram(int exitCode = 0);

// True once EndProgram has been called.
bool ProgramEnding();
int ProgramExitCode();

// What EndProgram does beyond remembering the call; the default stops every event loop. Tests install
// their own to observe the end without leaving the test. Returns the handler it replaces; an empty
// handler restores the default.
using EndProgramHandler = std::function<void(int exitCode)>;
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);

// Forgets an earlier EndProgram call (a new start in the same process, as tests make).
void ResetProgramEnding();

} // namespace core
