/*
 * Reads and writes the web shop's order hours for each weekday and its single pick-up row.
 * LoadBestellzeiten always returns seven entries and fills in only the weekdays the table has.
 * SaveBestellzeiten writes each weekday back by lngWochentag, updating its row or inserting one
 * when the update touched none. It then writes the pick-up settings to the lowest-id row of
 * tbl_OnlineShop_Lieferzeiten, the same row LoadLieferzeiten reads, all inside one transaction.
 */
#include "app/shop/modOnlineShopSettingsBestellzeiten.h"

#include "app/core/modMDI.h"
#include "platform/db/Connection.h"

namespace shop {

QList<Bestellzeit> LoadBestellzeiten()
{
    // Seeded with one default entry per weekday 1 to 7 at index weekday - 1, so a weekday without
    // a row keeps the closed defaults and stored = false.
    QList<Bestellzeit> tage;
    for (int tag = 1; tag <= 7; ++tag) {
        Bestellzeit b;
        b.lngWochentag = tag;
        tage << b;
    }
    QSqlQuery query = core::MainConnection.Query(QStringLiteral(
        "SELECT lngWochentag, lngMittagVonStunden, lngMittagVonMinuten, lngMittagBisStunden, "
        "lngMittagBisMinuten, lngMittagGeschlossen, lngAbendVonStunden, lngAbendVonMinuten, "
        "lngAbendBisStunden, lngAbendBisMinuten, lngAbendGeschlossen FROM tbl_OnlineShop_Bestellzeiten "
        "WHERE lngWochentag BETWEEN 1 AND 7 ORDER BY lngWochentag ASC"));
    while (query.next()) {
        // The WHERE clause keeps lngWochentag in 1..7, so the index stays in 0..6: weekday 3 fills
        // tage[2]. A second row for the same weekday overwrites the first.
        Bestellzeit& b = tage[query.value(0).toInt() - 1];
        b.lngMittagVonStunden = query.value(1).toInt();
        b.lngMittagVonMinuten = query.value(2).toInt();
        b.lngMittagBisStunden = query.value(3).toInt();
        b.lngMittagBisMinuten = query.value(4).toInt();
        // Any nonzero value becomes 1, so a stored -1 reads as closed; 0 stays open.
        b.lngMittagGeschlossen = query.value(5).toInt() != 0 ? 1 : 0;
        b.lngAbendVonStunden = query.value(6).toInt();
        b.lngAbendVonMinuten = query.value(7).toInt();
        b.lngAbendBisStunden = query.value(8).toInt();
        b.lngAbendBisMinuten = query.value(9).toInt();
        b.lngAbendGeschlossen = query.value(10).toInt() != 0 ? 1 : 0;
        b.stored = true;
    }
    return tage;
}

std::optional<Lieferzeiten> LoadLieferzeiten()
{
    QSqlQuery query = core::MainConnection.Query(
        QStringLiteral("SELECT lng_Abholzeit, lng_LastOrder, lng_ShopStatus, txt_EMailAdresse "
                       "FROM tbl_OnlineShop_Lieferzeiten ORDER BY lng_ID LIMIT 1"));
    if (!query.next())
        return std::nullopt;
    Lieferzeiten l;
    l.lng_Abholzeit = query.value(0).toInt();
    l.lng_LastOrder = query.value(1).toInt();
    l.lng_ShopStatus = query.value(2).toInt();
    l.txt_EMailAdresse = query.value(3).toString();
    return l;
}

void SaveBestellzeiten(const QList<Bestellzeit>& tage, const Lieferzeiten& l)
{
    db::Transaction transaction(core::MainConnection);
    for (const Bestellzeit& b : tage) {
        // Bound in placeholder order: the ten time and closed values, then lngWochentag last,
        // which serves as the UPDATE's WHERE value and as the INSERT's last column.
        const QVariantList values{b.lngMittagVonStunden, b.lngMittagVonMinuten,  b.lngMittagBisStunden,
                                  b.lngMittagBisMinuten, b.lngMittagGeschlossen, b.lngAbendVonStunden,
                                  b.lngAbendVonMinuten,  b.lngAbendBisStunden,   b.lngAbendBisMinuten,
                                  b.lngAbendGeschlossen, b.lngWochentag};
        const int changed = core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_OnlineShop_Bestellzeiten SET lngMittagVonStunden = ?, "
                           "lngMittagVonMinuten = ?, lngMittagBisStunden = ?, lngMittagBisMinuten = ?, "
                           "lngMittagGeschlossen = ?, lngAbendVonStunden = ?, lngAbendVonMinuten = ?, "
                           "lngAbendBisStunden = ?, lngAbendBisMinuten = ?, lngAbendGeschlossen = ? "
                           "WHERE lngWochentag = ?"),
            values);
        // No row has this weekday yet, so one is inserted with the same values.
        if (changed == 0) {
            core::MainConnection.Execute(
                QStringLiteral("INSERT INTO tbl_OnlineShop_Bestellzeiten (lngMittagVonStunden, "
                               "lngMittagVonMinuten, lngMittagBisStunden, lngMittagBisMinuten, "
                               "lngMittagGeschlossen, lngAbendVonStunden, lngAbendVonMinuten, "
                               "lngAbendBisStunden, lngAbendBisMinuten, lngAbendGeschlossen, lngWochentag) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
        }
    }
    const QVariantList values{l.lng_Abholzeit, l.lng_LastOrder, l.lng_ShopStatus, l.txt_EMailAdresse};
    // Min(lng_ID) picks the row LoadLieferzeiten reads (ORDER BY lng_ID LIMIT 1); it is null when
    // the table has no row.
    const QVariant first =
        core::MainConnection.Scalar(QStringLiteral("SELECT Min(lng_ID) FROM tbl_OnlineShop_Lieferzeiten"));
    if (first.isNull()) {
        core::MainConnection.Execute(QStringLiteral("INSERT INTO tbl_OnlineShop_Lieferzeiten (lng_Abholzeit, "
                                                    "lng_LastOrder, lng_ShopStatus, txt_EMailAdresse) "
                                                    "VALUES (?, ?, ?, ?)"),
                                     values);
    } else {
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_OnlineShop_Lieferzeiten SET lng_Abholzeit = ?, "
                           "lng_LastOrder = ?, lng_ShopStatus = ?, "
                           "txt_EMailAdresse = ? WHERE lng_ID = ?"),
            QVariantList(values) << first);
    }
    // Reached only after every statement above has returned; an exception skips the commit.
    transaction.Commit();
}

} // namespace shop
