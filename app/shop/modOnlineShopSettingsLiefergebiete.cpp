/*
 * Reads, finds, writes and deletes rows of tbl_PLZ_Verzeichnis by lng_ID, and checks postcode
 * text. SaveLiefergebiet updates the given id or, when that touches no row, inserts a new row and
 * returns its id. FindLiefergebietID gives -1 when nothing matches, which SaveLiefergebiet then
 * treats as a new row.
 */
#include "app/shop/modOnlineShopSettingsLiefergebiete.h"

#include "app/core/modMDI.h"

namespace shop {

std::optional<Liefergebiet> LoadLiefergebiet(qint32 id)
{
    QSqlQuery query = core::MainConnection.Query(
        QStringLiteral("SELECT txt_Land, lng_PLZ, txt_Ort, dbl_Mindestbestellmenge, lng_Lieferzeiten, "
                       "txt_Kurier, bool_Liefergebiet FROM tbl_PLZ_Verzeichnis WHERE lng_ID = ?"),
        {id});
    if (!query.next())
        return std::nullopt;
    Liefergebiet g;
    g.txt_Land = query.value(0).toString();
    g.lng_PLZ = query.value(1).toInt();
    g.txt_Ort = query.value(2).toString();
    g.dbl_Mindestbestellmenge = query.value(3).toDouble();
    g.lng_Lieferzeiten = query.value(4).toInt();
    g.txt_Kurier = query.value(5).toString();
    // The column holds -1 for yes, so any nonzero value counts as true.
    g.bool_Liefergebiet = query.value(6).toInt() != 0;
    return g;
}

qint32 SaveLiefergebiet(const Liefergebiet& g, qint32 id)
{
    const QVariantList values{g.txt_Land,
                              g.lng_PLZ,
                              g.txt_Ort,
                              g.dbl_Mindestbestellmenge,
                              g.lng_Lieferzeiten,
                              g.txt_Kurier,
                              g.bool_Liefergebiet ? -1 : 0};
    // A negative id, such as -1 from FindLiefergebietID, skips the update; an update that changes
    // no row also falls through to the insert.
    if (id >= 0 &&
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_PLZ_Verzeichnis SET txt_Land = ?, lng_PLZ = ?, txt_Ort = ?, "
                           "dbl_Mindestbestellmenge = ?, lng_Lieferzeiten = ?, txt_Kurier = ?, "
                           "bool_Liefergebiet = ? WHERE lng_ID = ?"),
            QVariantList(values) << id) > 0)
        return id;
    core::MainConnection.Execute(
        QStringLiteral(
            "INSERT INTO tbl_PLZ_Verzeichnis (txt_Land, lng_PLZ, txt_Ort, dbl_Mindestbestellmenge, "
            "lng_Lieferzeiten, txt_Kurier, bool_Liefergebiet) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        values);
    // last_insert_rowid() reports the row just inserted on this connection.
    return core::MainConnection.Scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

qint32 FindLiefergebietID(const QString& land, qint32 plz, const QString& ort)
{
    // Country and place use the DE_NOCASE collation; the postcode is compared exactly. With
    // several matches the lowest lng_ID wins.
    const QVariant id = core::MainConnection.Scalar(
        QStringLiteral("SELECT lng_ID FROM tbl_PLZ_Verzeichnis WHERE txt_Land = ? COLLATE DE_NOCASE AND "
                       "lng_PLZ = ? AND txt_Ort = ? COLLATE DE_NOCASE ORDER BY lng_ID LIMIT 1"),
        {land, plz, ort});
    return id.isNull() ? -1 : id.toInt();
}

void DeleteLiefergebiet(qint32 id)
{
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_PLZ_Verzeichnis WHERE lng_ID = ?"), {id});
}

bool IsValidPLZ(const QString& text)
{
    if (text.size() < 4 || text.size() > 5)
        return false;
    for (QChar c : text) {
        // Only ASCII 0 to 9 pass: "8001" and "80331" are valid, "123" and "8001a" are not.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace shop
