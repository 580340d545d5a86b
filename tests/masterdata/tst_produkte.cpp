/*
 * Exercises the product store against a fresh test database per test: saving and reloading prices
 * and extra links, short-code clash lookups, the booking guard, deleting, and picture handling.
 * init adds one "Pizza" category, and Pizza() builds a complete product in it. Pictures are
 * written into the temp folder by Stage and passed by bare name through BildAenderung::Gewaehlt; a
 * successful save copies them into the size's picture folder, named by the product id with the
 * staged extension. Failures are forced with SQLite triggers that RAISE(ABORT) on a chosen insert
 * or update, or with a picture name that was never staged. Results are checked both through the
 * store's own loaders and through direct SQL.
 */
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"

#include "masterdata/MasterDataTest.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QtTest>

using masterdata::BildAenderung;
using masterdata::BildGroesse;
using masterdata::Produkt;

namespace {

// The -1 id creates a new extra; value() throws if the save fails, so a broken helper aborts the
// test instead of yielding a bogus id.
qint32 AddExtra(const QString& name, bool inaktiv)
{
    masterdata::ProduktExtra extra;
    extra.txt_Extra = name;
    extra.flag_Status = inaktiv;
    return masterdata::SaveProduktExtra(extra, -1).value();
}

// Every price group gets a distinct pair: the first value is 14.5 + g, the second is g % 3. Group
// 0 gives {14.5, 0} and group 4 gives {18.5, 1}, so a mixed-up or shifted row shows up in
// comparisons.
Produkt Pizza(qint32 kategorie, const QString& kurzzeichen = QStringLiteral("MAR"))
{
    Produkt produkt;
    produkt.lng_ProduktGruppe = kategorie;
    produkt.txt_Kurzzeichen = kurzzeichen;
    produkt.txt_Produkt = QStringLiteral("Pizza Margherita");
    produkt.txt_Beschreibung = QStringLiteral("Tomaten, Mozzarella");
    produkt.txt_Stueckelung = QStringLiteral("Stk.");
    produkt.lng_Einheit = 1;
    produkt.lng_Reihenfolge = 3;
    for (int g = 0; g < masterdata::kPreisGruppen; ++g) {
        produkt.Preise[g] = {14.5 + g, g % 3};
    }
    return produkt;
}

QString Picture(BildGroesse groesse, const QString& name)
{
    return QDir(masterdata::ProduktBilderOrdner(groesse)).filePath(name);
}

// True only if the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// An unreadable or missing file reads as an empty array.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the bare name, which is what BildAenderung::Gewaehlt expects; the write result is
// ignored.
QString Stage(const QString& name, const QByteArray& content)
{
    WriteFile(QDir(masterdata::ProduktBilderTempOrdner()).filePath(name), content);
    return name;
}

// The column name is spliced into the SQL text and only the id is bound, so callers pass literal
// column names.
QVariant Column(qint32 id, const char* column)
{
    return mdtest::Scalar(
        QStringLiteral("SELECT %1 FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?").arg(QLatin1String(column)),
        {id});
}

// Hidden files are listed too, so any leftover in the picture folder, including a dot-file, makes
// a comparison fail.
QStringList Files(BildGroesse groesse)
{
    return QDir(masterdata::ProduktBilderOrdner(groesse)).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The product store: prices, extra links, short codes, the delete guard, pictures and failed saves.
class TestProdukte : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<mdtest::Database>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
        m_kategorie = mdtest::Insert(QStringLiteral("tbl_Verwaltung_ProdukteKategorien"),
                                     {"txt_ProduktGruppe"}, {QStringLiteral("Pizza")});
    }
    void cleanup() { m_db.reset(); }

