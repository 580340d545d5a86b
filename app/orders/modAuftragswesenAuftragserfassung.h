#pragma once

#include "app/orders/Bestellung.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The booked orders (tbl_Auftragswesen_Bestellungen_Master / _Details): store, re-store and cancel an
// order record, number orders and find stored numbers, and read an order back. Every write is one
// transaction on MainConnection: a failure rolls it back, tells the user ("Die Bestellung konnte nicht
// gespeichert werden." and the reason) and is answered with nullopt or false, so the window keeps what
// it shows, asks no print question and no number is used up. The checks of the window's buttons
// (customer, courier, delivery date, the questions) come before these calls.
namespace orders {

// The number the next new order gets: the highest stored number + 1, or the start number of the settings
// row when no order is stored. Shows it in the main window's order-number panel. With neither an order nor
// a settings row it says so ("Schwerer Fehler") and ends the program; nullopt then. The highest possible
// number is never passed: beyond it there is no new number either (nullopt, with a message).
std::optional<qint32> GetNewTrxNr();

// Stores the order as a new order under GetNewTrxNr(); returns its number. With the number of the
// pre-order the order was opened from, that pre-order goes in the same transaction: a booked pre-order
// neither alarms again nor is delivered twice. The link to the web order the order (or that pre-order)
// was taken over from is stored in the same transaction.
std::optional<qint32> SaveBestellung(const Bestellung& bestellung, qint32 vorbestellung = 0);

// Replaces the order with this number (header and lines) by the record; only the number survives of what
// was stored. True when stored.
bool UpdateBestellung(qint32 nummer, const Bestellung& bestellung);

// Cancels the order: its header stays with customer and courier -1, terms "gelöscht" and zero sums, its
// lines go, its number stays taken. A number without an order changes nothing. True unless it failed.
bool DeleteBestellung(qint32 nummer);

// The highest stored number, or the start number of the loaded settings when no order is stored.
qint32 GetLastTrxNr();
// The lowest stored number, or the start number of the loaded settings.
qint32 GetFirstTrxNr();
// The next higher / lower stored number, or -1. Cancelled orders count like any other.
qint32 GetNextTrxNr(qint32 nummer);
qint32 GetPreviousTrxNr(qint32 nummer);

// An order number as typed into a number field: 1 to 9 digits, blanks around them allowed. Anything
// else ("12a", "", ten digits or more) gives nullopt, so no number can overflow.
std::optional<qint32> TrxNrFromText(const QString& text);

// The stored order with this number, for the window (header, stored sums, lines in their rows with the
// current codes and names, customer address). A number without a header gives KopfGefunden = false and
// any lines stored under it. Lines whose keys name no grid row are left out, and the user is told.
// Database failures pass through as db::Error.
GeladeneBestellung LoadBestellung(qint32 nummer);

// The statements of the four number lookups, for checking that each runs on the key.
QString LastTrxNrStatement();
QString FirstTrxNrStatement();
QString NextTrxNrStatement();
QString PreviousTrxNrStatement();

} // namespace orders
