/*
 * Keeps the product extras on MainConnection. Loading reads the extra's row and then its ten
 * prices through ReadPreise with kExtraPreise. Saving writes the row and then the prices inside
 * one db::Transaction, and reports the row's id through ProduktExtrasGeaendert only after Commit;
 * delete follows the same pattern. The usage checks run plain queries through HasRow, which counts
 * any non-null first value as a hit, and look at order and pre-order lines before product links.
 */
#include "app/masterdata/modProdukteExtras.h"

#include "app/core/modMDI.h"
#include "app/masterdata/StoreFailure.h"
#include "platform/db/Recordset.h"

#include <QSqlQuery>
#include <QVariant>

namespace masterdata {

namespace {

// The callers' queries select the constant 1 with the id as their only bound value, so any
// matching row gives a non-null value and no row gives null.
bool HasRow(const QString& sql, qint32 id)
{
    return !core::MainConnection.Scalar(sql, {id}).isNull();
}

// The extra's yes/no column, or nullopt when there is no such extra.
std::optional<bool> ExtraFlag(qint32 id, const char* column)
{
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral("SELECT %1 FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?")
            .arg(QLatin1String(column)),
        {id});
    if (!row.next()) {
        return std::nullopt;
    }
    return row.value(0).toInt() != 0;
}

} // namespace

StammdatenSignal& ProduktExtrasGeaendert()
{
    static StammdatenSignal signal;
    return signal;
}

std::optional<ProduktExtra> LoadProduktExtra(qint32 id)
{
    // "txt_Stückelung" holds a non-ASCII letter and is quoted as an identifier; the value indices
    // below follow the order of this select list.
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral(
            "SELECT lng_ID, txt_Extra, \"txt_Stückelung\", lng_Einheit, lng_Reihenfolge, flag_Internet, "
            "flag_Status FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?"),
        {id});
    if (!row.next()) {
        return std::nullopt;
    }
    ProduktExtra extra;
    extra.lng_ID = row.value(0).toInt();
    extra.txt_Extra = row.value(1).toString();
    extra.txt_Stueckelung = row.value(2).toString();
    extra.lng_Einheit = row.value(3).toInt();
    extra.lng_Reihenfolge = row.value(4).toInt();
    extra.flag_Internet = row.value(5).toInt() != 0;
    extra.flag_Status = row.value(6).toInt() != 0;
    // The prices are read by the id taken from the found row, after the row is known to exist.
    extra.Preise = ReadPreise(kExtraPreise, extra.lng_ID);
    return extra;
}

std::optional<qint32> SaveProduktExtra(const ProduktExtra& extra, qint32 id)
{
    try {
        // A db::Error thrown anywhere before Commit skips the Commit, so the row and its prices
        // are rolled back together.
        db::Transaction transaction(core::MainConnection);
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?"),
                 core::MainConnection, {id});
        // An empty result means no row has this id (for example id -1 for a new extra), so a new
        // row is started and the database assigns its lng_ID.
        if (row.Eof()) {
            row.AddNew();
        }
        row.SetField(QStringLiteral("txt_Extra"), extra.txt_Extra);
        row.SetField(QStringLiteral("txt_Stückelung"), extra.txt_Stueckelung);
        row.SetField(QStringLiteral("lng_Einheit"), extra.lng_Einheit);
        row.SetField(QStringLiteral("lng_Reihenfolge"), extra.lng_Reihenfolge);
        // Yes is stored as -1 and no as 0; every reader in this file treats any non-zero value as
        // yes.
        row.SetField(QStringLiteral("flag_Internet"), extra.flag_Internet ? -1 : 0);
        row.SetField(QStringLiteral("flag_Status"), extra.flag_Status ? -1 : 0);
        row.SetField(QStringLiteral("flag_Updated"), -1);
        row.Update();
        // Read after Update so that a new row yields its assigned id; this key, not the id passed
        // in, keys the prices and the change report.
        const qint32 key = row.Field(QStringLiteral("lng_ID")).toInt();
        row.Close();
        WritePreise(kExtraPreise, key, extra.Preise);
        transaction.Commit();
        ProduktExtrasGeaendert().Melde(key);
        return key;
    } catch (const db::Error& error) {
        ReportStoreFailure(QStringLiteral("Speichern Extra"),
                           QStringLiteral("Das Extra konnte nicht gespeichert werden."), error.text());
        return std::nullopt;
    }
}

bool DeleteProduktExtra(qint32 id)
{
    try {
        db::Transaction transaction(core::MainConnection);
        // Only the extra and its prices go; product links and order lines are left as they are,
        // which is what ProduktExtraHasBuchungen guards.
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?"), {id});
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Verwaltung_ProdukteExtras_Preise WHERE lng_ExtraID = ?"), {id});
        transaction.Commit();
        ProduktExtrasGeaendert().Melde(id);
        return true;
    } catch (const db::Error& error) {
        ReportStoreFailure(QStringLiteral("Löschen Extra"),
                           QStringLiteral("Das Extra konnte nicht gelöscht werden."), error.text());
        return false;
    }
}

qint32 ProduktExtraExists(const QString& name, qint32 id)
{
    // DE_NOCASE makes "sauce" clash with "Sauce". ORDER BY lng_ID makes the lowest clashing id the
    // answer: with "Sauce" at ids 4 and 7 and id = 4, the result is 7. Passing -1 for a new extra
    // compares against every extra.
    const QVariant clash = core::MainConnection.Scalar(
        QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras "
                       "WHERE txt_Extra = ? COLLATE DE_NOCASE AND lng_ID <> ? ORDER BY lng_ID"),
        {name, id});
    return clash.isNull() ? -1 : clash.toInt();
}

bool ProduktExtraHasProdukte(qint32 id, bool status)
{
    // Only a deactivation needs the check, and an unsaved extra (-1) cannot have links yet.
    if (id == -1 || !status) {
        return false;
    }
    return HasRow(QStringLiteral("SELECT 1 FROM tbl_Verwaltung_Produkte_Extras WHERE lng_ProduktExtraID = ?"),
                  id);
}

bool IsProduktExtraInaktiv(qint32 id)
{
    // A missing extra counts as inactive.
    return ExtraFlag(id, "flag_Status").value_or(true);
}

bool IsProduktExtraInternet(qint32 id)
{
    // A missing extra counts as offered in the web shop.
    return ExtraFlag(id, "flag_Internet").value_or(true);
}

QString GetProduktExtraBezeichnung(qint32 id)
{
    const QVariant name = core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Extra FROM tbl_Verwaltung_ProdukteExtras WHERE lng_ID = ?"), {id});
    // A missing row or a NULL name both give "".
    return name.isNull() ? QString() : name.toString();
}

bool ProduktExtraHasBuchungen(qint32 id)
{
    return ProduktExtraVerwendung(id) != Verwendung::Frei;
}

Verwendung ProduktExtraVerwendung(qint32 id)
{
    // Order lines are checked first, so an extra that is both ordered and linked reports Gebucht.
    if (HasRow(QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Bestellungen_Details WHERE lng_ExtraID = ?"),
               id) ||
        HasRow(
            QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Vorbestellungen_Details WHERE lng_ExtraID = ?"),
            id)) {
        return Verwendung::Gebucht;
    }
    if (HasRow(QStringLiteral("SELECT 1 FROM tbl_Verwaltung_Produkte_Extras WHERE lng_ProduktExtraID = ?"),
               id)) {
        return Verwendung::Verknuepft;
    }
    return Verwendung::Frei;
}

} // namespace masterdata
