#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QtGlobal>

// Which order a web order of the shop became (tbl_WebShop_Uebernahmen): an order taken over from a web
// order and stored is linked to the shop's order number, so a second take-over of the same web order can
// be asked about. The writers run inside the order stores' transactions, so an order and its link are
// stored together or not at all; a pre-order's link follows it when it is stored again, booked or deleted.
namespace orders {

// The link of a booked order, and of a stored pre-order, to the web order it was taken over from.
void NoteWebBestellungGebucht(db::Connection& connection, qint64 webBestellung, qint32 trxNr);
void NoteWebBestellungVorbestellt(db::Connection& connection, qint64 webBestellung, qint32 vorbestellung);
// A pre-order booked as the order trxNr, stored again under the number neu, or deleted.
void VorbestellungGebucht(db::Connection& connection, qint32 vorbestellung, qint32 trxNr);
void VorbestellungErsetzt(db::Connection& connection, qint32 alt, qint32 neu);
void VorbestellungGeloescht(db::Connection& connection, qint32 vorbestellung);

// What a web order became so far: the numbers of its booked orders (a cancelled one does not count) and
// of its pre-orders, each ascending. Database failures pass through as db::Error.
struct WebUebernahmen {
    QList<qint32> auftraege;
    QList<qint32> vorbestellungen;
    bool isEmpty() const { return auftraege.isEmpty() && vorbestellungen.isEmpty(); }
};
WebUebernahmen UebernahmenVon(db::Connection& connection, qint64 webBestellung);

} // namespace orders
