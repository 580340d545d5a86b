#include "app/core/ProgramEnd.h"

#include <QCoreApplication>

namespace core {

namespace {

bool g_ending = false;
int g_exitCode = 0;
EndProgramHandler g_handler;

} // namespace

void EndProgram(int exitCode)
{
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
