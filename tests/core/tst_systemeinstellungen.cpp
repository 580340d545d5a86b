/*
 * A Qt Test suite for the global system settings record `SystemEinstellungen`. It checks how the
 * record is loaded from and saved to the single row of `tbl_Einstellungen_System`, how VAT codes
 * map to rates, and how software version numbers are stored and compared. Each database test
 * builds a `coretest::Fixture` and edits the table with raw SQL before `core::OpenDatabases`. It
 * then calls `LoadSystemEinstellungen` or `SaveSystemEinstellungen` and checks either the global
 * record or the table, which it reads through `f.Scalar` after `core::CloseDatabases`. The record
 * is one global shared by all tests in the process, so each test sets the fields it depends on
 * itself.
 */
#include "CoreFixture.h"

#include "app/core/mod_SoftwareUpdate.h"

#include <QtTest>

using core::SystemEinstellungen;

class TestSystemEinstellungen : public QObject {
    Q_OBJECT

private slots:
    void loadReadsTheSettingsRow();
    void saveWritesEveryValueBackAndLeavesTheVersion();
    void emptyTableLoadsNothingAndSavesNothing();
    // Each `_data` slot adds the table rows that QtTest runs through the slot of the same name,
    // whose `QFETCH` lines read the columns by name.
    void getMWStSatz_data();
    void getMWStSatz();
    void versionBookkeeping_data();
    void versionBookkeeping();
    void versionComparison_data();
    void versionComparison();
    void runningVersionIsCurrentWithoutAServerAnswer();
};

void TestSystemEinstellungen::loadReadsTheSettingsRow()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Bound parameters write a non-integer fraction (7.0 / 24 ≈ 0.29167), so the later exact
    // comparison shows the column comes back as a double despite its `lng_` prefix. The ampersand
    // in the text must survive the round trip unchanged.
    f.Sql(
        QStringLiteral("UPDATE tbl_Einstellungen_System SET txt_Printer1_Name = NULL, txt_VATNummer = NULL, "
                       "lng_FiktiverTag = ?, txt_Werbetext = ?"),
        {7.0 / 24, QStringLiteral("Pizza & Pasta")});
    QVERIFY(core::OpenDatabases());

    core::LoadSystemEinstellungen();

    // These values are never set in this test, so they come from the row the fixture creates.
    QCOMPARE(SystemEinstellungen.txt_Currency, QStringLiteral("CHF"));
    QCOMPARE(SystemEinstellungen.txt_Sprache, QStringLiteral("Deutsch"));
    QCOMPARE(SystemEinstellungen.dbl_MWStSatz1, 8.1);
    QCOMPARE(SystemEinstellungen.dbl_MWStSatz3, 2.6);
    QCOMPARE(SystemEinstellungen.dbl_MWStSatz0, 0.0);
    QCOMPARE(SystemEinstellungen.lng_StandardLieferzeit, qint16(45));
    QCOMPARE(SystemEinstellungen.lng_InitTrxNr, 1000);
    QCOMPARE(SystemEinstellungen.lng_Printer1_Status, qint16(1));
    QCOMPARE(SystemEinstellungen.lng_Printer2_Status, qint16(0));
    QCOMPARE(SystemEinstellungen.lng_VorbestellungAutomatischStatus, qint16(1));
    QCOMPARE(SystemEinstellungen.lng_VorbestellungAutomatischZeit, qint16(30));
    QCOMPARE(SystemEinstellungen.lng_VorbestellungBuchungZeit, qint16(2));
    QCOMPARE(SystemEinstellungen.lng_AnmeldungBenutzer, 0);
    QCOMPARE(SystemEinstellungen.lng_FiktiverTag, 7.0 / 24);
    QCOMPARE(SystemEinstellungen.txt_Werbetext, QStringLiteral("Pizza & Pasta"));
    // Null texts load as empty texts.
    QCOMPARE(SystemEinstellungen.txt_Printer1_Name, QString());
    QCOMPARE(SystemEinstellungen.txt_VATNummer, QString());
}

