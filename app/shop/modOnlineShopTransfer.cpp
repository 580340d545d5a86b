/*
 * Rebuilds the shop's export database file from the business database. BuildShopDatabase opens the
 * export file, and inside one transaction Fill empties its eleven tables and refills each from a
 * query on the main connection, mostly through CopyRows, reporting progress to the view between
 * steps. After the commit the file is compacted by way of the clean path. A database error
 * anywhere in the refill is reported and ends the build with false before compaction.
 */
#include "app/shop/modOnlineShopTransfer.h"

#include "app/core/modMDI.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/shop/ShopTransferView.h"
#include "platform/db/Compact.h"
#include "platform/db/Connection.h"
#include "platform/util/ProgramFolder.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace shop {

namespace {

const QString kTitle = QStringLiteral("Online Shop - Internet Daten Transfer");

// Copies every row of a query on the business database into an export table, value by value (bound).
// convert, when given, rewrites a row's values first.
void CopyRows(db::Connection& target, const QString& select, const QString& insert,
              const std::function<bool(QVariantList&)>& convert = {})
{
    QSqlQuery rows = core::MainConnection.Query(select);
    // The column count comes from the query itself, so each select must list its columns in the
    // order of the insert's placeholders.
    const int columns = rows.record().count();
    while (rows.next()) {
        QVariantList values;
        for (int i = 0; i < columns; ++i)
            values << rows.value(i);
        // A convert that returns false drops the row; convert may also change the values before
        // they are bound.
        if (convert && !convert(values))
            continue;
        target.Execute(insert, values);
    }
}

// Placeholder list for a bound insert: Marks(3) gives "?, ?, ?".
QString Marks(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Runs inside the caller's transaction on shopDb; its progress goes from 5 to 85, leaving 0 and 90
// to 95 to BuildShopDatabase.
void Fill(db::Connection& shopDb, ShopTransferView& view)
{
    // Emptying every table first makes the refill replace the old contents; the caller's
    // transaction keeps the old rows if anything later fails.
    for (const char* table : {"tblAbholung", "tblArtikel", "tblBestellzeiten", "tblCorpprateIdentity",
                              "tblDokumente", "tblGruppe", "tblLastOrder", "tblLieferbedingungen",
                              "tblShopStatus", "tblZusatz", "tblZusatzGruppe"})
        shopDb.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));

    view.SetStatus(QStringLiteral("Datenbank: Lieferzeiten...."), 5);
    QSqlQuery lieferzeiten = core::MainConnection.Query(
        QStringLiteral("SELECT lng_Abholzeit, lng_LastOrder, lng_ShopStatus, txt_EMailAdresse "
                       "FROM tbl_OnlineShop_Lieferzeiten ORDER BY lng_ID LIMIT 1"));
    // Only the lowest-id row is exported; without one, tblAbholung, tblLastOrder and tblShopStatus
    // stay empty.
    if (lieferzeiten.next()) {
        shopDb.Execute(QStringLiteral("INSERT INTO tblAbholung (lngLieferzeit) VALUES (?)"),
                       {lieferzeiten.value(0)});
        shopDb.Execute(QStringLiteral("INSERT INTO tblLastOrder (lngLieferzeit) VALUES (?)"),
                       {lieferzeiten.value(1)});
        shopDb.Execute(
            QStringLiteral("INSERT INTO tblShopStatus (lngShopStatus, txtEMailAdresse) VALUES (?, ?)"),
            {lieferzeiten.value(2), lieferzeiten.value(3)});
    }

