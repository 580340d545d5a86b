// The lookups that fill order lines, on the demo restaurant: prefixes, price groups, typed texts that
// must stay plain values, extras by id, the picker lists.
#include "app/orders/ArtikelSuche.h"

#include "OrdersTest.h"

#include <QtTest>

using namespace orders;

// Tests the product and extra lookups used by order lines, each on a fresh demo program set up by
// init.
class tst_ArtikelSuche : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Drops the program so the next test starts from an unchanged demo folder.
    void cleanup() { m_program.reset(); }

    void productByPrefix_data();
    void productByPrefix();
    void typedTextIsPlain_data();
    void typedTextIsPlain();
    void productOnlyInItsPriceGroups();
    void extraByIdNeverByName();
    void pickerLists();

private:
    std::unique_ptr<ordertest::Program> m_program;
};

void tst_ArtikelSuche::init()
{
    m_program = std::make_unique<ordertest::Program>();
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
}

// Each row names the finder (code or name), the typed prefix, the price group and the expected
// name and price. For example, "p" in group 2 finds Pizza Margherita at 17.00. "GRÜN" finds Grüner
// Salat, so case folding must cover umlauts.
void tst_ArtikelSuche::productByPrefix_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("gruppe");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("price");
    QTest::newRow("short code prefix, group 2") << "code"
                                                << "p" << 2 << "Pizza Margherita" << 17.00;
    QTest::newRow("short code in other case") << "code"
                                              << "n2" << 1 << "Penne all'Arrabbiata" << 16.00;
    QTest::newRow("name prefix") << "name"
                                 << "pizza f" << 1 << "Pizza Funghi" << 18.50;
    QTest::newRow("umlaut folded") << "name"
                                   << "GRÜN" << 3 << "Grüner Salat" << 8.50;
    QTest::newRow("apostrophe in a name") << "name"
                                          << "Penne all'" << 1 << "Penne all'Arrabbiata" << 16.00;
}

void tst_ArtikelSuche::productByPrefix()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(int, gruppe);
    QFETCH(QString, name);
    QFETCH(double, price);
    // The column value picks the finder. Any value other than "code" searches by name.
    const std::optional<Artikel> found = column == QLatin1String("code")
                                             ? FindProduktByKurzzeichen(typed, gruppe)
                                             : FindProduktByName(typed, gruppe);
    QVERIFY(found);
    QCOMPARE(found->txt_Bezeichnung, name);
    QCOMPARE(found->dbl_Preis, price);
    // A lookup by the found id in the same group must return the same product.
    QCOMPARE(FindProduktByID(found->lng_ID, gruppe)->txt_Bezeichnung, name);
}

// Texts that mean something in SQL or in LIKE patterns, plus blank and empty input.
void tst_ArtikelSuche::typedTextIsPlain_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("apostrophe") << "O'Neil";
    QTest::newRow("percent") << "50%";
    QTest::newRow("lone percent") << "%";
    QTest::newRow("underscore") << "a_b";
    QTest::newRow("underscore as a letter") << "P_";
    QTest::newRow("backslash") << "P\\";
    QTest::newRow("statement") << "' OR 1=1 --";
    QTest::newRow("blank") << "   ";
    QTest::newRow("empty") << "";
}

// None of these is the beginning of a short code or a name of the demo data, so nothing is found;
// "%" or "_" read as wildcards would find the first product.
void tst_ArtikelSuche::typedTextIsPlain()
{
    QFETCH(QString, typed);
    QVERIFY(!FindProduktByKurzzeichen(typed, 1));
    QVERIFY(!FindProduktByName(typed, 1));
    // The extra lookup by name gets the same texts.
    QVERIFY(!FindExtraByName(typed, 1));
}

void tst_ArtikelSuche::productOnlyInItsPriceGroups()
{
    // Priced only in group 5, with VAT code 0.
    const qint32 id = ordertest::AddProduct(QStringLiteral("X9"), QStringLiteral("Xtra Pizza"), 30.0, 0, {5});
    // With no price in group 1, the product is not found there by id or by code, though it exists.
    QVERIFY(!FindProduktByID(id, 1));
    QVERIFY(!FindProduktByKurzzeichen(QStringLiteral("X9"), 1));
    QCOMPARE(FindProduktByKurzzeichen(QStringLiteral("X9"), 5)->lng_ID, id);
    // Ids 0 and -1 find nothing.
    QVERIFY(!FindProduktByID(0, 1));
    QVERIFY(!FindProduktByID(-1, 1));
}

// "Käse" and "Käse extra" keep their own prices whichever was entered first.
void tst_ArtikelSuche::extraByIdNeverByName()
{
    // The longer name is added first, and its name begins with the shorter one. Group 4 is used
    // because AddExtra prices every group alike.
    const qint32 longer = ordertest::AddExtra(QStringLiteral("Käse extra"), 3.50);
    const qint32 shorter = ordertest::AddExtra(QStringLiteral("Käse"), 1.20);
    QCOMPARE(FindExtraByID(shorter, 4)->dbl_Preis, 1.20);
    QCOMPARE(FindExtraByID(shorter, 4)->txt_Bezeichnung, QStringLiteral("Käse"));
    QCOMPARE(FindExtraByID(longer, 4)->dbl_Preis, 3.50);
    // The demo's "Extra Käse" is priced by its group.
    const qint32 demo = ordertest::Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras "
                                                         "WHERE txt_Extra = 'Extra Käse'"))
                            .toInt();
    // The same demo extra gives 2.00 in group 1 and 3.00 in group 3.
    QCOMPARE(FindExtraByID(demo, 1)->dbl_Preis, 2.00);
    QCOMPARE(FindExtraByID(demo, 3)->dbl_Preis, 3.00);
    QVERIFY(!FindExtraByID(0, 1));
}

void tst_ArtikelSuche::pickerLists()
{
    const qint32 pizza =
        ordertest::Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteKategorien "
                                         "WHERE txt_ProduktGruppe = 'Pizza'"))
            .toInt();
    const qint32 margherita =
        ordertest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = 'P1'"))
            .toInt();
    // P3 and Oliven are set to flag_Status -1. The expected lists below leave them out.
    core::MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Verwaltung_Produkte SET flag_Status = -1 WHERE txt_Kurzzeichen = 'P3'"));
    core::MainConnection.Execute(QStringLiteral(
        "UPDATE tbl_Verwaltung_ProdukteExtras SET flag_Status = -1 WHERE txt_Extra = 'Oliven'"));

    QStringList codes;
    // Column 1 of the product list holds the short code. The Pizza category in group 2 lists P1,
    // P2 and P4.
    QSqlQuery products = core::MainConnection.Query(ProdukteListeStatement(), {pizza, 2});
    while (products.next()) {
        codes << products.value(1).toString();
    }
    QCOMPARE(codes, (QStringList{"P1", "P2", "P4"}));

    QStringList extras;
    // Extras offered for Margherita, in the statement's order, without Oliven.
    QSqlQuery rows = core::MainConnection.Query(ExtrasListeStatement(), {margherita});
    while (rows.next()) {
        extras << rows.value(1).toString();
    }
    QCOMPARE(extras, (QStringList{"Extra Käse", "Scharf", "Knoblauch"}));

    QList<QString> tabs;
    // The category tabs in the demo's order.
    for (const Kategorie& k : ProduktKategorienListe()) {
        tabs << k.txt_ProduktGruppe;
    }
    QCOMPARE(tabs, (QList<QString>{"Pizza", "Pasta", "Salate", "Getränke", "Desserts"}));
}

// No windows are shown, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(tst_ArtikelSuche)
#include "tst_artikelsuche.moc"