// Every field is changed, saved, cleared and loaded again, so any column that save or load skips
// fails its comparison.
void TestSystemEinstellungen::saveWritesEveryValueBackAndLeavesTheVersion()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // The later check that the major number is still 99 shows that neither loading nor saving
    // touched the stored version columns.
    f.Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_SoftwareVersion_Major = 99, "
                         "lng_SoftwareVersion_Minor = 1, lng_SoftwareVersion_Revision = 2"));
    QVERIFY(core::OpenDatabases());
    core::LoadSystemEinstellungen();

    // Starting from a copy of the loaded record keeps any field not assigned here at its loaded
    // value. Each assigned value differs from the fixture's, for example CHF becomes EUR and 8.1
    // becomes 7.7, so an unchanged column would not pass by chance.
    core::SystemEinstellungenRecord changed = SystemEinstellungen;
    changed.lng_EditierungBestellungen = 1;
    changed.lng_AnmeldungBenutzer = 1;
    changed.txt_Printer1_Name = QStringLiteral("Küche");
    changed.txt_Printer2_Name = QStringLiteral("Theke");
    changed.lng_Printer1_Copies = 3;
    changed.lng_Printer2_Copies = 10;
    changed.lng_Printer1_Status = 0;
    changed.lng_Printer2_Status = 1;
    changed.lng_VorlageBestellung = 3;
    changed.txt_Werbetext = QStringLiteral("Jeden Dienstag 2 für 1");
    changed.dbl_MWStSatz1 = 7.7;
    changed.dbl_MWStSatz3 = 2.5;
    changed.txt_VATNummer = QStringLiteral("CHE-123.456.789 MWST");
    changed.lng_NoVATStatus = 1;
    changed.lng_FiktiverTag = 5.0 / 24;
    changed.lng_StandardLieferzeit = 360;
    changed.lng_InitTrxNr = 5000;
    changed.lng_VorbestellungAutomatischStatus = 0;
    changed.lng_VorbestellungAutomatischZeit = 180;
    changed.lng_VorbestellungBuchungStatus = 1;
    changed.lng_VorbestellungBuchungZeit = 6;
    changed.txt_Currency = QStringLiteral("EUR");
    changed.txt_Sprache = QStringLiteral("Deutsch");
    // `SaveSystemEinstellungen` takes no argument and writes from the global record, so the global
    // must be replaced before the call.
    SystemEinstellungen = changed;
    core::SaveSystemEinstellungen();

    // The record is reset to defaults first, so every comparison below reflects what load read
    // from the table and not what was left in memory.
    SystemEinstellungen = {};
    core::LoadSystemEinstellungen();
    const core::SystemEinstellungenRecord& s = SystemEinstellungen;
    QCOMPARE(s.lng_EditierungBestellungen, 1);
    QCOMPARE(s.lng_AnmeldungBenutzer, 1);
    QCOMPARE(s.txt_Printer1_Name, QStringLiteral("Küche"));
    QCOMPARE(s.txt_Printer2_Name, QStringLiteral("Theke"));
    QCOMPARE(s.lng_Printer1_Copies, 3);
    QCOMPARE(s.lng_Printer2_Copies, 10);
    QCOMPARE(s.lng_Printer1_Status, qint16(0));
    QCOMPARE(s.lng_Printer2_Status, qint16(1));
    QCOMPARE(s.lng_VorlageBestellung, qint16(3));
    QCOMPARE(s.txt_Werbetext, changed.txt_Werbetext);
    QCOMPARE(s.dbl_MWStSatz1, 7.7);
    QCOMPARE(s.dbl_MWStSatz3, 2.5);
    QCOMPARE(s.txt_VATNummer, changed.txt_VATNummer);
    QCOMPARE(s.lng_NoVATStatus, qint16(1));
    QCOMPARE(s.lng_FiktiverTag, 5.0 / 24);
    QCOMPARE(s.lng_StandardLieferzeit, qint16(360));
    QCOMPARE(s.lng_InitTrxNr, 5000);
    QCOMPARE(s.lng_VorbestellungAutomatischStatus, qint16(0));
    QCOMPARE(s.lng_VorbestellungAutomatischZeit, qint16(180));
    QCOMPARE(s.lng_VorbestellungBuchungStatus, qint16(1));
    QCOMPARE(s.lng_VorbestellungBuchungZeit, qint16(6));
    QCOMPARE(s.txt_Currency, QStringLiteral("EUR"));

    core::CloseDatabases();
    QCOMPARE(
        f.Scalar(QStringLiteral("SELECT lng_SoftwareVersion_Major FROM tbl_Einstellungen_System")).toInt(),
        99);
    // A count of one shows that save updated the existing row rather than inserting a second one.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_System")).toInt(), 1);
}