    // Only active products with lng_Gruppe = 1 and flag_InternetPreis set go out; txt_Beschreibung
    // fills both the short and the long description.
    view.SetStatus(QStringLiteral("Datenbank: Produkte...."), 10);
    // Pictures go to the shop only for products that show pictures; a missing name is empty.
    CopyRows(
        shopDb,
        QStringLiteral("SELECT lng_ID, txt_Produkt, lng_ProduktGruppe, dbl_Preis, lng_Reihenfolge, "
                       "txt_Beschreibung, txt_Beschreibung, "
                       "CASE WHEN flag_InternetBilder <> 0 THEN Coalesce(txt_BildKlein, '') ELSE '' END, "
                       "CASE WHEN flag_InternetBilder <> 0 THEN Coalesce(txt_BildGross, '') ELSE '' END "
                       "FROM view_Verwaltung_Produkte WHERE lng_Gruppe = 1 AND flag_InternetPreis <> 0 "
                       "AND flag_Status = 0 ORDER BY lng_ID"),
        QStringLiteral("INSERT INTO tblArtikel (ID, strArtikelName, lngArtikelGruppe, dblPreis, lngOrder, "
                       "strKurzBeschreibung, strBeschreibung, strPics, strPicsLarge) VALUES (") +
            Marks(9) + QLatin1Char(')'));

    view.SetStatus(QStringLiteral("Datenbank: Bestellzeiten...."), 40);
    // One column list serves both statements, so the values always line up with the same-named
    // columns.
    const QString hours = QStringLiteral(
        "lngWochentag, lngMittagGeschlossen, lngMittagVonStunden, lngMittagVonMinuten, lngMittagBisStunden, "
        "lngMittagBisMinuten, lngAbendGeschlossen, lngAbendVonStunden, lngAbendVonMinuten, "
        "lngAbendBisStunden, "
        "lngAbendBisMinuten");
    CopyRows(
        shopDb,
        QStringLiteral("SELECT %1 FROM tbl_OnlineShop_Bestellzeiten ORDER BY lngWochentag ASC").arg(hours),
        QStringLiteral("INSERT INTO tblBestellzeiten (%1) VALUES (%2)").arg(hours, Marks(11)));

    view.SetStatus(QStringLiteral("Datenbank: Corporate Identity...."), 45);
    // Every row is copied, the defaults row 0 as well as row 1.
    CopyRows(shopDb,
             QStringLiteral("SELECT lng_ID, txt_BalkenfarbeHEX, txt_SchriftfarbeHEX, txt_Hintergrundbild, "
                            "txt_ShopTitel FROM tbl_OnlineShop_CorporateIdentity ORDER BY lng_ID ASC"),
             QStringLiteral("INSERT INTO tblCorpprateIdentity (lng_ID, strBalkenfarbe, strSchriftfarbe, "
                            "strHintergrundbild, strShopTitel) VALUES (") +
                 Marks(5) + QLatin1Char(')'));

    view.SetStatus(QStringLiteral("Datenbank: Dokumente...."), 50);
    // Only row 1, the current texts, goes out; the e-mail subject and body are not exported.
    CopyRows(
        shopDb,
        QStringLiteral("SELECT lng_ID, txt_DokumenteAGB, txt_DokumenteKontakt, txt_DokumenteFAQ, "
                       "txt_DokumenteWiderspruch, txt_DokumenteDatenschutz, txt_News, txt_BestellungDanke "
                       "FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 1"),
        QStringLiteral("INSERT INTO tblDokumente (ID, strAGB, strKontakt, strFAQ, strWiderspruchsrecht, "
                       "strDatenschutz, strNews, strBestellungDanke) VALUES (") +
            Marks(8) + QLatin1Char(')'));

    view.SetStatus(QStringLiteral("Datenbank: Gruppen...."), 55);
    // Only groups with flag_Internet set.
    CopyRows(shopDb,
             QStringLiteral(
                 "SELECT lng_ID, txt_ProduktGruppe, lng_Reihenfolge FROM tbl_Verwaltung_ProdukteKategorien "
                 "WHERE flag_Internet <> 0 ORDER BY lng_ID"),
             QStringLiteral("INSERT INTO tblGruppe (ID, strArtikelGruppe, lngOrder) VALUES (?, ?, ?)"));

