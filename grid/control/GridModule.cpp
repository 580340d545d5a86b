/*
 * Starts the grid engine at most once: StartGridEngine installs the platform services (by default
 * the Qt ones built from the named profile) and initializes the engine only while it is not
 * running, and StopGridEngine terminates it so a later start runs again.
 */
#include "control/GridModule.h"

#include "control/QtPlatform.h"
#include "engine/GridEngine.h"

namespace tabulon {

namespace {

QString intlProfile;
bool started = false;
constexpr HMODULE kLibraryModule = 1;

} // namespace

void SetIntlProfileFile(const QString& path)
{
    intlProfile = path;
}

bool StartGridEngine()
{
    return StartGridEngine(QtPlatformServices(intlProfile));
}

bool StartGridEngine(const PlatformServices& services)
{
    if (started) {
        return true;
    }
    SetPlatformServices(services);
    // On failure started stays false, so the next call tries again with the services given then.
    started = GridEngineInit(kLibraryModule) != 0;
    return started;
}

void StopGridEngine()
{
    if (started) {
        GridEngineTerm();
        started = false;
    }
}

bool GridEngineStarted()
{
    return started;
}

} // namespace tabulon