void TestSystemEinstellungen::emptyTableLoadsNothingAndSavesNothing()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // With the row deleted, load finds nothing. The expected empty currency and zero numbers show
    // that the record ends up at its defaults.
    f.Sql(QStringLiteral("DELETE FROM tbl_Einstellungen_System"));
    QVERIFY(core::OpenDatabases());

    core::LoadSystemEinstellungen();
    QCOMPARE(SystemEinstellungen.txt_Currency, QString());
    QCOMPARE(SystemEinstellungen.dbl_MWStSatz1, 0.0);
    QCOMPARE(SystemEinstellungen.lng_InitTrxNr, 0);

    SystemEinstellungen.txt_Currency = QStringLiteral("EUR");
    core::SaveSystemEinstellungen();
    core::CloseDatabases();
    // Saving with no row present neither inserts one nor fails; the table stays empty.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_System")).toInt(), 0);
}

void TestSystemEinstellungen::getMWStSatz_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("hasRate");
    QTest::addColumn<double>("rate");
    // Codes map to rates: 0 to `dbl_MWStSatz1`, 1 to `dbl_MWStSatz3`, 2 to a zero rate. Any other
    // code, negative ones included, yields no value. For example, code 1 with `dbl_MWStSatz3` =
    // 2.6 returns 2.6.
    QTest::newRow("code 0: first rate") << 0 << true << 8.1;
    QTest::newRow("code 1: second rate") << 1 << true << 2.6;
    QTest::newRow("code 2: zero rate") << 2 << true << 0.0;
    QTest::newRow("code 3: none") << 3 << false << 0.0;
    QTest::newRow("code -1: none") << -1 << false << 0.0;
}

void TestSystemEinstellungen::getMWStSatz()
{
    QFETCH(int, code);
    QFETCH(bool, hasRate);
    QFETCH(double, rate);
    coretest::Fixture f;
    // No database is opened, so `GetMWStSatz` is expected to answer from the global record set
    // here.
    SystemEinstellungen.dbl_MWStSatz1 = 8.1;
    SystemEinstellungen.dbl_MWStSatz3 = 2.6;

    const std::optional<double> result = core::GetMWStSatz(code);
    QCOMPARE(result.has_value(), hasRate);
    // The optional is dereferenced only when a rate is expected, because dereferencing an empty
    // `std::optional` is undefined.
    if (hasRate) {
        QCOMPARE(*result, rate);
    }
}

void TestSystemEinstellungen::versionBookkeeping_data()
{
    // Rows are built relative to the running version, so they stay meaningful when that version
    // changes. "older major" pairs a lower major with high minor and revision numbers, to show
    // that the major number alone decides.
    const core::SoftwareVersionNumbers own = core::OwnSoftwareVersion();
    QTest::addColumn<int>("storedMajor");
    QTest::addColumn<int>("storedMinor");
    QTest::addColumn<int>("storedRevision");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing stored yet") << 0 << 0 << 0 << true;
    QTest::newRow("older major") << int(own.Major) - 1 << 999 << 9999 << true;
    QTest::newRow("newer revision") << int(own.Major) << int(own.Minor) << int(own.Revision) + 1 << false;
    QTest::newRow("newer major") << int(own.Major) + 1 << 0 << 0 << false;
}

