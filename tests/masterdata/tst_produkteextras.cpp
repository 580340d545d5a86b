/*
 * Tests the product-extras store on a fresh test database for each test function. Most tests save
 * extras built by a local helper through SaveProduktExtra, then check the rows written, what
 * LoadProduktExtra returns and the flags stored. Faults are injected as SQLite triggers that abort
 * a write on the price table. A ScriptedDialogsGuard records the messages the store shows, so
 * their title and text can be checked. The other tests cover the case-insensitive name check, the
 * two guards for linked products and bookings, and the single-value lookups with their results for
 * an unknown ID.
 */
#include "app/masterdata/modProdukteExtras.h"

#include "masterdata/MasterDataTest.h"
#include "support/ScriptedDialogs.h"

#include <QtTest>

using masterdata::ProduktExtra;

namespace {

// Builds an extra with fixed unit, position and packaging text; only the name, status and web-shop
// flag vary. The pair stored for group index g is {1.5 + g * 0.25, (g + 1) % 3}. So index 0 gets
// {1.5, 1}, index 2 gets {2.0, 0} and index 9 gets {3.75, 1}, which gives each group different
// values to compare after a reload.
ProduktExtra Extra(const QString& name, bool inaktiv = false, bool internet = true)
{
    ProduktExtra extra;
    extra.txt_Extra = name;
    extra.txt_Stueckelung = QStringLiteral("Dose");
    extra.lng_Einheit = 2;
    extra.lng_Reihenfolge = 40;
    extra.flag_Internet = internet;
    extra.flag_Status = inaktiv;
    for (int g = 0; g < masterdata::kPreisGruppen; ++g) {
        extra.Preise[g] = {1.5 + g * 0.25, (g + 1) % 3};
    }
    return extra;
}

// Counts every price row in the table, not just those of one extra, so the checks rely on the
// database holding only the extras the test created.
int PriceRows()
{
    return mdtest::Count(QStringLiteral("tbl_Verwaltung_ProdukteExtras_Preise"));
}

} // namespace

