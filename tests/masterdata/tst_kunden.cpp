/*
 * Qt test cases for the customer store in masterdata. Each case gets a fresh mdtest::Database in
 * init. cleanup drops that database and resets the clock that a case may fix with util::SetNow.
 * Cases save customers through SaveKunde, where id -1 marks a new one, or write rows directly with
 * mdtest helpers, then check the results through the store's functions. Those checks cover lookup
 * by numeric telephone, the text-to-number conversion, load and save round trips, the telephone
 * fallback, the address block and the booking guard before DeleteKunde. The data-driven cases pair
 * a _data function that adds rows with a body that reads them through QFETCH.
 */
#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/util/Clock.h"

#include "masterdata/MasterDataTest.h"

#include <QtTest>

using masterdata::Kunde;

namespace {

// Builds a customer whose first name and address are fixed, so only surname, telephone and mobile
// vary between cases; natel defaults to a null QString.
Kunde Customer(const QString& name, const QString& telefon, const QString& natel = QString())
{
    Kunde kunde;
    kunde.txt_Name = name;
    kunde.txt_Vorname = QStringLiteral("Anna");
    kunde.txt_Strasse = QStringLiteral("Seestrasse 5");
    kunde.txt_PLZ = QStringLiteral("8000");
    kunde.txt_Ort = QStringLiteral("Zürich");
    kunde.txt_Telefon = telefon;
    kunde.txt_Natel = natel;
    return kunde;
}

// Converts the text with TelefonNummer and looks the customer up by the resulting number. The
// .value() throws std::bad_optional_access when the text is no number, so callers pass digit-only
// strings. A miss gives -1, as the cases compare.
qint32 Find(const QString& number)
{
    return masterdata::GetKundenIDByTelefon(masterdata::TelefonNummer(number).value());
}

} // namespace

