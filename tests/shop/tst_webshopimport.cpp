/*
 * Tests the import of the shop's order list into tbl_WebShop_Bestellungen_Master and the parser
 * for the shop's detail page. Each test gets a fresh TestProgramFolder and opens the main
 * connection on its database in init(), with the default locale set to German (Switzerland);
 * cleanup() undoes both. Record and List build shop replies, StoreTwoOrders seeds orders 101 and
 * 102, and Rows and Ids read the table back ordered by lng_ID. An import returns the number of
 * orders stored, or nullopt when the reply is not used. WebShopImportDetails reports left-out
 * records and a stale reply.
 */
#include "app/core/modMDI.h"
#include "app/shop/modInternetBestellungen.h"
#include "platform/db/Recordset.h"

#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// One record of the shop's order list; the tags are written as the shop writes them.
QString Record(int id, const QString& name, const QString& total)
{
    // Every tag is upper case and in a fixed order, and each record ends with CRLF. The int arg
    // fills %1; the two-string arg then fills %2 and %3 in one pass, so text in a name is never
    // read as a further placeholder.
    return QStringLiteral(
               "<RECORD><ID>%1</ID><FIRMA></FIRMA><NAME>%2</NAME><VORNAME>Anna</VORNAME>"
               "<STRASSE>Hauptstrasse 1</STRASSE><ETAGE>2. Stock</ETAGE><PLZORT>8001 Zürich</PLZORT>"
               "<TELEFON>044 123 45 67</TELEFON><EMAIL>anna@example.ch</EMAIL>"
               "<VERSANDART>Lieferung</VERSANDART><VERSANDZEIT>Freitag, 5. Mai 2026 18:30</VERSANDZEIT>"
               "<ANMERKUNG>Bitte klingeln</ANMERKUNG><TOTAL>%3</TOTAL></RECORD>\r\n")
        .arg(id)
        .arg(name, total);
}

// Only </HTML> closes the list. The tests show the import accepts this form, and List(QString())
// is a valid list with no orders.
QString List(const QString& records)
{
    return QStringLiteral("<HTML><BESTELLUNGEN>\r\n") + records + QStringLiteral("</HTML>");
}

} // namespace