    view.SetStatus(QStringLiteral("Datenbank: Lieferbedingungen...."), 70);
    // Only rows marked as delivery areas; the stored -1 satisfies <> 0.
    CopyRows(
        shopDb,
        QStringLiteral(
            "SELECT lng_PLZ, txt_Ort, dbl_Mindestbestellmenge, lng_Lieferzeiten FROM tbl_PLZ_Verzeichnis "
            "WHERE bool_Liefergebiet <> 0 ORDER BY lng_PLZ, lng_ID"),
        QStringLiteral(
            "INSERT INTO tblLieferbedingungen (lngPLZ, strOrt, dblMindestbestellmenge, dblLieferzeit) "
            "VALUES (?, ?, ?, ?)"));

    view.SetStatus(QStringLiteral("Datenbank: Extras...."), 75);
    CopyRows(
        shopDb,
        QStringLiteral(
            "SELECT lng_ID, txt_Extra, dbl_Preis, lng_Reihenfolge FROM view_Verwaltung_ProdukteExtras "
            "WHERE lng_Gruppe = 1 AND flag_Status = 0 ORDER BY lng_ID"),
        QStringLiteral("INSERT INTO tblZusatz (ID, strZusatzName, dblPreis, lngOrder) VALUES (?, ?, ?, ?)"));

    view.SetStatus(QStringLiteral("Datenbank: Produkte Extras...."), 85);
    // values[2] is lng_ProduktExtraID; rows for which IsProduktExtraInternet returns false are
    // left out.
    CopyRows(
        shopDb,
        QStringLiteral("SELECT lng_ID, lng_ProduktID, lng_ProduktExtraID FROM tbl_Verwaltung_Produkte_Extras "
                       "ORDER BY lng_ID"),
        QStringLiteral("INSERT INTO tblZusatzGruppe (ID, lngArtikel, lngZusatz) VALUES (?, ?, ?)"),
        [](QVariantList& values) { return masterdata::IsProduktExtraInternet(values[2].toInt()); });
}

} // namespace

QString ShopDatabasePath()
{
    return util::ProgramPath(QStringLiteral("Data/DBOnlineShop.db"));
}

QString ShopDatabaseCleanPath()
{
    return util::ProgramPath(QStringLiteral("Data/DBOnlineShop_CLEAN.db"));
}

bool BuildShopDatabase(ShopTransferView& view)
{
    view.SetStatus(QStringLiteral("Datenbank initialisieren...."), 0);
    try {
        // Any db::Error from opening, filling or committing lands in the catch below, and Commit
        // is then not reached.
        db::Connection shopDb;
        shopDb.Open(ShopDatabasePath());
        db::Transaction transaction(shopDb);
        Fill(shopDb, view);
        transaction.Commit();
        // Closed inside the try block, before the compaction works on the file by its path.
        shopDb.Close();
    } catch (const db::Error& error) {
        // Clears the progress text so the view no longer shows a step that did not finish.
        view.SetStatusText(QString());
        masterdata::ReportStoreFailure(kTitle,
                                       QStringLiteral("Die Shop Datenbank konnte nicht erstellt werden. Die "
                                                      "bisherige Shop Datenbank bleibt erhalten."),
                                       error.text());
        return false;
    }

    view.SetStatus(QStringLiteral("Datenbank komprimieren...."), 90);
    QString error;
    // A failed compaction still returns true, because the refill itself was committed.
    if (!db::CompactDatabaseFile(ShopDatabasePath(), ShopDatabaseCleanPath(), error)) {
        masterdata::ReportStoreFailure(
            kTitle,
            QStringLiteral("Die Shop Datenbank konnte nicht komprimiert werden; sie ist vollständig, "
                           "aber nicht komprimiert."),
            error);
        return true;
    }
    view.SetStatus(QStringLiteral("Datenbank komprimiert...."), 95);
    return true;
}

} // namespace shop
