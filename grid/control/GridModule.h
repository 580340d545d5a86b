// Start and stop of the grid library's engine: installs the platform services and starts the engine once.
#pragma once

#include "engine/Platform.h"

#include <QString>

namespace tabulon {

// Names the profile whose [intl] section the engine reads at start; built-in defaults when none is named.
void SetIntlProfileFile(const QString& path);

// Starts the engine with the Qt services (or with the given ones, as tests do); false when it could not.
bool StartGridEngine();
bool StartGridEngine(const PlatformServices& services);
void StopGridEngine();
bool GridEngineStarted();

} // namespace tabulon