// The import of the shop's order list into tbl_WebShop_Bestellungen_Master.
class TestWebShopImport : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new folder for each test, so every test starts from the folder's own database and not
        // from rows an earlier test stored.
        m_folder = std::make_unique<testsupport::TestProgramFolder>();
        // Aborts the test, with the folder's error text, before anything touches a database that
        // was never set up.
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->error()));
        core::MainConnection.Open(m_folder->databasePath(QStringLiteral("DBTellaro")));
        // The shop's "." is the decimal sign even on a German system.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    }
    void cleanup()
    {
        // Restores the C locale, so the German default set in init() does not carry over past this
        // test.
        QLocale::setDefault(QLocale::c());
        // Closed before m_folder.reset(), so the database is no longer open when the folder object
        // is destroyed.
        core::MainConnection.Close();
        m_folder.reset();
    }

    // Shows that tags are matched by name and without regard to case, not by position, and that
    // values are stored as text unchanged, including a CRLF inside a remark.
    void storesEveryValueOfEveryOrder()
    {
        // The second record has its tags in lower case, in another order, VORNAME before NAME, an empty
        // floor and a remark over two lines.
        const QString reply = List(
            Record(4711, QStringLiteral("Müller"), QStringLiteral("12.5")) +
            QStringLiteral("<record><total>7</total><anmerkung>Hund im Garten\r\nnicht läuten</anmerkung>"
                           "<versandzeit>sofort</versandzeit><versandart>Abholung</versandart>"
                           "<email></email><telefon>0791234567</telefon><plzort>3000 Bern</plzort>"
                           "<etage></etage><strasse>Gasse 5</strasse><vorname>Jörg</vorname>"
                           "<name>Meier</name><firma>Pizza AG</firma><id>4712</id></record>"));

        // 2 is the count of orders stored, not the count of records read.
        QCOMPARE(shop::ImportWebShopBestellungen(reply), std::optional<int>(2));

        const QList<QStringList> rows = Rows();
        QCOMPARE(rows.size(), 2);
        // Rows() lists the columns id, firm, name, first name, street, floor, postcode and town,
        // phone, email, shipping mode, shipping time, remark, total. Here 12.5 comes back from
        // dbl_Total as the text "12.5".
        QCOMPARE(rows[0], (QStringList{"4711", "", "Müller", "Anna", "Hauptstrasse 1", "2. Stock",
                                       "8001 Zürich", "044 123 45 67", "anna@example.ch", "Lieferung",
                                       "Freitag, 5. Mai 2026 18:30", "Bitte klingeln", "12.5"}));
        // The empty email and floor compare as empty text.
        QCOMPARE(rows[1],
                 (QStringList{"4712", "Pizza AG", "Meier", "Jörg", "Gasse 5", "", "3000 Bern", "0791234567",
                              "", "Abholung", "sofort", "Hund im Garten\r\nnicht läuten", "7"}));
    }

    // A valid list with no records replaces the table. The count is 0, not nullopt, and the two
    // seeded orders are gone.
    void listWithoutOrdersEmptiesTheTable()
    {
        StoreTwoOrders();
        QCOMPARE(shop::ImportWebShopBestellungen(List(QString())), std::optional<int>(0));
        QVERIFY(Rows().isEmpty());
    }

    void replyThatIsNoOrderListKeepsTheStoredOrders_data()
    {
        QTest::addColumn<QString>("reply");
        const QString good = Record(1, QStringLiteral("Gut"), QStringLiteral("1.00"));
        // Each row below must return nullopt and leave the seeded rows untouched.
        QTest::newRow("empty reply") << QString();
        QTest::newRow("error page") << QStringLiteral("<html><body>Service Unavailable</body></html>");
        // A list cut off may lack orders the shop still holds: taking it would drop them here.
        QTest::newRow("record without its end") << List(good + good.left(good.size() - 11));
    }
    void replyThatIsNoOrderListKeepsTheStoredOrders()
    {
        QFETCH(QString, reply);
        StoreTwoOrders();
        const QList<QStringList> before = Rows();

        QCOMPARE(shop::ImportWebShopBestellungen(reply), std::nullopt);

        QCOMPARE(Rows(), before);
        // Also checks that the refused reply leaves no transaction open on the main connection.
        QVERIFY(!core::MainConnection.InTransaction());
    }

    // One faulty record holds back no other order: it is left out and named, the others are stored.
    void faultyRecordIsLeftOutAndNamed_data()
    {
        // "stored" is the list of IDs left in the table afterwards. "ausgelassen" is the list of
        // messages naming the records left out, in list order.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QStringList>("ausgelassen");
        const QString good = Record(1, QStringLiteral("Gut"), QStringLiteral("1.00"));
        const QString zwei = Record(2, QStringLiteral("Zwei"), QStringLiteral("2.00"));
        // Copies the good record and swaps only its ID text, so each row below differs from a
        // valid record in one field.
        auto withId = [&good](const char* id) {
            return QString(good).replace(QStringLiteral("<ID>1</ID>"), QStringLiteral("<ID>%1</ID>").arg(id));
        };
        // The next </ETAGE> appears in record 2, yet record 1 is still refused. Tags are paired
        // within their own record, and record 2 is stored.
        QTest::newRow("closing tag missing, present in the next record")
            << List(QString(good).replace(QStringLiteral("</ETAGE>"), QString()) + zwei) << QList<int>{2}
            << QStringList{"Bestellung 1 (ETAGE fehlt)"};
        QTest::newRow("opening tag missing, present in the next record")
            << List(QString(good).replace(QStringLiteral("<TELEFON>044 123 45 67</TELEFON>"), QString()) +
                    zwei)
            << QList<int>{2} << QStringList{"Bestellung 1 (TELEFON fehlt)"};
        // A closing tag that comes before its opening tag counts as the tag missing.
        QTest::newRow("closing tag before opening tag")
            << List(QString(good).replace(QStringLiteral("<NAME>Gut</NAME>"),
                                          QStringLiteral("</NAME>Gut<NAME>")) +
                    zwei)
            << QList<int>{2} << QStringList{"Bestellung 1 (NAME fehlt)"};
        // "Eintrag n" gives the record's place in the list. It is used when the ID itself is what
        // fails.
        QTest::newRow("ID not a number")
            << List(withId("1a") + zwei) << QList<int>{2} << QStringList{"Eintrag 1 (ID: 1a)"};
        QTest::newRow("ID empty") << List(zwei + withId("")) << QList<int>{2}
                                  << QStringList{"Eintrag 2 (ID: leer)"};
        QTest::newRow("ID missing") << List(zwei +
                                            QString(good).replace(QStringLiteral("<ID>1</ID>"), QString()))
                                    << QList<int>{2} << QStringList{"Eintrag 2 (ID fehlt)"};
        // 99999999999 is beyond the largest 32-bit int, 2147483647.
        QTest::newRow("ID beyond a whole number") << List(withId("99999999999") + zwei) << QList<int>{2}
                                                  << QStringList{"Eintrag 1 (ID: 99999999999)"};
        // An ID takes no separators, although a total accepts a comma as its decimal sign.
        QTest::newRow("ID with a thousands comma")
            << List(withId("1,001") + zwei) << QList<int>{2} << QStringList{"Eintrag 1 (ID: 1,001)"};
        // The faulty record comes second here, so the message reads "Eintrag 2" while order 1 is
        // stored.
        QTest::newRow("ID negative") << List(good + Record(-2, QStringLiteral("B"), QStringLiteral("2.00")))
                                     << QList<int>{1} << QStringList{"Eintrag 2 (ID: -2)"};
        // A total with both "." and "," is refused rather than read with one of them as a
        // thousands separator.
        QTest::newRow("total with both decimal signs")
            << List(Record(1, QStringLiteral("A"), QStringLiteral("1.250,50")) + zwei) << QList<int>{2}
            << QStringList{"Bestellung 1 (TOTAL: 1.250,50)"};
        QTest::newRow("total with two commas")
            << List(Record(1, QStringLiteral("A"), QStringLiteral("1,2,5")) + zwei) << QList<int>{2}
            << QStringList{"Bestellung 1 (TOTAL: 1,2,5)"};
        // An empty value is named "leer" in the message.
        QTest::newRow("total empty") << List(Record(1, QStringLiteral("A"), QString()) + zwei)
                                     << QList<int>{2} << QStringList{"Bestellung 1 (TOTAL: leer)"};
        QTest::newRow("total 1e308") << List(good + Record(2, QStringLiteral("B"), QStringLiteral("1e308")))
                                     << QList<int>{1} << QStringList{"Bestellung 2 (TOTAL: 1e308)"};
        // 1000000 is accepted (see totalTakesEitherDecimalSign), so one million is the largest
        // total taken.
        QTest::newRow("total past a million")
            << List(good + Record(2, QStringLiteral("B"), QStringLiteral("1000000.01"))) << QList<int>{1}
            << QStringList{"Bestellung 2 (TOTAL: 1000000.01)"};
        // Negative totals are refused, while 0.00 is accepted.
        QTest::newRow("total negative")
            << List(good + Record(2, QStringLiteral("B"), QStringLiteral("-12.50"))) << QList<int>{1}
            << QStringList{"Bestellung 2 (TOTAL: -12.50)"};
        // The message shows the first 20 characters, "12345678901234567890", followed by an
        // ellipsis, so the line break in the value never reaches it.
        QTest::newRow("a long value is shown short")
            << List(Record(1, QStringLiteral("A"), QStringLiteral("12345678901234567890123\n45")) + zwei)
            << QList<int>{2} << QStringList{QStringLiteral("Bestellung 1 (TOTAL: 12345678901234567890…)")};
        // With every record faulty the import still returns 0, not nullopt, and the seeded orders
        // are removed.
        QTest::newRow("every record faulty")
            << List(Record(1, QStringLiteral("A"), QStringLiteral("x")) + withId("y")) << QList<int>{}
            << QStringList{"Bestellung 1 (TOTAL: x)", "Eintrag 2 (ID: y)"};
    }
    void faultyRecordIsLeftOutAndNamed()
    {
        QFETCH(QString, reply);
        QFETCH(QList<int>, stored);
        QFETCH(QStringList, ausgelassen);
        // The seed makes it visible that the table is replaced: 101 and 102 must not appear in
        // Ids().
        StoreTwoOrders();

        shop::WebShopImportDetails details;
        QCOMPARE(shop::ImportWebShopBestellungen(reply, std::nullopt, &details),
                 std::optional<int>(stored.size()));

        QCOMPARE(Ids(), stored);
        QCOMPARE(details.ausgelassen, ausgelassen);
        // No request number is passed, so the reply can never count as stale.
        QVERIFY(!details.veraltet);
    }

    // Replies to requests sent before a local delete leave the deleted order out; the reply to a later
    // request shows the shop's own list again; a reply that comes after the reply to a later request is
    // not used at all.
    void replyToAnEarlierRequestUndoesNoDelete()
    {
        const QString both = List(Record(7, QStringLiteral("Sieben"), QStringLiteral("7")) +
                                  Record(8, QStringLiteral("Acht"), QStringLiteral("8")));
        // Each call marks a request as sent and returns its number, which is later passed along
        // with that request's reply.
        const quint64 before = shop::WebShopBestellungenAngefragt();
        const quint64 during = shop::WebShopBestellungenAngefragt();
        // The local delete of order 7 falls between requests "during" and "after".
        shop::WebShopBestellungGeloescht(7);
        const quint64 after = shop::WebShopBestellungenAngefragt();
        const quint64 later = shop::WebShopBestellungenAngefragt();

        // Both replies to requests sent before the delete drop order 7, and the count is 1.
        QCOMPARE(shop::ImportWebShopBestellungen(both, before), std::optional<int>(1));
        QCOMPARE(Ids(), QList<int>{8});
        QCOMPARE(shop::ImportWebShopBestellungen(both, during), std::optional<int>(1));
        QCOMPARE(Ids(), QList<int>{8});
        // The shop, asked after the delete, still lists the order: it is there again.
        QCOMPARE(shop::ImportWebShopBestellungen(both, after), std::optional<int>(2));
        QCOMPARE(Ids(), (QList<int>{7, 8}));
        // A reply that took longer than the reply to a later request changes nothing.
        shop::WebShopImportDetails details;
        // The reply to "after" was already imported, so this reply to "during" sets veraltet,
        // stores nothing and returns 0 rather than nullopt.
        QCOMPARE(shop::ImportWebShopBestellungen(List(QString()), during, &details), std::optional<int>(0));
        QVERIFY(details.veraltet);
        QCOMPARE(Ids(), (QList<int>{7, 8}));
        // A reply to the newest request is used again, and it replaces the list with order 8
        // alone.
        QCOMPARE(shop::ImportWebShopBestellungen(List(Record(8, QStringLiteral("Acht"), QStringLiteral("8"))),
                                                 later),
                 std::optional<int>(1));
        QCOMPARE(Ids(), QList<int>{8});
    }

    // The lines of the shop's detail page: a product, its extras, and the replies that are no detail list.
    void detailLinesAreReadOrRefusedWhole_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("lines"); // "P|E id anzahl bezeichnung"; none: the reply is refused
        // Builds a detail record with upper-case tags. The description is read as UTF-8, so "Käse"
        // keeps its umlaut.
        auto record = [](const char* isProdukt, const char* id, const char* anzahl, const char* bezeichnung) {
            return QStringLiteral(
                       "<RECORD><ISPRODUKT>%1</ISPRODUKT><PRODUKTID>%2</PRODUKTID><ANZAHL>%3</ANZAHL>"
                       "<BEZEICHNUNG>%4</BEZEICHNUNG></RECORD>")
                .arg(QLatin1String(isProdukt), QLatin1String(id), QLatin1String(anzahl),
                     QString::fromUtf8(bezeichnung));
        };
        // The head is never closed, and the parser accepts that.
        const QString head = QStringLiteral("<html><bestellungen>");
        // The product's description does not come back ("P 12 2 "). An empty ISPRODUKT in the
        // lower-case third record makes it an extra.
        QTest::newRow("product and two extras")
            << head + record("1", "12", "2", "Margherita") + record("0", "3", "2", "Käse") +
                   QStringLiteral("<record><anzahl>1</anzahl><produktid>4</produktid><bezeichnung>Oliven"
                                  "</bezeichnung><isprodukt></isprodukt></record>")
            << QStringList{"P 12 2 ", "E 3 2 Käse", "E 4 1 Oliven"};
        // "01" counts as a product, so the flag is read as a number and not compared as text.
        QTest::newRow("01 is a product") << head + record("01", "7", "1", "") << QStringList{"P 7 1 "};
        // A list with no records gives an empty result, not a refusal.
        QTest::newRow("no records") << head << QStringList{};
        QTest::newRow("200 records") << head + record("1", "12", "1", "").repeated(200)
                                     << QStringList(200, QStringLiteral("P 12 1 "));
        // The rows from here on are refused as a whole. Unlike the order import, one broken record
        // rejects every line.
        QTest::newRow("no list") << QStringLiteral("<html>Fehler</html>") << QStringList{"refused"};
        QTest::newRow("record never closed")
            << head + QStringLiteral(
                          "<RECORD><ISPRODUKT>1</ISPRODUKT><PRODUKTID>1</PRODUKTID><ANZAHL>1</ANZAHL>")
            << QStringList{"refused"};
        QTest::newRow("closing tag missing")
            << head +
                   QStringLiteral("<RECORD><ISPRODUKT>1</ISPRODUKT><PRODUKTID>1<ANZAHL>1</ANZAHL></RECORD>") +
                   record("1", "2", "1", "")
            << QStringList{"refused"};
        QTest::newRow("id is no number") << head + record("1", "1 OR 1=1", "1", "") << QStringList{"refused"};
        QTest::newRow("quantity is no number")
            << head + record("1", "1", "zwei", "") << QStringList{"refused"};
        // An extra needs a description, while a product without one is accepted (see "01 is a
        // product").
        QTest::newRow("extra without description")
            << head +
                   QStringLiteral("<RECORD><ISPRODUKT>0</ISPRODUKT><PRODUKTID>1</PRODUKTID><ANZAHL>1</ANZAHL>"
                                  "</RECORD>")
            << QStringList{"refused"};
    }
    void detailLinesAreReadOrRefusedWhole()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, lines);
        // parsed is empty when the reply is refused, and the test records that as the single line
        // "refused".
        const auto parsed = shop::ParseWebShopBestellungDetails(reply);
        QStringList actual;
        if (!parsed) {
            actual << QStringLiteral("refused");
        } else {
            for (const shop::WebBestellZeile& line : *parsed) {
                actual << QStringLiteral("%1 %2 %3 %4")
                              .arg(line.isProdukt ? QLatin1Char('P') : QLatin1Char('E'))
                              .arg(line.produktId)
                              .arg(line.anzahl, line.bezeichnung);
            }
        }
        QCOMPARE(actual, lines);
    }

    // A shop set up for a German locale writes its totals with a decimal comma.
    void totalTakesEitherDecimalSign_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("stored");
        QTest::newRow("point") << QStringLiteral("12.50") << 12.5;
        QTest::newRow("comma") << QStringLiteral("12,50") << 12.5;
        // The comma is always the decimal sign, so "1,250" is 1.25 and not one thousand two
        // hundred fifty.
        QTest::newRow("comma before three digits") << QStringLiteral("1,250") << 1.25;
        // Blanks around the value are ignored.
        QTest::newRow("comma, blanks around") << QStringLiteral(" 7,05 ") << 7.05;
        QTest::newRow("whole") << QStringLiteral("30") << 30.0;
        QTest::newRow("nothing to pay") << QStringLiteral("0.00") << 0.0;
        QTest::newRow("a million") << QStringLiteral("1000000") << 1000000.0;
    }
    void totalTakesEitherDecimalSign()
    {
        QFETCH(QString, total);
        QFETCH(double, stored);
        QCOMPARE(shop::ImportWebShopBestellungen(List(Record(1, QStringLiteral("A"), total))),
                 std::optional<int>(1));
        // Column 12 is dbl_Total. value() yields an empty entry if no row was stored, so the
        // comparison fails instead of crashing.
        QCOMPARE(Rows().value(0).value(12).toDouble(), stored);
    }

    // An order listed twice is stored once, as it came first; the rest of the list is kept.
    void orderListedTwiceKeepsTheFirst()
    {
        StoreTwoOrders();
        const QString reply = List(Record(7, QStringLiteral("Erste"), QStringLiteral("1")) +
                                   Record(8, QStringLiteral("Andere"), QStringLiteral("3")) +
                                   Record(7, QStringLiteral("Zweite"), QStringLiteral("2")));

        // The duplicate is not counted: two orders are stored, not three.
        QCOMPARE(shop::ImportWebShopBestellungen(reply), std::optional<int>(2));

        const QList<QStringList> rows = Rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(0), QStringLiteral("7"));
        QCOMPARE(rows[0].value(2), QStringLiteral("Erste"));
        // The total of the first entry for order 7, "1", is kept, not the "2" of its second
        // listing.
        QCOMPARE(rows[0].value(12), QStringLiteral("1"));
        QCOMPARE(rows[1].value(2), QStringLiteral("Andere"));
    }

    // A write the database refuses (here: another program holds the write lock past the busy time-out)
    // rolls the transaction back as a whole.
    void databaseFailureRollsBack()
    {
        StoreTwoOrders();
        const QList<QStringList> before = Rows();
        const QString reply = List(Record(7, QStringLiteral("A"), QStringLiteral("1")));
        // A second connection to the same database file, independent of MainConnection.
        db::Connection other;
        other.Open(core::MainConnection.FilePath());
        // Holds the write lock, so the import's writes on MainConnection fail once the busy
        // time-out ends.
        other.Execute(QStringLiteral("BEGIN IMMEDIATE"));

        // The failure reaches the caller as db::Error, not as nullopt.
        QVERIFY_THROWS_EXCEPTION(db::Error, shop::ImportWebShopBestellungen(reply));

        // Releases the lock so the reads below can run. The rows must match the seed exactly.
        other.Execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(Rows(), before);
        QVERIFY(!core::MainConnection.InTransaction());
    }