// The extras store: save with ten prices, the name check, the guards and the lookups.
class TestProdukteExtras : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new database for every test function and data row, so IDs and row counts never carry
        // over from one to the next.
        m_db = std::make_unique<mdtest::Database>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }
    void cleanup() { m_db.reset(); }

    void newExtraGetsTenPricesAndKeepsThem_data()
    {
        QTest::addColumn<qint32>("newId");
        // Both -1 and 0 mean that no extra is loaded, and each must produce a new extra with an ID
        // above 0.
        QTest::newRow("cleared mask") << -1;
        QTest::newRow("window just opened") << 0;
    }
    void newExtraGetsTenPricesAndKeepsThem()
    {
        QFETCH(qint32, newId);
        const ProduktExtra extra = Extra(QStringLiteral("Knoblauch"));
        const qint32 id = masterdata::SaveProduktExtra(extra, newId).value();
        QVERIFY(id > 0);
        // One price row per group. The next check pins the group numbers to 1 through 10, so array
        // index g is stored as group g + 1.
        QCOMPARE(PriceRows(), 10);
        QCOMPARE(mdtest::Scalar(QStringLiteral("SELECT group_concat(lng_Gruppe) FROM (SELECT lng_Gruppe FROM "
                                               "tbl_Verwaltung_ProdukteExtras_Preise WHERE lng_ExtraID = ? "
                                               "ORDER BY lng_Gruppe)"),
                                {id})
                     .toString(),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        // The price-row IDs in group order are kept so the check after the second save can prove
        // that it reused the existing rows.
        const QString rowIds =
            mdtest::Scalar(QStringLiteral("SELECT group_concat(lng_ID) FROM (SELECT lng_ID FROM "
                                          "tbl_Verwaltung_ProdukteExtras_Preise ORDER BY lng_Gruppe)"))
                .toString();

        ProduktExtra loaded = masterdata::LoadProduktExtra(id).value();
        QCOMPARE(loaded.txt_Extra, QStringLiteral("Knoblauch"));
        QCOMPARE(loaded.txt_Stueckelung, QStringLiteral("Dose"));
        QCOMPARE(loaded.lng_Einheit, 2);
        QCOMPARE(loaded.lng_Reihenfolge, 40);
        QVERIFY(loaded.flag_Internet && !loaded.flag_Status);
        QCOMPARE(loaded.Preise, extra.Preise);
        // A save leaves flag_Updated at -1, the stored form of true.
        QCOMPARE(
            mdtest::Scalar(QStringLiteral("SELECT flag_Updated FROM tbl_Verwaltung_ProdukteExtras")).toInt(),
            -1);

        // Changes the price of the last group and deactivates the extra, then saves under the
        // existing ID, which must come back unchanged.
        loaded.Preise[9] = {7.0, 0};
        loaded.flag_Status = true;
        QCOMPARE(masterdata::SaveProduktExtra(loaded, id), std::optional<qint32>(id));
        QCOMPARE(PriceRows(), 10);
        QCOMPARE(mdtest::Scalar(QStringLiteral("SELECT group_concat(lng_ID) FROM (SELECT lng_ID FROM "
                                               "tbl_Verwaltung_ProdukteExtras_Preise ORDER BY lng_Gruppe)"))
                     .toString(),
                 rowIds);
        QCOMPARE(masterdata::LoadProduktExtra(id)->Preise, loaded.Preise);
        // flag_Status true is also stored as -1.
        QCOMPARE(
            mdtest::Scalar(QStringLiteral("SELECT flag_Status FROM tbl_Verwaltung_ProdukteExtras")).toInt(),
            -1);
    }

    void extraDeletedMeanwhileIsAddedAgain()
    {
        // The ID is kept after the delete, as a window that still shows the extra would keep it.
        const qint32 id = masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), -1).value();
        QVERIFY(masterdata::DeleteProduktExtra(id));
        // Deleting the extra also removes all ten of its price rows.
        QCOMPARE(PriceRows(), 0);
        // Saving under an ID that no longer exists does not fail: a new extra with a new ID and
        // ten fresh price rows is inserted, and the old ID stays unloadable.
        const qint32 again = masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), id).value();
        QVERIFY(again != id);
        QCOMPARE(PriceRows(), 10);
        QCOMPARE(masterdata::LoadProduktExtra(id), std::nullopt);
    }

    void failedSaveLeavesNoRows()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        // The trigger aborts the insert of the group 6 price row partway through the save. The
        // counts below show that nothing of the save remains, neither the extra row nor any price
        // row.
        core::MainConnection.Execute(
            QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON tbl_Verwaltung_ProdukteExtras_Preise "
                           "WHEN NEW.lng_Gruppe = 6 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        QCOMPARE(masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), -1), std::nullopt);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_ProdukteExtras")), 0);
        QCOMPARE(PriceRows(), 0);
        // The failed save is reported in a message under this title instead of going unnoticed.
        QCOMPARE(dialogs->Last().title, QStringLiteral("Speichern Extra"));
        QVERIFY(
            dialogs->Last().text.startsWith(QStringLiteral("Das Extra konnte nicht gespeichert werden.")));
    }

    void failedDeleteKeepsBoth()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        const qint32 id = masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), -1).value();
        // Blocks every delete on the price table, so deleting the extra fails at its prices.
        core::MainConnection.Execute(
            QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON tbl_Verwaltung_ProdukteExtras_Preise "
                           "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        // The delete reports failure, and the extra and all ten of its prices are still there.
        QVERIFY(!masterdata::DeleteProduktExtra(id));
        QVERIFY(masterdata::LoadProduktExtra(id));
        QCOMPARE(PriceRows(), 10);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Extra"));
    }

    void duplicateName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "Käse" << true;
        // Case folding covers the umlaut, so KÄSE matches Käse, while Kase has a different letter
        // and does not.
        QTest::newRow("other case, umlaut too") << "KÄSE" << true;
        QTest::newRow("without the umlaut") << "Kase" << false;
    }
    void duplicateName()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const qint32 id = masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), -1).value();
        // Yields the matching extra's ID or -1. The second argument is an ID to leave out, so a
        // saved extra is never a duplicate of itself.
        QCOMPARE(masterdata::ProduktExtraExists(name, -1), matches ? id : -1);
        QCOMPARE(masterdata::ProduktExtraExists(name, id), -1);
    }

    void guards()
    {
        const qint32 offered = masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse")), -1).value();
        const qint32 ordered = masterdata::SaveProduktExtra(Extra(QStringLiteral("Oliven")), -1).value();
        const qint32 preOrdered = masterdata::SaveProduktExtra(Extra(QStringLiteral("Pilze")), -1).value();
        const qint32 unused = masterdata::SaveProduktExtra(Extra(QStringLiteral("Rucola")), -1).value();
        // Links the first extra to product 1, so a product offers it.
        mdtest::Insert(QStringLiteral("tbl_Verwaltung_Produkte_Extras"),
                       {"lng_ProduktID", "lng_ProduktExtraID"}, {1, offered});
        // The two order lines differ only in their first argument, and the checks below show that
        // both kinds count as bookings.
        mdtest::InsertOrderLine(false, 1000, -1, ordered);
        mdtest::InsertOrderLine(true, 2000, -1, preOrdered);

        // Deactivation is refused only while a product offers the extra.
        QVERIFY(masterdata::ProduktExtraHasProdukte(offered, true));
        // With false as the second argument even the offered extra yields false, and an extra that
        // is only ordered yields false as well.
        QVERIFY(!masterdata::ProduktExtraHasProdukte(offered, false));
        QVERIFY(!masterdata::ProduktExtraHasProdukte(ordered, true));
        QVERIFY(!masterdata::ProduktExtraHasProdukte(-1, true));

        // The booking check counts the product link as well as both kinds of order line; only the
        // extra used nowhere yields false.
        QVERIFY(masterdata::ProduktExtraHasBuchungen(offered));
        QVERIFY(masterdata::ProduktExtraHasBuchungen(ordered));
        QVERIFY(masterdata::ProduktExtraHasBuchungen(preOrdered));
        QVERIFY(!masterdata::ProduktExtraHasBuchungen(unused));
    }

    void lookups()
    {
        // One extra is active and not in the web shop, the other is inactive but in the web shop,
        // so neither lookup can pass by reading the wrong flag.
        const qint32 aktiv =
            masterdata::SaveProduktExtra(Extra(QStringLiteral("Käse"), false, false), -1).value();
        const qint32 inaktiv =
            masterdata::SaveProduktExtra(Extra(QStringLiteral("Pilze"), true, true), -1).value();
        QVERIFY(!masterdata::IsProduktExtraInaktiv(aktiv));
        QVERIFY(masterdata::IsProduktExtraInaktiv(inaktiv));
        // An unknown ID reads as inactive and as in the web shop, while its name is empty and
        // loading it yields nothing.
        QVERIFY(masterdata::IsProduktExtraInaktiv(999));
        QVERIFY(!masterdata::IsProduktExtraInternet(aktiv));
        QVERIFY(masterdata::IsProduktExtraInternet(inaktiv));
        QVERIFY(masterdata::IsProduktExtraInternet(999));
        QCOMPARE(masterdata::GetProduktExtraBezeichnung(aktiv), QStringLiteral("Käse"));
        QCOMPARE(masterdata::GetProduktExtraBezeichnung(999), QString());
        QCOMPARE(masterdata::LoadProduktExtra(999), std::nullopt);
        // The shop export reads the view with the prices of group 1 of the active extras.
        QCOMPARE(mdtest::Count(QStringLiteral("view_Verwaltung_ProdukteExtras"),
                               QStringLiteral("lng_Gruppe = 1 AND flag_Status = 0")),
                 1);
    }

private:
    // Owns the test database of the running test function; cleanup releases it.
    std::unique_ptr<mdtest::Database> m_db;
};

QTEST_MAIN(TestProdukteExtras)
#include "tst_produkteextras.moc"
