/*
 * Keeps the program's end state in file-local globals, together with a registry of stop and
 * restart callbacks per owner. EndProgram stops every living registration and records only the
 * first exit code. It then calls the installed handler or quits the event loop; tests swap the
 * handler and reset the state.
 */
#include "app/core/ProgramEnd.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <vector>

namespace core {

namespace {

bool g_ending = false;
int g_exitCode = 0;
EndProgramHandler g_handler;

struct TimersAndPolls {
    QPointer<QObject> owner;
    std::function<void()> stop;
    std::function<void()> restart;
};

std::vector<TimersAndPolls>& Registered()
{
    static std::vector<TimersAndPolls> registered;
    return registered;
}

// The registrations whose owner still lives.
std::vector<TimersAndPolls> Living()
{
    auto& registered = Registered();
    // A QPointer turns null once its owner is destroyed, so those entries are dropped here; the
    // copy that is returned keeps the loop unaffected by callbacks that register more entries.
    std::erase_if(registered, [](const TimersAndPolls& entry) { return entry.owner.isNull(); });
    return registered;
}

} // namespace

void RegisterTimersAndPolls(QObject* owner, std::function<void()> stop, std::function<void()> restart)
{
    Registered().push_back({owner, std::move(stop), std::move(restart)});
}

void StopTimersAndPolls()
{
    for (const TimersAndPolls& entry : Living()) {
        if (entry.owner && entry.stop)
            entry.stop();
    }
}

void RestartTimersAndPolls()
{
    for (const TimersAndPolls& entry : Living()) {
        if (entry.owner && entry.restart)
            entry.restart();
    }
}

void EndProgram(int exitCode)
{
    StopTimersAndPolls();
    // A second call keeps the first exit code for ProgramExitCode but still passes its own code to
    // the handler.
    if (!g_ending) {
        g_ending = true;
        g_exitCode = exitCode;
    }
    if (g_handler) {
        g_handler(exitCode);
    } else {
        QCoreApplication::exit(exitCode);
    }
}

bool ProgramEnding()
{
    return g_ending;
}

int ProgramExitCode()
{
    return g_exitCode;
}

EndProgramHandler SetEndProgramHandler(EndProgramHandler handler)
{
    EndProgramHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

void ResetProgramEnding()
{
    g_ending = false;
    g_exitCode = 0;
}

} // namespace core
