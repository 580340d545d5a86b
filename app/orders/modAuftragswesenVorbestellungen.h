#pragma once

#include "app/orders/Bestellung.h"

#include <QtGlobal>

#include <optional>

// The pre-orders (tbl_Auftragswesen_Vorbestellungen_Master / _Details): orders taken now for a later
// delivery, kept apart from the booked orders under numbers the database gives, until they are opened
// again in order entry or deleted.
namespace orders {

// Stores the order as a new pre-order in one transaction; returns the pre-order number. A failure rolls
// back, tells the user ("Die Vorbestellung konnte nicht gespeichert werden." and the reason) and gives
// nullopt. The caller has checked the delivery date.
std::optional<qint32> SaveVorbestellung(const Bestellung& bestellung);

// The stored pre-order, ready for order entry: its header with the number the next booked order gets
// (GetLastTrxNr() + 1, never the pre-order number), its stored sums and its lines. Database failures pass
// through as db::Error.
GeladeneBestellung LoadVorbestellung(qint32 nummer);

// Deletes the pre-order (header and lines, in one transaction); a number without a pre-order changes
// nothing. A failure is reported ("Die Vorbestellung konnte nicht gelöscht werden.") and gives false.
bool DeleteVorbestellung(qint32 nummer);

} // namespace orders