    // The extras list mixes an active extra twice, an inactive one and the unknown id 999. Only
    // the active ones are linked, once each and in first-seen order, giving two links.
    void newProductGetsTenPricesAndLinksOnlyActiveExtras()
    {
        const qint32 aktiv = AddExtra(QStringLiteral("Knoblauch"), false);
        const qint32 inaktiv = AddExtra(QStringLiteral("Sardellen"), true);
        const qint32 zweites = AddExtra(QStringLiteral("Oliven"), false);
        Produkt produkt = Pizza(m_kategorie);
        produkt.Extras = {aktiv, inaktiv, 999, zweites, aktiv};

        const qint32 id = masterdata::SaveProdukt(produkt, -1).value();
        QVERIFY(id > 0);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte")), 1);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Preise"),
                               QStringLiteral("lng_ProduktID = ?"), {id}),
                 10);
        // Ordering inside the subquery makes group_concat list the stored group numbers in
        // sequence, which proves they run from 1 to 10.
        QCOMPARE(mdtest::Scalar(QStringLiteral("SELECT group_concat(lng_Gruppe) FROM (SELECT lng_Gruppe FROM "
                                               "tbl_Verwaltung_Produkte_Preise ORDER BY lng_Gruppe)"))
                     .toString(),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Extras")), 2);
        // New products start with flag_Updated and flag_InternetPreis at -1, with no small picture
        // and its upload flag at 0.
        QCOMPARE(Column(id, "flag_Updated").toInt(), -1);
        QCOMPARE(Column(id, "flag_InternetPreis").toInt(), -1);
        QCOMPARE(Column(id, "flag_UpdatedPicSmall").toInt(), 0);
        QVERIFY(Column(id, "txt_BildKlein").isNull());

        const Produkt loaded = masterdata::LoadProdukt(id).value();
        QCOMPARE(loaded.Preise, produkt.Preise);
        QCOMPARE(loaded.Extras, (QList<qint32>{aktiv, zweites}));
        QCOMPARE(loaded.txt_Stueckelung, QStringLiteral("Stk."));
        QCOMPARE(loaded.lng_ProduktGruppe, m_kategorie);
        QCOMPARE(masterdata::GetProduktKurzzeichen(id), QStringLiteral("MAR"));
        QCOMPARE(masterdata::GetProduktBezeichnung(id), QStringLiteral("Pizza Margherita"));
        // The view that order taking and the shop read has one row per price group.
        QCOMPARE(
            mdtest::Count(QStringLiteral("view_Verwaltung_Produkte"), QStringLiteral("lng_ID = ?"), {id}),
            10);
    }

    // Existing rows are overwritten in place in their group order and numbered 1 to 10; missing rows
    // are added; links to extras that became inactive are dropped.
    void savingAgainOverwritesInPlace()
    {
        const qint32 extra = AddExtra(QStringLiteral("Knoblauch"), false);
        Produkt produkt = Pizza(m_kategorie);
        produkt.Extras = {extra};
        const qint32 id = masterdata::SaveProdukt(produkt, -1).value();
        // Removing groups 2 and 5 leaves 8 price rows; keptRows records their ids in group order,
        // i.e. the rows of groups 1, 3, 4, 6, 7, 8, 9 and 10.
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Verwaltung_Produkte_Preise WHERE lng_Gruppe IN (2, 5)"));
        const QString keptRows =
            mdtest::Scalar(QStringLiteral("SELECT group_concat(lng_ID) FROM (SELECT lng_ID FROM "
                                          "tbl_Verwaltung_Produkte_Preise ORDER BY lng_Gruppe)"))
                .toString();
        // Marking every extra inactive means the existing link must disappear on the next save.
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_ProdukteExtras SET flag_Status = -1"));

        produkt.txt_Produkt = QStringLiteral("Margherita");
        produkt.Preise[0] = {9.9, 2};
        QCOMPARE(masterdata::SaveProdukt(produkt, id), std::optional<qint32>(id));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte")), 1);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Preise")), 10);
        // Renumbering in place moves the 8 kept rows to groups 1 to 8 in their old order, so their
        // ids must match keptRows; the two rows added become groups 9 and 10.
        QCOMPARE(
            mdtest::Scalar(
                QStringLiteral("SELECT group_concat(lng_ID) FROM (SELECT lng_ID FROM "
                               "tbl_Verwaltung_Produkte_Preise WHERE lng_Gruppe <= 8 ORDER BY lng_Gruppe)"))
                .toString(),
            keptRows);
        QCOMPARE(masterdata::LoadProdukt(id)->Preise, produkt.Preise);
        QCOMPARE(masterdata::LoadProdukt(id)->txt_Produkt, QStringLiteral("Margherita"));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Extras")), 0);
    }

    // The stored code is "Grü". A clash is reported as that product's id, otherwise -1; the
    // comparison ignores case even for the umlaut, is limited to the given category, skips the row
    // whose id is passed, and "Gru" counts as a different code.
    void shortCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sameCategory");
        QTest::addColumn<bool>("ownId");
        QTest::addColumn<bool>("clash");
        QTest::newRow("same code, same category") << "Grü" << true << false << true;
        QTest::newRow("other case, umlaut too") << "GRÜ" << true << false << true;
        QTest::newRow("same code, other category") << "Grü" << false << false << false;
        QTest::newRow("own row") << "grü" << true << true << false;
        QTest::newRow("other code") << "Gru" << true << false << false;
    }
    void shortCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, sameCategory);
        QFETCH(bool, ownId);
        QFETCH(bool, clash);
        const qint32 other = mdtest::Insert(QStringLiteral("tbl_Verwaltung_ProdukteKategorien"),
                                            {"txt_ProduktGruppe"}, {QStringLiteral("Salat")});
        const qint32 id = masterdata::SaveProdukt(Pizza(m_kategorie, QStringLiteral("Grü")), -1).value();
        const qint32 kategorie = sameCategory ? m_kategorie : other;
        QCOMPARE(masterdata::ProduktKurzzeichenExists(code, ownId ? id : -1, kategorie), clash ? id : -1);
    }

    // A code taken in one category is free in another, and both saves succeed, leaving two rows
    // with the same code.
    void sameShortCodeInTwoCategories()
    {
        const qint32 other = mdtest::Insert(QStringLiteral("tbl_Verwaltung_ProdukteKategorien"),
                                            {"txt_ProduktGruppe"}, {QStringLiteral("Salat")});
        QVERIFY(masterdata::SaveProdukt(Pizza(m_kategorie, QStringLiteral("GR")), -1));
        QCOMPARE(masterdata::ProduktKurzzeichenExists(QStringLiteral("GR"), -1, other), -1);
        QVERIFY(masterdata::SaveProdukt(Pizza(other, QStringLiteral("GR")), -1));
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte"),
                               QStringLiteral("txt_Kurzzeichen = 'GR'")),
                 2);
    }

    // Any one kind of reference is enough for the guard; the empty row expects none.
    void bookingGuard_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::newRow("nothing") << "";
        QTest::newRow("an extra link") << "link";
        QTest::newRow("an order line") << "order";
        QTest::newRow("a pre-order line only") << "preorder";
    }
    void bookingGuard()
    {
        QFETCH(QString, reference);
        const qint32 id = masterdata::SaveProdukt(Pizza(m_kategorie), -1).value();
        if (reference == QLatin1String("link")) {
            mdtest::Insert(QStringLiteral("tbl_Verwaltung_Produkte_Extras"),
                           {"lng_ProduktID", "lng_ProduktExtraID"}, {id, 1});
        } else if (reference == QLatin1String("order")) {
            // The booleans distinguish an ordinary order line from a pre-order line, as the row
            // names state; the "preorder" row proves a pre-order line alone also blocks.
            mdtest::InsertOrderLine(false, 1000, id, -1);
        } else if (reference == QLatin1String("preorder")) {
            mdtest::InsertOrderLine(true, 2000, id, -1);
        }
        QCOMPARE(masterdata::ProduktHasBuchungen(id), !reference.isEmpty());
    }

    // A second product is kept to show that only the deleted product's price rows go. After
    // deletion the name and code getters return empty strings rather than failing.
    void deleteTakesThePriceRowsAlong()
    {
        const qint32 keep = masterdata::SaveProdukt(Pizza(m_kategorie, QStringLiteral("A")), -1).value();
        const qint32 id = masterdata::SaveProdukt(Pizza(m_kategorie, QStringLiteral("B")), -1).value();
        QVERIFY(masterdata::DeleteProdukt(id));
        QCOMPARE(masterdata::LoadProdukt(id), std::nullopt);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Preise"),
                               QStringLiteral("lng_ProduktID = ?"), {id}),
                 0);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Preise"),
                               QStringLiteral("lng_ProduktID = ?"), {keep}),
                 10);
        QCOMPARE(masterdata::GetProduktKurzzeichen(id), QString());
        QCOMPARE(masterdata::GetProduktBezeichnung(id), QString());
    }

    // A failure at any step leaves neither rows nor copied pictures and is reported.
    void failedSaveLeavesNothing_data()
    {
        // The fault column holds SQL run before saving; the fifth-price-row trigger lets four
        // price inserts succeed first, so rollback must undo rows already written.
        QTest::addColumn<QString>("fault");
        QTest::newRow("fifth price row")
            << "CREATE TRIGGER fault BEFORE INSERT ON tbl_Verwaltung_Produkte_Preise "
               "WHEN NEW.lng_Gruppe = 5 BEGIN SELECT RAISE(ABORT, 'injected'); END";
        QTest::newRow("extra link") << "CREATE TRIGGER fault BEFORE INSERT ON tbl_Verwaltung_Produkte_Extras "
                                       "BEGIN SELECT RAISE(ABORT, 'injected'); END";
        QTest::newRow("missing staging file") << "";
    }
    void failedSaveLeavesNothing()
    {
        QFETCH(QString, fault);
        testsupport::ScriptedDialogsGuard dialogs;
        if (!fault.isEmpty()) {
            core::MainConnection.Execute(fault);
        }
        const qint32 extra = AddExtra(QStringLiteral("Knoblauch"), false);
        Produkt produkt = Pizza(m_kategorie);
        produkt.Extras = {extra};
        const QString klein = Stage(QStringLiteral("SMALL_ProduktBild.gif"), "small");
        // Without a trigger, the large picture name is never staged, so copying it is the failing
        // step; with a trigger, both files exist and only the trigger fails.
        const BildAenderung gross =
            BildAenderung::Gewaehlt(fault.isEmpty() ? QStringLiteral("LARGE_ProduktBild.jpg")
                                                    : Stage("LARGE_ProduktBild.jpg", "large"));

        // Besides no rows and no copied files in either folder, the save must report exactly one
        // dialog and leave no transaction open.
        QCOMPARE(masterdata::SaveProdukt(produkt, -1, BildAenderung::Gewaehlt(klein), gross), std::nullopt);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte")), 0);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Preise")), 0);
        QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_Produkte_Extras")), 0);
        QCOMPARE(Files(BildGroesse::Klein), QStringList());
        QCOMPARE(Files(BildGroesse::Gross), QStringList());
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Speichern Produkt"));
        QVERIFY(
            dialogs->Last().text.startsWith(QStringLiteral("Das Produkt konnte nicht gespeichert werden.")));
        QVERIFY(!core::MainConnection.InTransaction());
    }

    // A failed save of an existing product leaves it and its picture as they were.
    void failedSaveKeepsTheStoredProduct()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        const qint32 id =
            masterdata::SaveProdukt(Pizza(m_kategorie), -1,
                                    BildAenderung::Gewaehlt(Stage("SMALL_ProduktBild.gif", "old")))
                .value();
        // The trigger aborts on updating the group-7 price row, so the product row, the other
        // price rows and the new small picture must all revert.
        core::MainConnection.Execute(
            QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON tbl_Verwaltung_Produkte_Preise "
                           "WHEN NEW.lng_Gruppe = 7 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        Produkt changed = Pizza(m_kategorie);
        changed.txt_Produkt = QStringLiteral("Neu");
        changed.Preise[0] = {1.0, 0};
        QCOMPARE(masterdata::SaveProdukt(changed, id,
                                         BildAenderung::Gewaehlt(Stage("SMALL_ProduktBild.gif", "new"))),
                 std::nullopt);
        QCOMPARE(masterdata::LoadProdukt(id)->txt_Produkt, QStringLiteral("Pizza Margherita"));
        QCOMPARE(masterdata::LoadProdukt(id)->Preise, Pizza(m_kategorie).Preise);
        // The stored picture keeps its id-based name and its old content; the newly staged "new"
        // file is not copied.
        QCOMPARE(Files(BildGroesse::Klein), QStringList{QStringLiteral("%1.gif").arg(id)});
        QCOMPARE(ReadFile(Picture(BildGroesse::Klein, QStringLiteral("%1.gif").arg(id))), QByteArray("old"));
    }

    void chosenPictureIsCopiedUnderTheProductsId()
    {
        const qint32 id = masterdata::SaveProdukt(Pizza(m_kategorie), -1).value();
        // The upload flag is reset to 0 so the test can see that choosing a picture sets it to 1.
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_Produkte SET flag_UpdatedPicSmall = 0"));
        const QString staged = Stage(QStringLiteral("SMALL_ProduktBild.gif"), "gif picture");

        QVERIFY(masterdata::SaveProdukt(Pizza(m_kategorie), id, BildAenderung::Gewaehlt(staged)));
        const QString name = QStringLiteral("%1.gif").arg(id);
        QCOMPARE(Column(id, "txt_BildKlein").toString(), name);
        QCOMPARE(Column(id, "flag_UpdatedPicSmall").toInt(), 1);
        QCOMPARE(Column(id, "flag_UpdatedPicLarge").toInt(), 0);
        QVERIFY(Column(id, "txt_BildGross").isNull());
        QCOMPARE(ReadFile(Picture(BildGroesse::Klein, name)), QByteArray("gif picture"));
        QCOMPARE(Files(BildGroesse::Klein), QStringList{name});
        // The staged file stays in the temp folder after copying.
        QVERIFY(QFile::exists(QDir(masterdata::ProduktBilderTempOrdner()).filePath(staged)));

        // Choosing again with the same extension replaces the file.
        Stage(QStringLiteral("SMALL_ProduktBild.gif"), "second picture");
        QVERIFY(masterdata::SaveProdukt(Pizza(m_kategorie), id, BildAenderung::Gewaehlt(staged)));
        QCOMPARE(ReadFile(Picture(BildGroesse::Klein, name)), QByteArray("second picture"));
        QCOMPARE(masterdata::LoadProdukt(id)->txt_BildKlein, name);
    }

    // The picture is named by the id assigned during this same save, e.g. id 1 gives "1.jpg".
    void newProductWithPictureNamesItByTheNewId()
    {
        const QString staged = Stage(QStringLiteral("LARGE_ProduktBild.jpg"), "large");
        const qint32 id =
            masterdata::SaveProdukt(Pizza(m_kategorie), -1, {}, BildAenderung::Gewaehlt(staged)).value();
        QCOMPARE(Column(id, "txt_BildGross").toString(), QStringLiteral("%1.jpg").arg(id));
        QCOMPARE(Column(id, "flag_UpdatedPicLarge").toInt(), 1);
        QCOMPARE(Files(BildGroesse::Gross), QStringList{QStringLiteral("%1.jpg").arg(id)});
    }

    void removedPictureStoresNoNameAndRetiresTheFile()
    {
        const QString staged = Stage(QStringLiteral("LARGE_ProduktBild.jpg"), "large");
        const qint32 id =
            masterdata::SaveProdukt(Pizza(m_kategorie), -1, {}, BildAenderung::Gewaehlt(staged)).value();
        // The upload flag is reset to 0 so the test can see that removal sets it back to 1.
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_Produkte SET flag_UpdatedPicLarge = 0"));

        // Removal stores NULL, deletes the file from the picture folder, and loads as an empty
        // string.
        QVERIFY(masterdata::SaveProdukt(Pizza(m_kategorie), id, {}, BildAenderung::Entfernt()));
        QVERIFY(Column(id, "txt_BildGross").isNull());
        QCOMPARE(Column(id, "flag_UpdatedPicLarge").toInt(), 1);
        QCOMPARE(Files(BildGroesse::Gross), QStringList());
        QCOMPARE(masterdata::LoadProdukt(id)->txt_BildGross, QString());
    }

    void untouchedPictureKeepsItsUploadMarker_data()
    {
        QTest::addColumn<int>("marker");
        QTest::newRow("waiting for upload") << 1;
        QTest::newRow("uploaded") << 0;
    }
    // A save that passes no picture change keeps both the name and the upload flag as stored;
    // LoadProdukt reads a nonzero flag as true.
    void untouchedPictureKeepsItsUploadMarker()
    {
        QFETCH(int, marker);
        const QString staged = Stage(QStringLiteral("SMALL_ProduktBild.gif"), "small");
        const qint32 id =
            masterdata::SaveProdukt(Pizza(m_kategorie), -1, BildAenderung::Gewaehlt(staged)).value();
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_Produkte SET flag_UpdatedPicSmall = ?"), {marker});
        QVERIFY(masterdata::SaveProdukt(Pizza(m_kategorie), id));
        QCOMPARE(Column(id, "flag_UpdatedPicSmall").toInt(), marker);
        QCOMPARE(Column(id, "txt_BildKlein").toString(), QStringLiteral("%1.gif").arg(id));
        QVERIFY(masterdata::LoadProdukt(id)->flag_UpdatedPicSmall == (marker != 0));
    }

    // A real 4x3 PNG is shown at its size. A file that is not an image clears the label's existing
    // 2x2 pixmap instead of keeping it.
    void showProduktBilderSkipsWhatCannotBeLoaded()
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(Picture(BildGroesse::Klein, QStringLiteral("7.png"))));
        QVERIFY(WriteFile(Picture(BildGroesse::Gross, QStringLiteral("7.jpg")), "no picture"));
        QLabel klein;
        QLabel gross;
        gross.setPixmap(QPixmap(2, 2));
        masterdata::ShowProduktBilder(&klein, QStringLiteral("7.png"), &gross, QStringLiteral("7.jpg"));
        QCOMPARE(klein.pixmap().size(), QSize(4, 3));
        QVERIFY(gross.pixmap().isNull());
        // An empty name clears the small label, and the call also accepts a null label for the
        // large picture.
        masterdata::ShowProduktBilder(&klein, QString(), nullptr, QStringLiteral("x"));
        QVERIFY(klein.pixmap().isNull());
    }

private:
    std::unique_ptr<mdtest::Database> m_db;
    // Set by init to the "Pizza" category that every product here is saved into.
    qint32 m_kategorie = -1;
};

// Generates main, which runs each private slot, with init and cleanup around every test and data
// row.
QTEST_MAIN(TestProdukte)
#include "tst_produkte.moc"
