#pragma once

#include <functional>

class QObject;

namespace core {

// Ends the program at once: no question, nothing saved, the database connections left as they are.
// Every timer and poll stops first (StopTimersAndPolls). The event loops stop, so a modal window that is
// open returns and start-up stops after its current step. Callers return right after the call.
void EndProgram(int exitCode = 0);

// Every timer and poll of the program registers how it stops and how it starts again; the registration
// ends with owner. The program's end stops them all before the databases close (EndProgram, and
// CloseForProgramEnd for backup, restore and the installer start), so no tick reaches a closed database
// and no message follows the final one.
void RegisterTimersAndPolls(QObject* owner, std::function<void()> stop, std::function<void()> restart);
void StopTimersAndPolls();
// Starts them again when the program goes on after all (an installer that cannot be started).
void RestartTimersAndPolls();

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
