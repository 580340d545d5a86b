// Quick customer capture: what is refused before anything is stored, and what a captured customer looks like.

#include "OrderStoreFixture.h"

#include "app/masterdata/modVerwaltungKunden.h"
#include "app/orders/KundeSchnellerfassung.h"

using namespace ordertest;

class tst_Schnellerfassung : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void storesANewCustomer_data();
    void storesANewCustomer();
};

namespace {

// Builds a capture with a fixed first name and address; only the name and the telephone change
// between rows, so every refusal comes from those two fields.
masterdata::Kunde Erfassung(const QString& name, const QString& telefon)
{
    masterdata::Kunde kunde;
    kunde.txt_Name = name;
    kunde.txt_Vorname = QStringLiteral("Anna");
    kunde.txt_Strasse = QStringLiteral("Seestrasse 1");
    kunde.txt_PLZ = QStringLiteral("8001");
    kunde.txt_Ort = QStringLiteral("Zürich");
    kunde.txt_Telefon = telefon;
    return kunde;
}

} // namespace

// The rows cover a blank name, malformed numbers and numbers that already belong to a customer;
// the words "telefon" and "natel" are placeholders that refused() replaces with the known
// customer's numbers.
void tst_Schnellerfassung::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("telefon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString invalid =
        QStringLiteral("Bitte geben Sie eine Telefonnummer aus höchstens 15 Ziffern ein.");
    const QString taken = QStringLiteral("Ein Kunde mit dieser Telefonnummer ist bereits erfasst.");
    QTest::newRow("blank name") << "  "
                                << "0441234567"
                                << "Fehlende Eingabe"
                                << "Bitte geben Sie einen Namen ein.";
    QTest::newRow("letters in the number") << "Meier"
                                           << "044 12a 34"
                                           << "Ungültige Eingabe" << invalid;
    QTest::newRow("exponent") << "Meier"
                              << "1e5"
                              << "Ungültige Eingabe" << invalid;
    // Sixteen digits is one more than the fifteen the message allows.
    QTest::newRow("sixteen digits") << "Meier"
                                    << "0123456789012345"
                                    << "Ungültige Eingabe" << invalid;
    QTest::newRow("no number") << "Meier"
                               << ""
                               << "Ungültige Eingabe" << invalid;
    QTest::newRow("a customer's telephone") << "Meier"
                                            << "telefon"
                                            << "Ungültige Eingabe" << taken;
    QTest::newRow("a customer's mobile") << "Meier"
                                         << "natel"
                                         << "Ungültige Eingabe" << taken;
    // This number belongs to the known customer, who is stored as 0449990001, so it is refused as
    // taken even when written with the +41 country code.
    QTest::newRow("a customer's telephone, international") << "Meier"
                                                           << "+41 44 999 00 01"
                                                           << "Ungültige Eingabe" << taken;
}

void tst_Schnellerfassung::refused()
{
    QFETCH(QString, name);
    QFETCH(QString, telefon);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // A known customer is stored first, so the "taken" rows have a telephone and a mobile number
    // to collide with.
    masterdata::Kunde bekannt;
    bekannt.txt_Name = QStringLiteral("Bekannt");
    bekannt.txt_Telefon = QStringLiteral("0449990001");
    bekannt.txt_Natel = QStringLiteral("0799990002");
    masterdata::SaveKunde(bekannt, -1);
    // The mobile row uses the stored mobile number as it stands, while the telephone row drops its
    // leading zero.
    if (telefon == QLatin1String("telefon")) {
        telefon = QStringLiteral("449990001"); // the same number without its leading zero
    } else if (telefon == QLatin1String("natel")) {
        telefon = bekannt.txt_Natel;
    }
    // The count is taken after the known customer is stored, so the final comparison shows that
    // the refused capture added no row.
    const int before = Count(QStringLiteral("tbl_Verwaltung_Kunden"));
    // A refusal returns an empty optional and shows exactly one dialog, with the title and text
    // given by the row.
    QCOMPARE(orders::SaveKundeSchnellerfassung(Erfassung(name, telefon)), std::nullopt);
    QCOMPARE(f.dialogs().Questions().size(), 1);
    QCOMPARE(f.dialogs().Last().title, title);
    QCOMPARE(f.dialogs().Last().text, message);
    QCOMPARE(Count(QStringLiteral("tbl_Verwaltung_Kunden")), before);
}

// All four rows are spellings of the same number, and each must be stored as 0445556677.
void tst_Schnellerfassung::storesANewCustomer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("national") << "0445556677";
    QTest::newRow("with blanks") << "044 555 66 77";
    QTest::newRow("+41") << "+41 44 555 66 77";
    QTest::newRow("0041") << "0041 44 555-66-77";
}

// The number is stored as the telephone search and the caller id read it, so the customer is found again.
void tst_Schnellerfassung::storesANewCustomer()
{
    QFETCH(QString, typed);
    Fixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    masterdata::Kunde erfassung = Erfassung(QStringLiteral("Müller"), typed);
    erfassung.txt_Zusatzinfo = QString(); // the flag is set even without additional information
    // A field outside the panel is filled in, and the loaded customer must come back with it
    // empty, so only the panel's fields are stored.
    erfassung.txt_Firma = QStringLiteral("not a field of the panel");
    const std::optional<qint32> id = orders::SaveKundeSchnellerfassung(erfassung);
    QVERIFY(id);
    QVERIFY(f.dialogs().Questions().isEmpty());
    // The returned id must be the highest lng_ID in the table, which is the row this capture just
    // added.
    QCOMPARE(*id, Scalar(QStringLiteral("SELECT max(lng_ID) FROM tbl_Verwaltung_Kunden")).toInt());
    // The lookup takes the number as an integer without its leading zero, 445556677, and must find
    // the new customer.
    QCOMPARE(masterdata::GetKundenIDByTelefon(445556677), *id);

    const std::optional<masterdata::Kunde> kunde = masterdata::LoadKunde(*id);
    QVERIFY(kunde);
    QCOMPARE(kunde->txt_Name, QStringLiteral("Müller"));
    QCOMPARE(kunde->txt_Vorname, erfassung.txt_Vorname);
    QCOMPARE(kunde->txt_Strasse, erfassung.txt_Strasse);
    QCOMPARE(kunde->txt_PLZ, erfassung.txt_PLZ);
    QCOMPARE(kunde->txt_Ort, erfassung.txt_Ort);
    QCOMPARE(kunde->txt_Telefon, QStringLiteral("0445556677"));
    QCOMPARE(kunde->txt_Firma, QString());
    // The additional-information flag must be set, while the client status and newsletter flags
    // stay clear.
    QVERIFY(kunde->flag_Zusatzinfo);
    QVERIFY(!kunde->flag_ClientStatus);
    QVERIFY(!kunde->flag_Newsletter);
}

QTEST_MAIN(tst_Schnellerfassung)
#include "tst_schnellerfassung.moc"
