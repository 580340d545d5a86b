#pragma once

#include "app/core/WorkingWindows.h"

#include <QString>

class QWidget;

namespace core {

// True when text may go into order entry's telephone search field: digits only, at least one.
bool IsTelefonNummer(const QString& text);

// Opens order entry (frmAuftragswesenAuftragserfassung) as how says and starts its telephone search for
// number, as if the operator had typed it into txt_SucheTelefonNummer and pressed Enter. An empty number
// only opens the window. Returns the window; nullptr when order entry is not part of the program.
QWidget* OpenOrderEntryForNumber(const QString& number, WindowShow how);

} // namespace core
