/*
 * Records and reads which order or pre-order a shop web order became, in the link table
 * tbl_WebShop_Uebernahmen. Each writer is one parameterised statement on the caller's connection,
 * so it joins whatever transaction the caller has open there. A pre-order's link is moved,
 * renumbered or dropped by the three Vorbestellung functions. UebernahmenVon reads the links back
 * as two sorted lists.
 */
#include "app/orders/WebUebernahmen.h"

#include <QSqlQuery>

namespace orders {

// Only the order number is written; lng_Vorbestellung gets whatever the table's default is.
void NoteWebBestellungGebucht(db::Connection& connection, qint64 webBestellung, qint32 trxNr)
{
    connection.Execute(
        QStringLiteral("INSERT INTO tbl_WebShop_Uebernahmen (lng_WebBestellung, lng_TrxNr) VALUES (?, ?)"),
        {webBestellung, trxNr});
}

void NoteWebBestellungVorbestellt(db::Connection& connection, qint64 webBestellung, qint32 vorbestellung)
{
    connection.Execute(QStringLiteral("INSERT INTO tbl_WebShop_Uebernahmen (lng_WebBestellung, "
                                      "lng_Vorbestellung) VALUES (?, ?)"),
                       {webBestellung, vorbestellung});
}

// Clearing lng_Vorbestellung moves the link from the pre-order list of UebernahmenVon to its order
// list, under the booked number trxNr.
void VorbestellungGebucht(db::Connection& connection, qint32 vorbestellung, qint32 trxNr)
{
    connection.Execute(QStringLiteral("UPDATE tbl_WebShop_Uebernahmen SET lng_TrxNr = ?, lng_Vorbestellung = "
                                      "NULL WHERE lng_Vorbestellung = ?"),
                       {trxNr, vorbestellung});
}

// Every link of the old number follows the new one; with no link nothing changes.
void VorbestellungErsetzt(db::Connection& connection, qint32 alt, qint32 neu)
{
    connection.Execute(
        QStringLiteral(
            "UPDATE tbl_WebShop_Uebernahmen SET lng_Vorbestellung = ? WHERE lng_Vorbestellung = ?"),
        {neu, alt});
}

// Removes every link of that pre-order, so it no longer appears in UebernahmenVon.
void VorbestellungGeloescht(db::Connection& connection, qint32 vorbestellung)
{
    connection.Execute(QStringLiteral("DELETE FROM tbl_WebShop_Uebernahmen WHERE lng_Vorbestellung = ?"),
                       {vorbestellung});
}

WebUebernahmen UebernahmenVon(db::Connection& connection, qint64 webBestellung)
{
    WebUebernahmen uebernahmen;
    // DISTINCT because several link rows can name one order; an order whose master row has
    // lng_KundenID -1 is left out.
    QSqlQuery auftraege = connection.Query(
        QStringLiteral("SELECT DISTINCT u.lng_TrxNr FROM tbl_WebShop_Uebernahmen u "
                       "JOIN tbl_Auftragswesen_Bestellungen_Master m ON m.lng_TrxNr = u.lng_TrxNr "
                       "WHERE u.lng_WebBestellung = ? AND m.lng_KundenID <> -1 ORDER BY u.lng_TrxNr"),
        {webBestellung});
    while (auftraege.next())
        uebernahmen.auftraege.append(auftraege.value(0).toInt());
    // The inner join drops a link whose pre-order has no master row any more.
    QSqlQuery vorbestellungen = connection.Query(
        QStringLiteral("SELECT DISTINCT u.lng_Vorbestellung FROM tbl_WebShop_Uebernahmen u "
                       "JOIN tbl_Auftragswesen_Vorbestellungen_Master v ON v.lng_TrxNr = u.lng_Vorbestellung "
                       "WHERE u.lng_WebBestellung = ? ORDER BY u.lng_Vorbestellung"),
        {webBestellung});
    while (vorbestellungen.next())
        uebernahmen.vorbestellungen.append(vorbestellungen.value(0).toInt());
    return uebernahmen;
}

} // namespace orders