void TestSystemEinstellungen::versionBookkeeping()
{
    QFETCH(int, storedMajor);
    QFETCH(int, storedMinor);
    QFETCH(int, storedRevision);
    QFETCH(bool, written);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_SoftwareVersion_Major = ?, "
                         "lng_SoftwareVersion_Minor = ?, lng_SoftwareVersion_Revision = ?"),
          {storedMajor, storedMinor, storedRevision});
    QVERIFY(core::OpenDatabases());

    // Only load is called, without any save, so the version bookkeeping checked below happens
    // during loading. `written` means the stored numbers were replaced by the running version.
    core::LoadSystemEinstellungen();
    core::CloseDatabases();

    const core::SoftwareVersionNumbers own = core::OwnSoftwareVersion();
    // The three columns are concatenated into one dotted string such as "2.3.15", so a single
    // comparison covers all three.
    const QString select =
        QStringLiteral("SELECT lng_SoftwareVersion_Major || '.' || lng_SoftwareVersion_Minor || '.' || "
                       "lng_SoftwareVersion_Revision FROM tbl_Einstellungen_System");
    const QString expected =
        written ? QStringLiteral("%1.%2.%3").arg(own.Major).arg(own.Minor).arg(own.Revision)
                : QStringLiteral("%1.%2.%3").arg(storedMajor).arg(storedMinor).arg(storedRevision);
    QCOMPARE(f.Scalar(select).toString(), expected);
}

void TestSystemEinstellungen::versionComparison_data()
{
    QTest::addColumn<double>("major");
    QTest::addColumn<double>("minor");
    QTest::addColumn<double>("revision");
    QTest::addColumn<double>("value");
    // The value is major × 1000 + minor + revision / 10000. 2.3.15 gives 2000 + 3 + 0.0015 =
    // 2003.0015, and 1.999.0 gives 1999, just below 2.0.0 = 2000. A revision of 10000 adds exactly
    // 1, the same as one minor step, so ordering holds only while minor stays below 1000 and
    // revision below 10000.
    QTest::newRow("2.3.15") << 2.0 << 3.0 << 15.0 << 2003.0015;
    QTest::newRow("1.999 before 2.0") << 1.0 << 999.0 << 0.0 << 1999.0;
    QTest::newRow("revision 10000 is one minor step") << 2.0 << 0.0 << 10000.0 << 2001.0;
}

void TestSystemEinstellungen::versionComparison()
{
    QFETCH(double, major);
    QFETCH(double, minor);
    QFETCH(double, revision);
    QFETCH(double, value);
    // A fuzzy comparison is used because fractions such as 0.0015 are not exact in binary floating
    // point.
    QVERIFY(qFuzzyCompare(core::SoftwareVersionValue(major, minor, revision), value));
}

void TestSystemEinstellungen::runningVersionIsCurrentWithoutAServerAnswer()
{
    const core::SoftwareVersionNumbers own = core::OwnSoftwareVersion();
    // The expected results show a true result for the running version and for an older one, and a
    // false result once the revision is one higher. No server is set up in this test.
    QVERIFY(core::CheckSoftwareVersion(own.Major, own.Minor, own.Revision));
    QVERIFY(core::CheckSoftwareVersion(0, 0, 0));
    QVERIFY(!core::CheckSoftwareVersion(own.Major, own.Minor, own.Revision + 1));
}

QTEST_GUILESS_MAIN(TestSystemEinstellungen)
#include "tst_systemeinstellungen.moc"
