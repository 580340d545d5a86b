#include "app/core/modAnruferListe.h"

#include "app/core/modMDI.h"
#include "platform/util/OleDate.h"

#include <cmath>
#include <optional>

namespace core {

namespace {

const QString kInsertAnruf = QStringLiteral(
    "INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, flag_Kunde) "
    "VALUES (?, ?, ?, ?, 0)");

QVariantList AnrufWerte(const QString& number, const QDateTime& when)
{
    // The day number is kept to eight decimals, as the list has always stored it.
    const double tag = std::round(util::ToOleDate(when) * 1e8) / 1e8;
    return {number, when.toString(QStringLiteral("HH:mm:ss")),
            when.date().toString(QStringLiteral("dd/MM/yyyy")), tag};
}

} // namespace

void LogAnruf(const QString& number, const QDateTime& when)
{
    MainConnection.Execute(kInsertAnruf, AnrufWerte(number, when));
}

void LogAnrufe(const QList<AnrufEintrag>& calls)
{
    if (calls.isEmpty()) {
        return;
    }
    // One commit for the lot: a flood of calls costs one wait for the disk, not one per call. A call that
    // rings while a message of another write is open joins that write's transaction, as a single row would.
    std::optional<db::Transaction> transaction;
    if (!MainConnection.InTransaction()) {
        transaction.emplace(MainConnection);
    }
    for (const AnrufEintrag& call : calls) {
        MainConnection.Execute(kInsertAnruf, AnrufWerte(call.number, call.when));
    }
    if (transaction) {
        transaction->Commit();
    }
}

int MarkAnruferAlsKunde(const QString& number)
{
    return MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_AnruferListe SET flag_Kunde = 1 WHERE txt_Telefon = ?"),
        {number});
}

void MarkAnrufAlsKunde(qint64 id)
{
    MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_AnruferListe SET flag_Kunde = 1 WHERE lng_ID = ?"), {id});
}

void DeleteAnruferListe()
{
    MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_AnruferListe"));
}

} // namespace core
