/*
 * Keeps the pre-orders: it stores, loads and deletes them through the shared order-table helpers
 * on the pre-order tables, and finds the one that is due. Each write runs in one db::Transaction.
 * Only once that is committed does it announce, through the single VorbestellungenSignal, which
 * pre-order left and which was stored. Loading a pre-order prepares it for booking: it gets the
 * next order number and keeps its own number in Vorbestellung, which SaveBestellung takes back to
 * remove it.
 */
#include "app/orders/modAuftragswesenVorbestellungen.h"

#include "app/core/modMDI.h"
#include "app/masterdata/StoreFailure.h"
#include "app/orders/BestellTabellen.h"
#include "app/orders/WebUebernahmen.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "platform/util/OleDate.h"
#include "platform/util/TimeOfDay.h"

#include <QSqlQuery>

namespace orders {

VorbestellungenSignal& VorbestellungenGeaendert()
{
    // A function-local static: one signal for the whole program, built on first use, so every
    // window connects to the same object.
    static VorbestellungenSignal signal;
    return signal;
}

bool VorbestellungExists(qint32 nummer)
{
    return core::MainConnection
               .Scalar(
                   QStringLiteral(
                       "SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master WHERE lng_TrxNr = ?"),
                   {nummer})
               .toInt() > 0;
}

std::optional<qint32> SaveVorbestellung(const Bestellung& bestellung, qint32 ersetzt)
{
    try {
        db::Transaction transaction(core::MainConnection);
        // The rows of the replaced pre-order go first; the new one gets a fresh number, not the
        // old one.
        if (ersetzt > 0) {
            DeleteBestellRows(core::MainConnection, VorbestellungenTabellen(), ersetzt);
        }
        // nullopt lets the database give the number; the header write returns it, and the lines
        // are stored under it.
        const qint32 nummer =
            WriteBestellKopf(core::MainConnection, VorbestellungenTabellen(), std::nullopt, bestellung);
        WriteBestellZeilen(core::MainConnection, VorbestellungenTabellen(), nummer, bestellung);
        if (ersetzt > 0) {
            VorbestellungErsetzt(core::MainConnection, ersetzt, nummer);
        }
        if (bestellung.WebBestellung > 0) {
            NoteWebBestellungVorbestellt(core::MainConnection, bestellung.WebBestellung, nummer);
        }
        transaction.Commit();
        // A fresh store sends gone = 0. A re-store sends gone = the old number and stored = the
        // new one.
        VorbestellungenGeaendert().Melde(ersetzt, nummer);
        return nummer;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Vorbestellung"),
                                       QStringLiteral("Die Vorbestellung konnte nicht gespeichert werden."),
                                       error.text());
        return std::nullopt;
    }
}

GeladeneBestellung LoadVorbestellung(qint32 nummer)
{
    GeladeneBestellung geladen = ReadBestellung(core::MainConnection, VorbestellungenTabellen(), nummer);
    if (geladen.KopfGefunden) {
        // For example, with highest booked order 1200 the window shows 1201. A missing header
        // leaves the record as it was read.
        geladen.Daten.Kopf.lng_TrxNr = GetLastTrxNr() + 1;
        geladen.Vorbestellung = nummer;
    }
    ReportUebersprungeneZeilen(geladen);
    return geladen;
}

bool DeleteVorbestellung(qint32 nummer)
{
    try {
        db::Transaction transaction(core::MainConnection);
        DeleteBestellRows(core::MainConnection, VorbestellungenTabellen(), nummer);
        VorbestellungGeloescht(core::MainConnection, nummer);
        transaction.Commit();
        VorbestellungenGeaendert().Melde(nummer, 0);
        return true;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Vorbestellung Löschen"),
                                       QStringLiteral("Die Vorbestellung konnte nicht gelöscht werden."),
                                       error.text());
        return false;
    }
}

long GetTotalVorbestellungen()
{
    return core::MainConnection
        .Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
        .toLongLong();
}

QString FaelligeVorbestellungStatement()
{
    // Only the pre-orders of days up to the limit's day can be due; the delivery-day index finds them.
    return QStringLiteral("SELECT lng_TrxNr, lng_LieferDatum, time_Lieferzeit FROM "
                          "tbl_Auftragswesen_Vorbestellungen_Master WHERE lng_LieferDatum <= ?");
}

std::optional<qint32> GetFaelligeVorbestellung(const QDateTime& jetzt, int vorlaufMinuten)
{
    // Whole seconds on the day-number scale, so that the minute of the limit compares exactly.
    constexpr qint64 kTag = 86400;
    // Example: day 45000 at 23:50:00 with 15 minutes lead gives 45000*86400 + 85800 + 900 =
    // 45001*86400 + 300. So grenze/kTag is 45001, and the next day's pre-orders are read as well.
    const qint64 grenze = util::OleDay(jetzt.date()) * kTag + jetzt.time().msecsSinceStartOfDay() / 1000 +
                          qint64(vorlaufMinuten) * 60;
    // The query narrows by day only, and rows with a null delivery date fail the <= test and never
    // come back. The exact check to the second follows below.
    QSqlQuery rows = core::MainConnection.Query(FaelligeVorbestellungStatement(), {grenze / kTag});
    while (rows.next()) {
        const std::optional<QTime> zeit = util::ParseTimeOfDay(rows.value(2).toString());
        // A time that does not parse counts as 0 seconds, the start of the delivery day.
        const qint64 faellig =
            rows.value(1).toLongLong() * kTag + (zeit ? zeit->msecsSinceStartOfDay() / 1000 : 0);
        if (faellig <= grenze) {
            // The first due row in database order wins, and the remaining rows are not read.
            return rows.value(0).toInt();
        }
    }
    return std::nullopt;
}

} // namespace orders