// The customer store: lookups by number, the address block, the booking guard, load and save.
class TestKunden : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // One database per case, so ids and counts start over in every case.
        m_db = std::make_unique<mdtest::Database>();
        // Stops the case with the database's own error text when it could not be set up.
        QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    }
    void cleanup()
    {
        // Resets the fixed moment with a null QDateTime before the database goes, so the time
        // fixed in newCustomerGetsTheAssignedNumberAndTheMoment is not carried into the following
        // cases.
        util::SetNow(QDateTime());
        m_db.reset();
    }

    void lookupByNumber_data()
    {
        QTest::addColumn<QString>("telefon");
        QTest::addColumn<QString>("natel");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("found");
        // The match is on the numeric value, so leading zeros on either side drop out:
        // "0441234567" and "441234567" both give 441234567, and "00441234567" gives the same. The
        // mobile field is searched as well, alone or beside a telephone. The last row differs only
        // in the final digit and must not match.
        QTest::newRow("stored with leading zero, called without") << "0441234567"
                                                                  << ""
                                                                  << "441234567" << true;
        QTest::newRow("stored without, called with leading zeros") << "441234567"
                                                                   << ""
                                                                   << "00441234567" << true;
        QTest::newRow("mobile number only") << ""
                                            << "0791234567"
                                            << "0791234567" << true;
        QTest::newRow("mobile beside another telephone") << "0441111111"
                                                         << "0792222222"
                                                         << "792222222" << true;
        QTest::newRow("other number") << "0441234567"
                                      << "0791234567"
                                      << "0441234568" << false;
    }
    void lookupByNumber()
    {
        QFETCH(QString, telefon);
        QFETCH(QString, natel);
        QFETCH(QString, caller);
        QFETCH(bool, found);
        // A second customer with another number is saved first, so a lookup that returned just any
        // row would fail the id comparison.
        masterdata::SaveKunde(Customer(QStringLiteral("Andere"), QStringLiteral("0319999999")), -1);
        const qint32 id = masterdata::SaveKunde(Customer(QStringLiteral("Muster"), telefon, natel), -1);

        const double number = masterdata::TelefonNummer(caller).value();
        // A miss must give -1, and KundeTelefonExists must agree with the id lookup in every row.
        QCOMPARE(masterdata::GetKundenIDByTelefon(number), found ? id : -1);
        QCOMPARE(masterdata::KundeTelefonExists(number), found);
    }

    void telephoneTextsThatAreNoNumber()
    {
        // Only plain digits make a number: inner blanks, empty text and a comma give nullopt.
        // "0041" gives 41 because leading zeros vanish in the double.
        QCOMPARE(masterdata::TelefonNummer(QStringLiteral("044 123 45 67")), std::nullopt);
        QCOMPARE(masterdata::TelefonNummer(QString()), std::nullopt);
        QCOMPARE(masterdata::TelefonNummer(QStringLiteral("1,234")), std::nullopt);
        QCOMPARE(masterdata::TelefonNummer(QStringLiteral("0041")), std::optional<double>(41));
    }

    // The numeric copy follows the text: emptied clears it, a non-number leaves it.
    void savingKeepsTheNumericCopiesInStep_data()
    {
        QTest::addColumn<QString>("newTelefon");
        QTest::addColumn<bool>("oldNumberFinds");
        QTest::addColumn<QString>("newNumber");
        // Blanks-only text also makes no number, yet it clears the old copy just as emptying does.
        QTest::newRow("emptied") << "" << false << "";
        QTest::newRow("blanks only") << "   " << false << "";
        QTest::newRow("changed") << "0447654321" << false << "447654321";
        // "044 765" is no number, so the stored copy of the old number stays and 0441234567 still
        // finds the customer, although the telephone text changed.
        QTest::newRow("no number") << "044 765" << true << "";
    }
    void savingKeepsTheNumericCopiesInStep()
    {
        QFETCH(QString, newTelefon);
        QFETCH(bool, oldNumberFinds);
        QFETCH(QString, newNumber);
        const qint32 id = masterdata::SaveKunde(
            Customer(QStringLiteral("Muster"), QStringLiteral("0441234567"), QStringLiteral("0790000000")),
            -1);
        QCOMPARE(Find(QStringLiteral("0441234567")), id);

        // The customer just saved must load; value() throws otherwise.
        Kunde kunde = masterdata::LoadKunde(id).value();
        kunde.txt_Telefon = newTelefon;
        // Saving under an existing id returns that same id, which shows the row was updated and
        // not inserted.
        QCOMPARE(masterdata::SaveKunde(kunde, id), id);

        QCOMPARE(Find(QStringLiteral("0441234567")), oldNumberFinds ? id : -1);
        // Checked only in the rows where the new text gives a number.
        if (!newNumber.isEmpty()) {
            QCOMPARE(Find(newNumber), id);
        }
        QCOMPARE(Find(QStringLiteral("790000000")), id); // the untouched mobile number still finds it
        // The text itself is stored exactly as given, blanks included, whatever happens to its
        // numeric copy.
        QCOMPARE(masterdata::LoadKunde(id)->txt_Telefon, newTelefon);
    }

    void newCustomerGetsTheAssignedNumberAndTheMoment()
    {
        // Fixes the clock so the stored capture moment can be compared to the second.
        util::SetNow(QDateTime(QDate(2026, 5, 4), QTime(18, 30, 15)));
        // An earlier customer, so the total afterwards is 2 and the new id is not the first one
        // handed out.
        masterdata::SaveKunde(Customer(QStringLiteral("Erster"), QString()), -1);
        Kunde kunde = Customer(QStringLiteral("Müller"), QStringLiteral("0441234567"));
        kunde.txt_Firma = QStringLiteral(" Pizza AG ");
        kunde.txt_Etage = QStringLiteral("2. Stock");
        kunde.flag_Newsletter = true;
        kunde.flag_Zusatzinfo = true;
        kunde.txt_Zusatzinfo = QStringLiteral("Hinterhaus");

        // 4711 names no existing row, so SaveKunde inserts a new row under an id it assigns itself
        // and returns that id; no row 4711 appears.
        const qint32 id = masterdata::SaveKunde(kunde, 4711);
        QVERIFY(id != 4711);
        QVERIFY(masterdata::KundeExists(id));
        QVERIFY(!masterdata::KundeExists(4711));
        QCOMPARE(masterdata::GetTotalKunden(), 2L);

        const Kunde loaded = masterdata::LoadKunde(id).value();
        QCOMPARE(loaded.lng_ID, id);
        QCOMPARE(loaded.txt_Firma, QStringLiteral(" Pizza AG ")); // stored untrimmed
        QCOMPARE(loaded.txt_Etage, QStringLiteral("2. Stock"));
        QCOMPARE(loaded.date_Erfasst, QDateTime(QDate(2026, 5, 4), QTime(18, 30, 15)));
        // flag_ClientStatus stays at the default false set by the Kunde value.
        QVERIFY(loaded.flag_Newsletter && loaded.flag_Zusatzinfo && !loaded.flag_ClientStatus);
        // Reads the raw column to check that the newsletter flag is stored as the integer 1.
        QCOMPARE(
            mdtest::Scalar(
                QStringLiteral("SELECT flag_Newsletter FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {id})
                .toInt(),
            1);

        // A later save stamps the new moment also on an existing customer.
        util::SetNow(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        // Saving the loaded customer again under its id stamps the newly fixed moment into
        // date_Erfasst. The unchanged total of 2 shows it was an update.
        masterdata::SaveKunde(loaded, id);
        QCOMPARE(masterdata::LoadKunde(id)->date_Erfasst, QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        QCOMPARE(masterdata::GetTotalKunden(), 2L);
    }

    void unknownCustomer()
    {
        // An unknown id gives nullopt and empty texts, and an empty table counts 0.
        QCOMPARE(masterdata::LoadKunde(99), std::nullopt);
        QCOMPARE(masterdata::GetKundenAdresse(99), QString());
        QCOMPARE(masterdata::GetKundeTelefon(99), QString());
        QCOMPARE(masterdata::GetTotalKunden(), 0L);
    }

    void telephoneFallsBackToMobile()
    {
        // With a blanks-only telephone the mobile is returned. Otherwise the telephone text comes
        // back untrimmed, as " 044 " shows, and the mobile is ignored.
        const qint32 blanks = masterdata::SaveKunde(
            Customer(QStringLiteral("A"), QStringLiteral("   "), QStringLiteral("0791")), -1);
        const qint32 both = masterdata::SaveKunde(
            Customer(QStringLiteral("B"), QStringLiteral(" 044 "), QStringLiteral("0792")), -1);
        QCOMPARE(masterdata::GetKundeTelefon(blanks), QStringLiteral("0791"));
        QCOMPARE(masterdata::GetKundeTelefon(both), QStringLiteral(" 044 "));
    }

    void addressBlock_data()
    {
        QTest::addColumn<QStringList>(
            "fields"); // Firma Name Vorname Strasse Etage PLZ Ort Telefon Natel Zusatzinfo
        QTest::addColumn<bool>("zusatzinfo");
        QTest::addColumn<QString>("block");
        // The lines are joined with CRLF. A company line appears only when a company is set, and a
        // name line "Name Vorname" appears unless both names are empty, keeping its blank when one
        // name is missing. The street line always appears, even empty, and the floor line only
        // when set. "PLZ Ort" follows, with a leading blank when the postcode is empty. "Tel: "
        // uses the telephone, else the mobile, and is left out when both are empty. The extra
        // information closes the block only when its flag is set and then has no trailing CRLF;
        // otherwise the block ends with CRLF.
        QTest::newRow("the example")
            << QStringList{"", "S", "F", "Seestrasse 5", "2. Stock", "8000", "Zürich", "T", "", "Hinterhaus"}
            << true << "S F\r\nSeestrasse 5\r\n2. Stock\r\n8000 Zürich\r\nTel: T\r\nHinterhaus";
        QTest::newRow("street and place only")
            << QStringList{"", "", "", "Gasse 1", "", "", "Bern", "", "", ""} << false
            << "Gasse 1\r\n Bern\r\n";
        QTest::newRow("company, surname only, mobile")
            << QStringList{"Pizza AG", "Meier", "", "Weg 2", "", "3000", "Bern", "", "079", ""} << false
            << "Pizza AG\r\nMeier \r\nWeg 2\r\n3000 Bern\r\nTel: 079\r\n";
        QTest::newRow("first name only, empty street")
            << QStringList{"", "", "Jörg", "", "", "3000", "Bern", "031", "079", ""} << false
            << " Jörg\r\n\r\n3000 Bern\r\nTel: 031\r\n";
        QTest::newRow("information not shown")
            << QStringList{"", "S", "F", "Weg 2", "", "3000", "Bern", "", "", "Hund im Garten"} << false
            << "S F\r\nWeg 2\r\n3000 Bern\r\n";
    }
    void addressBlock()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, zusatzinfo);
        QFETCH(QString, block);
        Kunde kunde;
        kunde.txt_Firma = fields[0];
        kunde.txt_Name = fields[1];
        kunde.txt_Vorname = fields[2];
        kunde.txt_Strasse = fields[3];
        kunde.txt_Etage = fields[4];
        kunde.txt_PLZ = fields[5];
        kunde.txt_Ort = fields[6];
        kunde.txt_Telefon = fields[7];
        kunde.txt_Natel = fields[8];
        kunde.txt_Zusatzinfo = fields[9];
        kunde.flag_Zusatzinfo = zusatzinfo;
        // The block is read back by id, so it comes from the stored row and not from the Kunde
        // value.
        const qint32 id = masterdata::SaveKunde(kunde, -1);
        QCOMPARE(masterdata::GetKundenAdresse(id), block);
    }

    // A customer written by another writer with absent values shows them as empty texts.
    void addressBlockOfARowWithNulls()
    {
        // Writes a row directly with only surname and place. This gives "Meier " for the name
        // line, an empty street line and " Bern" for the empty postcode, and with no telephone, no
        // Tel line and an empty telephone.
        const qint32 id = mdtest::Insert(QStringLiteral("tbl_Verwaltung_Kunden"), {"txt_Name", "txt_Ort"},
                                         {QStringLiteral("Meier"), QStringLiteral("Bern")});
        QCOMPARE(masterdata::GetKundenAdresse(id), QStringLiteral("Meier \r\n\r\n Bern\r\n"));
        QCOMPARE(masterdata::GetKundeTelefon(id), QString());
    }

    void bookingGuard_data()
    {
        QTest::addColumn<bool>("order");
        QTest::addColumn<bool>("preOrder");
        QTest::newRow("no orders") << false << false;
        QTest::newRow("an order") << true << false;
        QTest::newRow("a pre-order only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void bookingGuard()
    {
        QFETCH(bool, order);
        QFETCH(bool, preOrder);
        const qint32 id = masterdata::SaveKunde(Customer(QStringLiteral("A"), QString()), -1);
        const qint32 other = masterdata::SaveKunde(Customer(QStringLiteral("B"), QString()), -1);
        // An order of the other customer and a cancelled order with customer -1 are always
        // present, so the guard must count only this customer's own bookings. The third argument
        // carries the customer.
        mdtest::InsertOrder(false, 1000, other, 1);
        mdtest::InsertOrder(false, 1001, -1, -1); // a cancelled order
        if (order) {
            mdtest::InsertOrder(false, 1002, id, 1);
        }
        if (preOrder) {
            mdtest::InsertOrder(true, 2000, id, 1);
        }
        // Either kind of booking, order or pre-order, is enough to report bookings.
        QCOMPARE(masterdata::KundeHasBuchungen(id), order || preOrder);
        // DeleteKunde removes only this customer, whatever its bookings, and leaves the other one
        // in place.
        masterdata::DeleteKunde(id);
        QVERIFY(!masterdata::KundeExists(id));
        QVERIFY(masterdata::KundeExists(other));
    }

private:
    // Owns the database for the running case; cleanup resets it.
    std::unique_ptr<mdtest::Database> m_db;
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class sits in this
// .cpp file.
QTEST_MAIN(TestKunden)
#include "tst_kunden.moc"
