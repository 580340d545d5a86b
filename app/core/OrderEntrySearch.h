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

// Asks order entry (frmAuftragswesenAuftragserfassung), when it is open, its one question before the
// order it shows is cleared or replaced (its DarfVerwerfen): true when nothing would be lost or the
// operator lets the order go (it is then thrown away), false when the operator keeps it. A window that
// opens an order in order entry, or ends the program, asks this before it starts and stops on false.
bool OrderEntryMayDiscard();

// Opens order entry as how says and starts its telephone search for number, as if the operator had typed
// it into txt_SucheTelefonNummer and pressed Enter, after OrderEntryMayDiscard. An empty number only
// opens the window. Returns the window; nullptr when order entry is not part of the program or the
// operator keeps the order it shows.
QWidget* OpenOrderEntryForNumber(const QString& number, WindowShow how);

// Opens order entry as how says and starts a new order for the customer with this id (its
// NeueBestellungFuerKunde), after OrderEntryMayDiscard: the way in for a window that knows the customer,
// since two customers may share a telephone number. Returns the window; nullptr when order entry is not
// part of the program, the operator keeps the order it shows, or the customer does not exist.
QWidget* OpenOrderEntryForKunde(qint32 kundenID, WindowShow how);

} // namespace core
