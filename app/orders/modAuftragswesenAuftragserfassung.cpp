/*
 * Stores, renumbers and cancels booked orders, and looks up their numbers on MainConnection. Each
 * write opens a db::Transaction and does its table work through the shared helpers of the
 * order-table, web-order and pre-order modules. It commits only when every step has passed; a
 * db::Error anywhere ends in a failure report and nullopt or false. SaveBestellung draws its
 * number from GetNewTrxNr inside that transaction. The number lookups share four fixed statements
 * that the public getters also hand out.
 */
#include "app/orders/modAuftragswesenAuftragserfassung.h"

#include "app/core/ProgramEnd.h"
#include "app/core/frmMDI.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/StoreFailure.h"
#include "app/orders/BestellTabellen.h"
#include "app/orders/WebUebernahmen.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/forms/Dialogs.h"

#include <QLabel>

#include <limits>

namespace orders {

namespace {

// Highest and lowest stored number: ordering on the key with LIMIT 1 gives one row, or none on an
// empty table.
const QString kLast = QStringLiteral(
    "SELECT lng_TrxNr FROM tbl_Auftragswesen_Bestellungen_Master ORDER BY lng_TrxNr DESC LIMIT 1");
const QString kFirst = QStringLiteral(
    "SELECT lng_TrxNr FROM tbl_Auftragswesen_Bestellungen_Master ORDER BY lng_TrxNr ASC LIMIT 1");
// Neighbours of a given number; the placeholder takes that number, and when there is no neighbour
// no row comes back.
const QString kNext = QStringLiteral("SELECT lng_TrxNr FROM tbl_Auftragswesen_Bestellungen_Master "
                                     "WHERE lng_TrxNr > ? ORDER BY lng_TrxNr ASC LIMIT 1");
const QString kPrevious = QStringLiteral("SELECT lng_TrxNr FROM tbl_Auftragswesen_Bestellungen_Master "
                                         "WHERE lng_TrxNr < ? ORDER BY lng_TrxNr DESC LIMIT 1");

// One wording for both store paths, so a new order and a re-stored order fail with the same
// message.
void ReportSaveFailure(const db::Error& error)
{
    masterdata::ReportStoreFailure(QStringLiteral("Bestellung"),
                                   QStringLiteral("Die Bestellung konnte nicht gespeichert werden."),
                                   error.text());
}

// Turns a lookup that yielded a null value into the caller's fallback; any other value is read as
// an int.
qint32 NumberOr(const QVariant& value, qint32 fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

} // namespace

QString LastTrxNrStatement()
{
    return kLast;
}

QString FirstTrxNrStatement()
{
    return kFirst;
}

QString NextTrxNrStatement()
{
    return kNext;
}

QString PreviousTrxNrStatement()
{
    return kPrevious;
}

std::optional<qint32> GetNewTrxNr()
{
    qint32 nummer = 0;
    const QVariant last = core::MainConnection.Scalar(kLast);
    if (!last.isNull()) {
        const qint64 highest = last.toLongLong();
        // The sum is taken in 64 bits, so this check cannot overflow. Highest 2147483646 gives
        // 2147483647, while 2147483647 throws, and SaveBestellung catches and reports that.
        if (highest >= std::numeric_limits<qint32>::max()) {
            throw db::Error(QStringLiteral("Es ist keine weitere Auftragsnummer frei."));
        }
        nummer = qint32(highest + 1);
    } else {
        // Only for the very first order: the start number configured in the settings row.
        const QVariant start =
            core::MainConnection.Scalar(QStringLiteral("SELECT lng_InitTrxNr FROM tbl_Einstellungen_System"));
        if (start.isNull()) {
            forms::Message(
                QStringLiteral("Schwerer Fehler"),
                QStringLiteral("Es konnte keine Trx-Nr gefunden werden. Das Program wird darum beendet."),
                forms::Icon::Critical);
            // Without a start number no order can be numbered, so the program ends; nullopt tells
            // the caller to stop.
            core::EndProgram();
            return std::nullopt;
        }
        nummer = start.toInt();
    }
    // The panel is updated only when the main window exists.
    if (frmMDI* mdi = frmMDI::instance()) {
        mdi->MDIAuftragsNummer()->setText(QString::number(nummer));
    }
    return nummer;
}

std::optional<qint32> SaveBestellung(const Bestellung& bestellung, qint32 vorbestellung)
{
    try {
        db::Transaction transaction(core::MainConnection);
        // The number is read inside the transaction, so reading the highest number and writing the
        // header under it are one unit of work. Returning here leaves the transaction uncommitted.
        const std::optional<qint32> nummer = GetNewTrxNr();
        if (!nummer) {
            return std::nullopt;
        }
        // Header and lines are written under the same number.
        WriteBestellKopf(core::MainConnection, BestellungenTabellen(), *nummer, bestellung);
        WriteBestellZeilen(core::MainConnection, BestellungenTabellen(), *nummer, bestellung);
        if (bestellung.WebBestellung > 0) {
            NoteWebBestellungGebucht(core::MainConnection, bestellung.WebBestellung, *nummer);
        }
        // An order opened from a pre-order removes that pre-order's rows and records the booking
        // in the same transaction, so either both happen or neither does.
        if (vorbestellung > 0) {
            DeleteBestellRows(core::MainConnection, VorbestellungenTabellen(), vorbestellung);
            VorbestellungGebucht(core::MainConnection, vorbestellung, *nummer);
        }
        transaction.Commit();
        // The signal goes out only after Commit, so listeners never hear of a booking that was
        // rolled back; gone is the pre-order, stored is 0.
        if (vorbestellung > 0) {
            VorbestellungenGeaendert().Melde(vorbestellung, 0); // booked: it left the pre-orders
        }
        return nummer;
    } catch (const db::Error& error) {
        ReportSaveFailure(error);
        return std::nullopt;
    }
}

bool UpdateBestellung(qint32 nummer, const Bestellung& bestellung)
{
    try {
        db::Transaction transaction(core::MainConnection);
        // The old header and lines go before the rewrite under the same number, so lines removed
        // in the window do not survive.
        DeleteBestellRows(core::MainConnection, BestellungenTabellen(), nummer);
        WriteBestellKopf(core::MainConnection, BestellungenTabellen(), nummer, bestellung);
        WriteBestellZeilen(core::MainConnection, BestellungenTabellen(), nummer, bestellung);
        transaction.Commit();
        return true;
    } catch (const db::Error& error) {
        ReportSaveFailure(error);
        return false;
    }
}

bool DeleteBestellung(qint32 nummer)
{
    try {
        db::Transaction transaction(core::MainConnection);
        // The header is kept and blanked rather than deleted. If its number is the highest, it
        // stays the highest, so GetNewTrxNr never hands it out again.
        core::MainConnection.Execute(
            QStringLiteral(
                "UPDATE tbl_Auftragswesen_Bestellungen_Master SET lng_KundenID = -1, lng_KurierID = -1, "
                "txt_Konditionen = 'gelöscht', dbl_SummeOhneMWSt = 0, dbl_MWStBetrag = 0, "
                "dbl_TotalMitMWSt = 0 WHERE lng_TrxNr = ?"),
            {nummer});
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = ?"),
            {nummer});
        transaction.Commit();
        return true;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Bestellung Löschen"),
                                       QStringLiteral("Die Bestellung konnte nicht gelöscht werden."),
                                       error.text());
        return false;
    }
}

