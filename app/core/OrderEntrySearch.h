#pragma once

#include "app/core/WorkingWindows.h"

#include <QString>

class QWidget;

namespace core {

// True when text may go into order entry's telephone search field: digits only, at least one.
bool IsTelefonNummer(const QString& text);

// A telephone number as the customers are stored and found under, however it was typed, pasted or sent
// by the web shop: blanks and the separators "-", "/", ".", "(" and ")" go, and a number in international
// form is read as the caller identification reads it, by [CallerId] CountryCode (41 when absent): the
// home country's "+41 44 201 11 22" or "0041 44 201 11 22" becomes "0442011122", another country's "+49…"
// becomes "0049…". The answer is digits only; "" for a text that holds anything else (letters, a "+"
// that does not lead), no digit, or more than 15 digits after the international prefix.
QString NationalTelefonNummer(const QString& text);

// Opens order entry (frmAuftragswesenAuftragserfassung) as how says and starts its telephone search for
// number, as if the operator had typed it into txt_SucheTelefonNummer and pressed Enter. An empty number
// only opens the window. Returns the window; nullptr when order entry is not part of the program.
QWidget* OpenOrderEntryForNumber(const QString& number, WindowShow how);

} // namespace core
