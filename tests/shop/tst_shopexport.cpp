/*
 * Checks shop::BuildShopDatabase, which refills the export file at shop::ShopDatabasePath() from
 * the program's business tables and compacts it through a second file at ShopDatabaseCleanPath().
 * Each test edits the business database through shoptest::Execute and runs the build with a
 * RecordingTransferView, which keeps each status text and percentage as a pair in call order. The
 * export is then read through a db::Connection of the test's own. The tests cover which rows are
 * exported, repeated runs, file permissions, and what remains when the refill or the compaction
 * fails.
 */
#include "RecordingTransferView.h"
#include "ShopSettingsTest.h"

#include "app/shop/modOnlineShopTransfer.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// A query on the export file through a connection of the test's own.
QVariant ExportScalar(const QString& sql)
{
    // Opened read-only and closed before returning, so a check neither changes the export nor
    // keeps it open across the next build.
    db::Connection exported;
    exported.Open(shop::ShopDatabasePath(), db::OpenMode::ReadOnly);
    const QVariant value = exported.Scalar(sql);
    exported.Close();
    return value;
}

QString ExportList(const QString& sql)
{
    // Wraps sql as a subquery and joins its rows with '|' through SQLite's group_concat into one
    // comparable string. The inner query must name its column v and order its own rows. No rows
    // gives NULL, which comes back as an empty string.
    return ExportScalar(QStringLiteral("SELECT group_concat(v, '|') FROM (") + sql + QStringLiteral(")"))
        .toString();
}

} // namespace