qint32 GetLastTrxNr()
{
    // On an empty table this falls back to the start number of the loaded settings, not to a
    // database read.
    return NumberOr(core::MainConnection.Scalar(kLast), core::SystemEinstellungen.lng_InitTrxNr);
}

qint32 GetFirstTrxNr()
{
    return NumberOr(core::MainConnection.Scalar(kFirst), core::SystemEinstellungen.lng_InitTrxNr);
}

qint32 GetNextTrxNr(qint32 nummer)
{
    // -1 marks the end of the range in either direction.
    return NumberOr(core::MainConnection.Scalar(kNext, {nummer}), -1);
}

qint32 GetPreviousTrxNr(qint32 nummer)
{
    return NumberOr(core::MainConnection.Scalar(kPrevious, {nummer}), -1);
}

std::optional<qint32> TrxNrFromText(const QString& text)
{
    const QString digits = text.trimmed();
    // At most nine digits: 999999999 fits a qint32, so toInt cannot overflow. For example, " 0042
    // " gives 42 and "1234567890" gives nullopt.
    if (digits.isEmpty() || digits.size() > 9) {
        return std::nullopt;
    }
    // Only ASCII digits pass, so signs and other digit characters are refused and toInt cannot
    // fail.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return digits.toInt();
}

GeladeneBestellung LoadBestellung(qint32 nummer)
{
    const GeladeneBestellung geladen = ReadBestellung(core::MainConnection, BestellungenTabellen(), nummer);
    // The user is told about lines dropped while reading before the window gets the record.
    ReportUebersprungeneZeilen(geladen);
    return geladen;
}

} // namespace orders
