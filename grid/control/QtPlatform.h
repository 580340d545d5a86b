// The Qt implementations of the engine's process-wide services.
#pragma once

#include "engine/Platform.h"

#include <QCursor>
#include <QString>

namespace tabulon {

// The services for a running program; intlProfile names the INI file whose [intl] section the engine reads
// (none: built-in defaults). Editors and scroll bars come with the grid window.
PlatformServices QtPlatformServices(const QString& intlProfile);

// The Qt cursor of a cursor handle handed out by the resources.
QCursor CursorForHandle(HCURSOR cursor);

} // namespace tabulon