// The shop export: Data/DBOnlineShop.db refilled from the business database and compacted.
class TestShopExport : public QObject {
    Q_OBJECT
private slots:
    // Each UPDATE below sets up one export rule. The checks read the export under its own table
    // and column names.
    void exportsExactlyTheShopsRows()
    {
        shoptest::Program p(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // An inactive web product, a product with pictures shown (one name missing), one with names but not
        // shown, an apostrophe and umlauts, a price with decimals, a category off the web, an extra off the
        // web.
        shoptest::Execute("UPDATE tbl_Verwaltung_Produkte SET flag_Status = -1 WHERE txt_Kurzzeichen = 'G4'");
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_Produkte SET flag_InternetBilder = -1, txt_BildKlein = NULL, "
            "txt_BildGross = 'p1.jpg' WHERE txt_Kurzzeichen = 'P1'");
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_Produkte SET txt_BildKlein = 'p2s.jpg', txt_BildGross = 'p2.jpg', "
            "txt_Produkt = 'Pizza d''Oro Spezial für Gäste' WHERE txt_Kurzzeichen = 'P2'");
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_Produkte_Preise SET dbl_Preis = 12.35 WHERE lng_Gruppe = 1 AND "
            "lng_ProduktID = (SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = 'P2')");
        shoptest::Execute("UPDATE tbl_Verwaltung_ProdukteKategorien SET flag_Internet = 0 WHERE "
                          "txt_ProduktGruppe = 'Desserts'");
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_ProdukteExtras SET flag_Internet = 0 WHERE txt_Extra = 'Oliven'");
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_ProdukteExtras SET flag_Status = -1 WHERE txt_Extra = 'Parmesan'");
        shoptest::Execute(
            "UPDATE tbl_OnlineShop_Lieferzeiten SET txt_EMailAdresse = 'shop@pizza.ch', lng_ShopStatus = -1");

        shoptest::RecordingTransferView view;
        QVERIFY(shop::BuildShopDatabase(view));
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
        // statuses holds text and percent pairs: the build starts at 0 and ends with compaction at
        // 95.
        QCOMPARE(view.statuses.first(), qMakePair(QStringLiteral("Datenbank initialisieren...."), 0));
        QCOMPARE(view.statuses.last(), qMakePair(QStringLiteral("Datenbank komprimiert...."), 95));

        // 16 demo products, one made inactive.
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblArtikel").toInt(), 14);
        QCOMPARE(
            ExportScalar("SELECT Count(*) FROM tblArtikel WHERE strArtikelName = 'Rotwein Merlot 0.75 l'")
                .toInt(),
            0);
        // Lists only products starting with 'Pizza ' as name, price, storage type, small picture
        // and large picture. P1 shows pictures and exports p1.jpg with an empty small name. P2
        // does not show pictures, so its names are dropped. typeof real shows that even whole
        // prices are stored as floating point, printed as 21.0. In SQLite, || with NULL yields
        // NULL and group_concat skips NULL rows, so the empty picture fields are exported as empty
        // strings, not NULL. The apostrophe in d'Oro survives.
        QCOMPARE(
            ExportList(
                "SELECT strArtikelName || '/' || dblPreis || '/' || typeof(dblPreis) || '/' || strPics || "
                "'/' || strPicsLarge AS v FROM tblArtikel WHERE strArtikelName LIKE 'Pizza %' ORDER BY ID"),
            QStringLiteral("Pizza Margherita/16.5/real//p1.jpg|Pizza d'Oro Spezial für Gäste/12.35/real//|"
                           "Pizza Funghi/18.5/real//|Pizza Quattro Stagioni/21.0/real//"));
        // Desserts is missing because its category is off the web.
        QCOMPARE(ExportList("SELECT strArtikelGruppe AS v FROM tblGruppe ORDER BY ID"),
                 QStringLiteral("Pizza|Pasta|Salate|Getränke"));
        // Oliven is still listed although it is off the web, while Parmesan, made inactive, is
        // not. So extras are filtered by status, and flag_Internet only drops the links counted
        // below.
        QCOMPARE(ExportList("SELECT strZusatzName || '/' || dblPreis AS v FROM tblZusatz ORDER BY ID"),
                 QStringLiteral("Extra Käse/2.0|Oliven/1.5|Scharf/0.0|Knoblauch/1.0|Dressing Französisch/0.5|"
                                "Dressing Italienisch/0.5|Schlagrahm/1.5"));
        // Links to the extra that is off the web are left out.
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblZusatzGruppe").toInt(),
                 shoptest::Scalar("SELECT Count(*) FROM tbl_Verwaltung_Produkte_Extras e JOIN "
                                  "tbl_Verwaltung_ProdukteExtras x ON x.lng_ID = e.lng_ProduktExtraID WHERE "
                                  "x.flag_Internet <> 0")
                     .toInt());
        // Ordered by postcode; the minimum order and the delivery time come out as reals.
        QCOMPARE(
            ExportList(
                "SELECT lngPLZ || ' ' || strOrt || '/' || dblMindestbestellmenge || '/' || dblLieferzeit "
                "AS v FROM tblLieferbedingungen ORDER BY lngPLZ"),
            QStringLiteral("8001 Zürich/20.0/30.0|8002 Zürich/20.0/30.0|8004 Zürich/25.0/40.0|"
                           "8008 Zürich/25.0/45.0"));
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblBestellzeiten").toInt(), 7);
        // Both corporate identity rows, 0 and 1, are copied in rowid order.
        QCOMPARE(ExportList("SELECT lng_ID || '/' || strBalkenfarbe || '/' || strHintergrundbild AS v FROM "
                            "tblCorpprateIdentity ORDER BY rowid"),
                 QStringLiteral("0/990000/logo_demokurier.jpg|1/990000/logo_demokurier.jpg"));
        // The contact text keeps its HTML encoding, <br /> included, exactly as stored.
        QCOMPARE(ExportScalar("SELECT strKontakt FROM tblDokumente WHERE ID = 1").toString(),
                 QStringLiteral("Kontakt:<br />Bitte erfassen Sie hier Ihre Adresse und Telefonnummer."));
        // The shop status and the e-mail address come from the tbl_OnlineShop_Lieferzeiten row
        // edited above.
        QCOMPARE(ExportScalar("SELECT lngShopStatus || '/' || txtEMailAdresse FROM tblShopStatus").toString(),
                 QStringLiteral("-1/shop@pizza.ch"));
        QCOMPARE(ExportScalar("SELECT lngLieferzeit FROM tblAbholung").toInt(), 30);
        QCOMPARE(ExportScalar("SELECT lngLieferzeit FROM tblLastOrder").toInt(), 15);
        // In rollback-journal mode delete, no -wal side file is left beside the export.
        QCOMPARE(ExportScalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));

        // A second run replaces the content instead of adding to it.
        QVERIFY(shop::BuildShopDatabase(view));
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblArtikel").toInt(), 14);
        // The two corporate identity rows are not doubled by the second run either.
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblCorpprateIdentity").toInt(), 2);
    }

    // With tbl_OnlineShop_Lieferzeiten empty the build still succeeds. The pick-up, last-order and
    // shop-status tables stay empty, while the 15 products of the unedited demo data are still
    // exported.
    void withoutThePickUpRowThreeTablesStayEmpty()
    {
        shoptest::Program p(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::Execute("DELETE FROM tbl_OnlineShop_Lieferzeiten");
        shoptest::RecordingTransferView view;
        QVERIFY(shop::BuildShopDatabase(view));
        QCOMPARE(
            ExportScalar("SELECT (SELECT Count(*) FROM tblAbholung) + (SELECT Count(*) FROM tblLastOrder) + "
                         "(SELECT Count(*) FROM tblShopStatus)")
                .toInt(),
            0);
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblArtikel").toInt(), 15);
    }

    // The export holds the shop's contact address and texts: like every database file of the program it
    // is readable by its owner only, also once compacted (the compacted copy takes its place), whatever
    // the umask.
    void theExportIsForItsOwnerOnly()
    {
        shoptest::Program p(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // Returns the permission bits of a path, or -1 when stat fails, so a missing file fails
        // the comparison instead of matching.
        auto modeOf = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        // The export already exists at 0600 before the build.
        QCOMPARE(modeOf(shop::ShopDatabasePath()), 0600);
        // With umask 022 a newly created file would get 0644, yet the build must still leave 0600.
        // The old umask is restored before any QVERIFY can return early.
        const mode_t previous = ::umask(022);
        shoptest::RecordingTransferView view;
        const bool built = shop::BuildShopDatabase(view);
        ::umask(previous);
        QVERIFY(built);
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
        QVERIFY(!QFile::exists(shop::ShopDatabaseCleanPath()));
        QCOMPARE(modeOf(shop::ShopDatabasePath()), 0600);
    }

    // A first build makes a good export. A trigger added to that file then aborts every insert
    // into tblLieferbedingungen, so the second refill fails. The old product name and all four
    // delivery rows are still there afterwards, so the previous content was kept whole.
    void aFailedRefillKeepsThePreviousExport()
    {
        shoptest::Program p(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        shoptest::RecordingTransferView view;
        QVERIFY(shop::BuildShopDatabase(view));
        // An export whose delivery-area table cannot take rows any more.
        {
            db::Connection exported;
            exported.Open(shop::ShopDatabasePath());
            exported.Execute("CREATE TRIGGER refuse BEFORE INSERT ON tblLieferbedingungen "
                             "BEGIN SELECT RAISE(ABORT, 'voll'); END");
            exported.Close();
        }
        shoptest::Execute(
            "UPDATE tbl_Verwaltung_Produkte SET txt_Produkt = 'Neu' WHERE txt_Kurzzeichen = 'P1'");
        // The failed build returns false and is reported in exactly one message box.
        QVERIFY(!shop::BuildShopDatabase(view));
        QCOMPARE(p.dialogs().Questions().size(), 1);
        QVERIFY(p.dialogs().Last().text.contains(
            QStringLiteral("Die Shop Datenbank konnte nicht erstellt werden.")));
        QCOMPARE(
            ExportScalar("SELECT Count(*) FROM tblArtikel WHERE strArtikelName = 'Pizza Margherita'").toInt(),
            1);
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblLieferbedingungen").toInt(), 4);
    }

    // A directory at the compaction path cannot be replaced as a file, so compacting fails. The
    // build still returns true, reports the failure in one box, and the refilled export keeps its
    // 15 products.
    void aFailedCompactionKeepsTheRefilledExport()
    {
        shoptest::Program p(testsupport::TestProgramFolder::Content::Demo);
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // A folder where the compacted copy must go: it cannot be removed as a file.
        QVERIFY(QDir().mkpath(shop::ShopDatabaseCleanPath() + QStringLiteral("/besetzt")));
        shoptest::RecordingTransferView view;
        QVERIFY(shop::BuildShopDatabase(view));
        QCOMPARE(p.dialogs().Questions().size(), 1);
        QVERIFY(p.dialogs().Last().text.contains(QStringLiteral("nicht komprimiert")));
        // The export is built whatever the user chose to send: the box promises no transfer.
        QVERIFY2(!p.dialogs().Last().text.contains(QStringLiteral("übertragen")),
                 qPrintable(p.dialogs().Last().text));
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblArtikel").toInt(), 15);

        // A left-over copy from an earlier run is replaced.
        QVERIFY(QDir(shop::ShopDatabaseCleanPath()).removeRecursively());
        QFile leftOver(shop::ShopDatabaseCleanPath());
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.write("alt");
        leftOver.close();
        // With a plain file at that path, compaction succeeds and no copy remains afterwards.
        QVERIFY(shop::BuildShopDatabase(view));
        QVERIFY(!QFile::exists(shop::ShopDatabaseCleanPath()));
        QCOMPARE(ExportScalar("SELECT Count(*) FROM tblArtikel").toInt(), 15);
    }
};

QTEST_MAIN(TestShopExport)
#include "tst_shopexport.moc"