private:
    void StoreTwoOrders()
    {
        // Orders 101 and 102 are IDs that no test's reply uses, so any of them left in the table
        // shows a missing replace.
        const QString reply = List(Record(101, QStringLiteral("Alt"), QStringLiteral("10.00")) +
                                   Record(102, QStringLiteral("Älter"), QStringLiteral("20.25")));
        QCOMPARE(shop::ImportWebShopBestellungen(reply), std::optional<int>(2));
    }

    QList<int> Ids()
    {
        QList<int> ids;
        // Ids are column 0 (lng_ID) of Rows(), so they keep its ascending order.
        for (const QStringList& row : Rows())
            ids.append(row.value(0).toInt());
        return ids;
    }

    // Every row of the table, its values as text, by order number.
    QList<QStringList> Rows()
    {
        db::Recordset rs;
        // The column order here is the order of every QStringList the tests compare against.
        rs.Open(
            QStringLiteral("SELECT lng_ID, txt_Firma, txt_Name, txt_Vorname, txt_Strasse, txt_Etage, "
                           "txt_PLZOrt, txt_Telefon, txt_EMail, txt_Versandart, txt_Versandzeit, "
                           "txt_Anmerkungen, dbl_Total FROM tbl_WebShop_Bestellungen_Master ORDER BY lng_ID"),
            core::MainConnection);
        QList<QStringList> rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row.append(rs.Field(i).toString());
            rows.append(row);
        }
        rs.Close();
        return rows;
    }

    // Created in init() and reset in cleanup(), so it lives for exactly one test.
    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWebShopImport)
#include "tst_webshopimport.moc"
