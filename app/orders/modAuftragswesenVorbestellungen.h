#pragma once

#include "app/orders/Bestellung.h"

#include <QDateTime>
#include <QObject>
#include <QtGlobal>

#include <optional>

// The pre-orders (tbl_Auftragswesen_Vorbestellungen_Master / _Details): orders taken now for a later
// delivery, kept apart from the booked orders under numbers the database gives, until they are opened
// again in order entry or deleted.
namespace orders {

// Tells the windows that show pre-orders (the list, the alarm) that the stored pre-orders changed, so they
// follow without being opened again. Every write of the pre-order tables ends with it, once committed.
class VorbestellungenSignal : public QObject {
    Q_OBJECT
public:
    // gone: the pre-order that left the tables (booked, deleted, or replaced by its store again), 0 for
    // none; stored: the pre-order written (the one that replaces gone), 0 for none.
    void Melde(qint32 gone, qint32 stored) { emit changed(gone, stored); }

signals:
    void changed(qint32 gone, qint32 stored);
};
VorbestellungenSignal& VorbestellungenGeaendert();

// True when a pre-order with this number is stored. Database failures pass through as db::Error.
bool VorbestellungExists(qint32 nummer);

// Stores the order as a new pre-order in one transaction; returns the pre-order number. With the number
// of the pre-order the order was opened from, that one goes in the same transaction, so a pre-order
// stored again is one pre-order still. The link to the web order it was taken over from is stored (or
// moved to the new number) in the same transaction. A failure rolls back, tells the user ("Die
// Vorbestellung konnte nicht gespeichert werden." and the reason) and gives nullopt. The caller has
// checked the delivery date.
std::optional<qint32> SaveVorbestellung(const Bestellung& bestellung, qint32 ersetzt = 0);

// The stored pre-order, ready for order entry: its header with the number the next booked order gets
// (GetLastTrxNr() + 1, never the pre-order number), its own number in Vorbestellung, its stored sums and
// its lines. Lines whose keys name
// no grid row are left out, and the user is told. Database failures pass through as db::Error.
GeladeneBestellung LoadVorbestellung(qint32 nummer);

// Deletes the pre-order (header, lines and its link to a web order, in one transaction); a number without
// a pre-order changes nothing. A failure is reported ("Die Vorbestellung konnte nicht gelöscht werden.") and
// gives false.
bool DeleteVorbestellung(qint32 nummer);

// The number of stored pre-orders.
long GetTotalVorbestellungen();

// The first pre-order, in the order the database returns them, that is due at the moment jetzt with a lead
// time of vorlaufMinuten: its delivery date and time (lng_LieferDatum + time_Lieferzeit) lie at or before
// jetzt + the lead time, so every pre-order whose delivery time has passed is due as well. A delivery time
// that is empty or no time counts as the start of the delivery day; a pre-order without a delivery date is
// never due. Times compare in whole seconds. nullopt when none is due.
std::optional<qint32> GetFaelligeVorbestellung(const QDateTime& jetzt, int vorlaufMinuten);
// Its statement, for checking that it runs on the key.
QString FaelligeVorbestellungStatement();

} // namespace orders
