/*
 * Checks the databases that the creation tool makes. Each expected table and view must exist and
 * answer a query, and the default rows must be in place. The files must be readable by their owner
 * only. Existing files, and data that a running program holds, must be left alone, and the demo
 * restaurant must be filled consistently. RawDb opens a file directly through Qt's SQLite driver,
 * so the checks see what is stored rather than what the program's own Connection and Recordset
 * report. initTestCase builds two shared folders, one left untouched and one whose demo rows the
 * in-place edit checks change. Tests that must alter files or need a demo of their own make a
 * local TestProgramFolder, which ends with the test.
 */
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/util/DataLock.h"
#include "tests/support/TestProgramFolder.h"
#include "tools/dbtool/DbCreate.h"

#include "tellaro_version.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <tuple>
#include <utility>

using testsupport::TestProgramFolder;

namespace {

// A plain connection to one database file of a test folder, closed when it goes out of scope.
class RawDb {
public:
    // Each instance takes its connection name from a static counter, so the third RawDb is
    // "tst_schema_3". Two databases open at once, such as db and phone in
    // shopTablesComeWithTheirRows, therefore never replace each other in Qt's registry of named
    // connections.
    explicit RawDb(const QString& path) : m_name(QStringLiteral("tst_schema_%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // The URI option lets the name carry mode=rw. In SQLite that opens an existing file for
        // reading and writing but never creates one, so a missing database makes isOpen false
        // instead of producing an empty new file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(path));
        m_open = db.open();
    }
    ~RawDb()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    // Looks the connection up by name without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement with bound values; fails the test when it cannot run.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(db());
        if (!query.prepare(sql))
            qFatal("cannot prepare %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("cannot run %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return query;
    }
    // Gives the first column of the first row, or an invalid QVariant when no row comes back. That
    // QVariant turns into 0 through toInt and into an empty string through toString.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0) : QVariant();
    }

private:
    // Shared by all instances and never reset, so every name stays unique for the whole run.
    static inline int s_count = 0;
    QString m_name;
    bool m_open = false;
};

} // namespace

// QtTest runs initTestCase first, then the slots in the order they are declared, and
// cleanupTestCase last.
class TestSchema : public QObject {
    Q_OBJECT
    // One untouched set of files for the read-only checks.
    std::unique_ptr<TestProgramFolder> m_fresh;
    // A demo restaurant whose rows the edit checks change, each in a table of its own.
    std::unique_ptr<TestProgramFolder> m_edited;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTableAndViewCanBeQueried_data();
    void everyTableAndViewCanBeQueried();
    void settingsRowOfANewDatabase_data();
    void settingsRowOfANewDatabase();
    void shopTablesComeWithTheirRows();
    void refusesToOverwriteAnExistingDatabase();
    void makesOnlyTheMissingDatabasesWhenAsked();
    void leavesDataThatAProgramHolds();
    void filesAreForTheirOwnerOnly();
    void demoRestaurant();
    void rowsEditedInPlaceHaveAKey_data();
    void rowsEditedInPlaceHaveAKey();
    void productViewsCarryTheirColumns();
    void bookingJournalView();
};

void TestSchema::initTestCase()
{
    m_edited = std::make_unique<TestProgramFolder>(TestProgramFolder::Content::Demo);
    // When initTestCase fails, QtTest runs none of the tests, so nothing below ever works on a
    // folder that could not be made.
    QVERIFY2(m_edited->isValid(), qPrintable(m_edited->error()));
    // Made last, so the program folder points at the untouched one.
    m_fresh = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_fresh->isValid(), qPrintable(m_fresh->error()));
}

void TestSchema::cleanupTestCase()
{
    m_fresh.reset();
    m_edited.reset();
}

// One row per table or view, tagged with its name; base is the file's base name, which
// databasePath turns into the file's path.
void TestSchema::everyTableAndViewCanBeQueried_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    const char* tables[] = {"tbl_Verwaltung_Kunden",
                            "tbl_Verwaltung_Kuriere",
                            "tbl_Verwaltung_ProdukteKategorien",
                            "tbl_Verwaltung_Produkte",
                            "tbl_Verwaltung_Produkte_Preise",
                            "tbl_Verwaltung_ProdukteExtras",
                            "tbl_Verwaltung_ProdukteExtras_Preise",
                            "tbl_Verwaltung_Produkte_Extras",
                            "tbl_Auftragswesen_Bestellungen_Master",
                            "tbl_Auftragswesen_Bestellungen_Details",
                            "tbl_Auftragswesen_Vorbestellungen_Master",
                            "tbl_Auftragswesen_Vorbestellungen_Details",
                            "tbl_Verwaltung_AnruferListe",
                            "tbl_Einstellungen_Benutzer",
                            "tbl_Einstellungen_System",
                            "tbl_OnlineShop_Dokumente",
                            "tbl_OnlineShop_Bestellzeiten",
                            "tbl_OnlineShop_Lieferzeiten",
                            "tbl_OnlineShop_CorporateIdentity",
                            "tbl_PLZ_Verzeichnis",
                            "tbl_WebShop_Bestellungen_Master"};
    for (const char* table : tables)
        QTest::newRow(table) << "DBTellaro" << table << "table";
    for (const char* view :
         {"view_Verwaltung_Produkte", "view_Verwaltung_ProdukteExtras", "view_Auswertungen_Buchungsjournal"})
        QTest::newRow(view) << "DBTellaro" << view << "view";
    for (const char* table : {"tbl_PhoneBook", "tbl_PhoneBookVersion"})
        QTest::newRow(table) << "DBTellaroPhone" << table << "table";
    // The web shop's import reads these names as they stand.
    for (const char* table : {"tblAbholung", "tblLastOrder", "tblShopStatus", "tblArtikel",
                              "tblBestellzeiten", "tblCorpprateIdentity", "tblDokumente", "tblGruppe",
                              "tblLieferbedingungen", "tblZusatz", "tblZusatzGruppe"})
        QTest::newRow(table) << "DBOnlineShop" << table << "table";
}

// The type check keeps a table from passing where a view is expected, and the reverse. The SELECT
// then fails when a view refers to a missing table or column, even if no rows are there.
void TestSchema::everyTableAndViewCanBeQueried()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, type);
    RawDb db(m_fresh->databasePath(base));
    QVERIFY(db.isOpen());

    // A name that sqlite_master does not list gives an invalid value, that is an empty string, so
    // the comparison fails.
    QCOMPARE(db.scalar(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?"), {name}).toString(),
             type);
    QSqlQuery query(db.db());
    // Identifiers cannot be bound, so the name is put into the text.
    QVERIFY2(query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(name)),
             qPrintable(query.lastError().text()));
}

void TestSchema::settingsRowOfANewDatabase_data()
{
    // A version such as "2.4.1" splits into 2, 4 and 1, the values the three version rows expect.
    // A version without three parts fails the test before any row runs.
    const QStringList version = QStringLiteral(TELLARO_VERSION).split(QLatin1Char('.'));
    QCOMPARE(version.size(), 3);

    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    // The type of the expected value picks the comparison below: a double, an int or text.
    QTest::newRow("currency") << "txt_Currency" << QVariant(QStringLiteral("CHF"));
    QTest::newRow("VAT rate 1") << "dbl_MWStSatz1" << QVariant(8.1);
    QTest::newRow("VAT rate 3") << "dbl_MWStSatz3" << QVariant(2.6);
    QTest::newRow("first order number") << "lng_InitTrxNr" << QVariant(1000);
    QTest::newRow("delivery time") << "lng_StandardLieferzeit" << QVariant(45);
    QTest::newRow("receipt layout") << "lng_VorlageBestellung" << QVariant(0);
    QTest::newRow("printer 1 on") << "lng_Printer1_Status" << QVariant(1);
    QTest::newRow("printer 1 copies") << "lng_Printer1_Copies" << QVariant(1);
    QTest::newRow("printer 2 off") << "lng_Printer2_Status" << QVariant(0);
    QTest::newRow("pre-order automation") << "lng_VorbestellungAutomatischStatus" << QVariant(1);
    QTest::newRow("pre-order minutes") << "lng_VorbestellungAutomatischZeit" << QVariant(30);
    QTest::newRow("pre-order question") << "lng_VorbestellungBuchungStatus" << QVariant(0);
    QTest::newRow("pre-order hours") << "lng_VorbestellungBuchungZeit" << QVariant(2);
    // Given as a double, so the stored day is checked as a fractional number.
    QTest::newRow("fictitious day") << "lng_FiktiverTag" << QVariant(0.0);
    QTest::newRow("language") << "txt_Sprache" << QVariant(QStringLiteral("Deutsch"));
    QTest::newRow("no login") << "lng_AnmeldungBenutzer" << QVariant(0);
    QTest::newRow("editing free") << "lng_EditierungBestellungen" << QVariant(0);
    QTest::newRow("version major") << "lng_SoftwareVersion_Major" << QVariant(version.at(0).toInt());
    QTest::newRow("version minor") << "lng_SoftwareVersion_Minor" << QVariant(version.at(1).toInt());
    QTest::newRow("version revision") << "lng_SoftwareVersion_Revision" << QVariant(version.at(2).toInt());
}

void TestSchema::settingsRowOfANewDatabase()
{
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    RawDb db(m_fresh->databasePath(QStringLiteral("DBTellaro")));

    // Exactly one settings row, so the unfiltered SELECT below reads that row and no other.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_System")).toInt(), 1);
    const QVariant value = db.scalar(QStringLiteral("SELECT %1 FROM tbl_Einstellungen_System").arg(column));
    if (expected.typeId() == QMetaType::Double) {
        // A fraction or a rate must come back as a number, not cut to a whole one.
        QCOMPARE(value.typeId(), int(QMetaType::Double));
        QCOMPARE(value.toDouble(), expected.toDouble());
    } else if (expected.typeId() == QMetaType::Int) {
        // Qt's SQLite driver returns stored integers as LongLong. A whole number kept as a real,
        // such as 45.0, would come back as Double and fail here.
        QCOMPARE(value.typeId(), int(QMetaType::LongLong));
        QCOMPARE(value.toInt(), expected.toInt());
    } else {
        QCOMPARE(value.toString(), expected.toString());
    }
}

void TestSchema::shopTablesComeWithTheirRows()
{
    RawDb db(m_fresh->databasePath(QStringLiteral("DBTellaro")));

    // Current settings in row 1, defaults in row 0.
    for (const char* table : {"tbl_OnlineShop_Dokumente", "tbl_OnlineShop_CorporateIdentity"}) {
        // Ordering by lng_ID lets the list be compared in order, so a missing, extra or doubled
        // row shows.
        QSqlQuery ids =
            db.run(QStringLiteral("SELECT lng_ID FROM %1 ORDER BY lng_ID").arg(QLatin1String(table)));
        QList<int> found;
        while (ids.next())
            found << ids.value(0).toInt();
        QCOMPARE(found, (QList<int>{0, 1}));
    }
    QSqlQuery days =
        db.run(QStringLiteral("SELECT lngWochentag FROM tbl_OnlineShop_Bestellzeiten ORDER BY 1"));
    QList<int> weekdays;
    while (days.next())
        weekdays << days.value(0).toInt();
    // One row per weekday from 1 to 7, with no gap and no duplicate.
    QCOMPARE(weekdays, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_OnlineShop_Lieferzeiten")).toInt(), 1);
    // A text holding semicolons and umlauts (the HTML entities) comes through whole.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT txt_BestellungDanke FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 1"))
            .toString(),
        QStringLiteral("Vielen Dank f&uuml;r Ihre Bestellung. Wir bereiten sie sofort zu."));
    // This body keeps its umlauts as characters, unlike the entity-encoded shop text above, so
    // both forms must survive creation.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT txt_EMailConfoBody FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 1"))
            .toString(),
        QStringLiteral("Vielen Dank für Ihre Bestellung. Wir liefern sie so schnell wie möglich."));

    // Without the demo the lists are empty and the phone book has no version row; only the courier every
    // order needs is there.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Produkte")).toInt(), 0);
    // A second courier would add a comma-separated part to the joined text, so the comparison also
    // shows there is only one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(txt_Kurzzeichen || ' ' || txt_Bezeichnung) FROM "
                                      "tbl_Verwaltung_Kuriere"))
                 .toString(),
             QStringLiteral("K1 Kurier"));
    RawDb phone(m_fresh->databasePath(QStringLiteral("DBTellaroPhone")));
    QCOMPARE(phone.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_PhoneBookVersion")).toInt(), 0);
}

void TestSchema::refusesToOverwriteAnExistingDatabase()
{
    TestProgramFolder folder;
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    {
        // The inner block closes this connection before CreateDatabases looks at the files.
        RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
        db.run(QStringLiteral("INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen) VALUES (?)"),
               {QStringLiteral("XY")});
    }
    QString error;
    QVERIFY(!dbcreate::CreateDatabases(folder.path(), &error));
    QVERIFY2(error.contains(QStringLiteral("DBTellaro.db")), qPrintable(error));
    RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
    // The courier added above is still there, so the existing file was not rewritten.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = 'XY'"))
            .toInt(),
        1);

    // One file already there is enough: none of the others is made beside it.
    QTemporaryDir other;
    // A Data folder holding only an empty phone-book file.
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("Data")));
    QFile phone(other.filePath(QStringLiteral("Data/DBTellaroPhone.db")));
    QVERIFY(phone.open(QIODevice::WriteOnly));
    phone.close();
    QVERIFY(!dbcreate::CreateDatabases(other.path(), &error));
    QVERIFY2(error.contains(QStringLiteral("DBTellaroPhone.db")), qPrintable(error));
    // After the refusal that empty file is still the only file, so nothing was made beside it.
    QCOMPARE(QDir(other.filePath(QStringLiteral("Data"))).entryList(QDir::Files),
             QStringList{QStringLiteral("DBTellaroPhone.db")});
}

// The start names a missing database with the command that makes the missing ones: it makes the staging
// file that is gone and leaves the restaurant's own data as they are.
void TestSchema::makesOnlyTheMissingDatabasesWhenAsked()
{
    TestProgramFolder folder;
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    {
        // Closed before the tool runs, as in the test above.
        RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
        db.run(QStringLiteral("INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen) VALUES (?)"),
               {QStringLiteral("XY")});
    }
    const QString staging = folder.databasePath(QStringLiteral("DB_PRINT_Tlro"));
    QVERIFY(QFile::remove(staging));

    QString error;
    // Without the third argument a missing file is not enough: the call still refuses because the
    // other files exist, and the staging file stays absent.
    QVERIFY(!dbcreate::CreateDatabases(folder.path(), &error));
    QVERIFY(!QFile::exists(staging));
    QVERIFY2(dbcreate::CreateDatabases(folder.path(), &error, true), qPrintable(error));
    {
        RawDb made(staging);
        QVERIFY(made.isOpen());
        // Any table at all shows that the file was given its schema and is not just an empty file.
        QVERIFY(
            made.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() >
            0);
    }
    RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
    // The courier row added before shows that the business data survived the call that made the
    // missing file.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = 'XY'"))
            .toInt(),
        1);
    // Nothing missing: nothing is made and nothing is touched.
    QVERIFY2(dbcreate::CreateDatabases(folder.path(), &error, true), qPrintable(error));
}

// A program that runs on the data keeps them: nothing is made or filled there, and the refusal says who
// holds them.
void TestSchema::leavesDataThatAProgramHolds()
{
    TestProgramFolder folder;
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    const QString staging = folder.databasePath(QStringLiteral("DB_PRINT_Tlro"));
    QVERIFY(QFile::remove(staging));
    // Takes the lock on the Data folder under the name Tellaro, standing for a running program.
    // The test goes on only when Take reports Held.
    util::DataLock program;
    QCOMPARE(program.Take(folder.path() + QStringLiteral("/Data"), QStringLiteral("Tellaro")),
             util::DataLock::State::Held);
    // The refusals below must name the holder and this host.
    const QString holder = QStringLiteral("in use by Tellaro on %1").arg(QSysInfo::machineHostName());

    QString error;
    // Both library entry points refuse while the lock is held, even when asked to make only what
    // is missing.
    QVERIFY(!dbcreate::CreateDatabases(folder.path(), &error, true));
    QVERIFY2(error.contains(holder), qPrintable(error));
    QVERIFY(!dbcreate::AddDemoRestaurant(folder.path(), &error));
    QVERIFY2(error.contains(holder), qPrintable(error));
    // The tool as it is run, in a process of its own.
    QProcess tool;
    // The binary's folder comes from the environment. --missing is the tool's request to make what
    // is missing.
    tool.start(qEnvironmentVariable("TELLARO_BINARY_DIR") + QStringLiteral("/bin/tellaro-dbtool"),
               {QStringLiteral("--missing"), folder.path()});
    // Waits at most 60 seconds for the tool to end.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(said.contains(holder), qPrintable(said));

    // After the three refusals the staging file is still missing and no products were added, so
    // nothing was made or filled.
    QVERIFY(!QFile::exists(staging));
    {
        RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Produkte")).toInt(), 0);
    }

    // Once the program has ended, what is missing is made.
    program.Release();
    QVERIFY2(dbcreate::CreateDatabases(folder.path(), &error, true), qPrintable(error));
    QVERIFY(QFile::exists(staging));
}

// The databases hold customers' addresses and password hashes: the files, and the WAL files SQLite makes
// beside the business database, are readable by their owner only, whatever the umask.
void TestSchema::filesAreForTheirOwnerOnly()
{
    // With umask 022 new files would normally be 0644, so 0600 here must come from the creation
    // code. The old mask is restored right away for the rest of the run.
    const mode_t previous = ::umask(022);
    TestProgramFolder folder;
    ::umask(previous);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    // Keeps only the permission bits. A file that stat cannot reach gives -1, so a missing file
    // fails the comparison with 0600.
    auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    for (const QString& base : dbcreate::DatabaseBaseNames())
        QCOMPARE(modeOf(folder.databasePath(base)), 0600);

    const QString business = folder.databasePath(QStringLiteral("DBTellaro"));
    // A write through the program's Connection makes SQLite create the -wal and -shm files that
    // the checks below expect.
    db::Connection connection;
    connection.Open(business, db::OpenMode::ReadWrite, true);
    connection.Execute(QStringLiteral("INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen) VALUES (?)"),
                       {QStringLiteral("XY")});
    QCOMPARE(modeOf(business + QStringLiteral("-wal")), 0600);
    QCOMPARE(modeOf(business + QStringLiteral("-shm")), 0600);
}

void TestSchema::demoRestaurant()
{
    TestProgramFolder folder(TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));

    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_ProdukteKategorien")).toInt() >= 3);
    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere")).toInt() >= 2);
    // The restaurant's couriers take the place of the one a new database holds.
    QCOMPARE(db.scalar(QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere WHERE lng_ID = 1"))
                 .toString(),
             QStringLiteral("AB"));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = 'K1'"))
            .toInt(),
        0);
    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kunden")).toInt() >= 3);
    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Produkte_Extras")).toInt() > 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT lng_AnmeldungBenutzer FROM tbl_Einstellungen_System")).toInt(),
             0);

    // Every product and every extra has exactly one price in each of the groups 1 to 10.
    for (const auto& [items, prices, key] :
         {std::tuple{"tbl_Verwaltung_Produkte", "tbl_Verwaltung_Produkte_Preise", "lng_ProduktID"},
          std::tuple{"tbl_Verwaltung_ProdukteExtras", "tbl_Verwaltung_ProdukteExtras_Preise",
                     "lng_ExtraID"}}) {
        const int count =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(items))).toInt();
        QVERIFY(count >= 3);
        // Counts the items that have ten distinct groups within 1 to 10 and exactly ten price
        // rows. An item with groups 1 to 10 plus a second group-3 row has eleven rows and fails.
        // One with groups 0 to 9 has only nine groups in range and fails as well.
        const int complete =
            db.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM %1 AS i WHERE (SELECT COUNT(DISTINCT p.lng_Gruppe) FROM %2 "
                          "AS p WHERE p.%3 = i.lng_ID AND p.lng_Gruppe BETWEEN 1 AND 10) = 10 AND "
                          "(SELECT COUNT(*) FROM %2 AS p WHERE p.%3 = i.lng_ID) = 10")
                          .arg(QLatin1String(items), QLatin1String(prices), QLatin1String(key)))
                .toInt();
        // Every item counted above must be complete.
        QCOMPARE(complete, count);
    }
    // Links name existing products and extras.
    QCOMPARE(db.scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM tbl_Verwaltung_Produkte_Extras AS l WHERE NOT EXISTS "
                           "(SELECT 1 FROM tbl_Verwaltung_ProdukteExtras e WHERE e.lng_ID = "
                           "l.lng_ProduktExtraID) OR NOT EXISTS (SELECT 1 FROM tbl_Verwaltung_Produkte p "
                           "WHERE p.lng_ID = l.lng_ProduktID)"))
                 .toInt(),
             0);

    // A caller's number finds its customer through the numeric copies, leading zero or not.
    const QString telefon =
        db.scalar(
              QStringLiteral("SELECT txt_Telefon FROM tbl_Verwaltung_Kunden WHERE txt_Telefon <> '' LIMIT 1"))
            .toString();
    // Picks a number with a leading zero, the case where text and number differ.
    QVERIFY(telefon.startsWith(QLatin1Char('0')));
    // Turned into a double the leading zero drops, so "0123" becomes 123. Exactly one customer
    // must match through dbl_Telefon or dbl_Natel.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kunden WHERE dbl_Telefon = ? OR "
                                      "dbl_Natel = ?"),
                       {telefon.toDouble(), telefon.toDouble()})
                 .toInt(),
             1);

    // The web shop sells at the prices of group 1: both views give one row per active item there.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM view_Verwaltung_Produkte WHERE lng_Gruppe = 1 AND "
                                 "flag_InternetPreis <> 0"))
            .toInt(),
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Produkte WHERE flag_InternetPreis <> 0"))
            .toInt());
    QCOMPARE(
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM view_Verwaltung_ProdukteExtras WHERE lng_Gruppe = 1 AND "
                             "flag_Status = 0"))
            .toInt(),
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_ProdukteExtras WHERE flag_Status = 0"))
            .toInt());

    RawDb phone(folder.databasePath(QStringLiteral("DBTellaroPhone")));
    QVERIFY(phone.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_PhoneBook")).toInt() >= 24);
    // Ordering by ID descending reads the newest version row, which must be above zero.
    QVERIFY(
        phone.scalar(QStringLiteral("SELECT lng_PhoneBookVersion FROM tbl_PhoneBookVersion ORDER BY ID DESC"))
            .toInt() > 0);
}

// The program rewrites these rows through a recordset on the row itself, which needs the table's key.
void TestSchema::rowsEditedInPlaceHaveAKey_data()
{
    // Each row names a table, a column in it and a new value for that column.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("settings") << "tbl_Einstellungen_System"
                              << "lng_StandardLieferzeit" << QVariant(60);
    QTest::newRow("pick-up times") << "tbl_OnlineShop_Lieferzeiten"
                                   << "lng_Abholzeit" << QVariant(20);
    QTest::newRow("opening hours") << "tbl_OnlineShop_Bestellzeiten"
                                   << "lngMittagGeschlossen" << QVariant(1);
    QTest::newRow("shop look") << "tbl_OnlineShop_CorporateIdentity"
                               << "txt_ShopTitel" << QVariant("Pizzeria");
    QTest::newRow("shop texts") << "tbl_OnlineShop_Dokumente"
                                << "txt_News" << QVariant("Neu");
    QTest::newRow("product prices") << "tbl_Verwaltung_Produkte_Preise"
                                    << "dbl_Preis" << QVariant(12.5);
    QTest::newRow("extra prices") << "tbl_Verwaltung_ProdukteExtras_Preise"
                                  << "dbl_Preis" << QVariant(1.5);
    QTest::newRow("customers") << "tbl_Verwaltung_Kunden"
                               << "txt_Strasse" << QVariant("Gasse 1");
    QTest::newRow("products") << "tbl_Verwaltung_Produkte"
                              << "flag_Status" << QVariant(-1);
}

// These writes stay in the shared demo folder across rows, which is why each row edits a different
// table.
void TestSchema::rowsEditedInPlaceHaveAKey()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    db::Connection connection;
    connection.Open(m_edited->databasePath(QStringLiteral("DBTellaro")), db::OpenMode::ReadWrite, true);

    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), connection);
    // The table must hold at least one row to edit.
    QVERIFY(!rs.Eof());
    rs.MoveLast();
    // A db::Error from the write becomes a test failure that shows the error's text, instead of
    // escaping the test function.
    try {
        rs.SetField(column, value);
        rs.Update();
    } catch (const db::Error& error) {
        QFAIL(qPrintable(error.text()));
    }
    // Closing and opening again reads the value back from the file rather than from the
    // recordset's own buffer.
    rs.Close();
    rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), connection);
    rs.MoveLast();
    // Compared as text, so 12.5 and -1 match whatever type the column returns.
    QCOMPARE(rs.Field(column).toString(), value.toString());
}

void TestSchema::productViewsCarryTheirColumns()
{
    TestProgramFolder folder(TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));

    const QStringList productColumns = {
        "lng_ID",         "lng_ProduktGruppe", "txt_Kurzzeichen", "txt_Produkt",        "txt_Beschreibung",
        "txt_Stückelung", "lng_Einheit",       "lng_Reihenfolge", "flag_InternetPreis", "flag_InternetBilder",
        "flag_Status",    "txt_BildKlein",     "txt_BildGross",   "lng_Gruppe",         "dbl_Preis",
        "lng_MWSt"};
    const QStringList extraColumns = {"lng_ID",        "txt_Extra",  "txt_Stückelung", "lng_Einheit",
                                      "lng_Gruppe",    "dbl_Preis",  "lng_MWSt",       "lng_Reihenfolge",
                                      "flag_Internet", "flag_Status"};
    // Each view must have a group-2 row that carries every listed column by name. A failure names
    // the view and the missing column.
    for (const auto& [view, columns] : {std::pair{"view_Verwaltung_Produkte", productColumns},
                                        std::pair{"view_Verwaltung_ProdukteExtras", extraColumns}}) {
        QSqlQuery query =
            db.run(QStringLiteral("SELECT * FROM %1 WHERE lng_Gruppe = ?").arg(QLatin1String(view)), {2});
        QVERIFY(query.next());
        for (const QString& column : columns)
            QVERIFY2(query.record().indexOf(column) >= 0, qPrintable(QLatin1String(view) + ": " + column));
    }

    // A price row pairs with its own item: group 2 of the first product is that product's group 2 price.
    const QVariant viewPrice = db.scalar(QStringLiteral(
        "SELECT dbl_Preis FROM view_Verwaltung_Produkte WHERE lng_Gruppe = 2 ORDER BY lng_ID LIMIT 1"));
    const QVariant tablePrice =
        db.scalar(QStringLiteral("SELECT dbl_Preis FROM tbl_Verwaltung_Produkte_Preise WHERE lng_Gruppe = 2 "
                                 "ORDER BY lng_ProduktID LIMIT 1"));
    QCOMPARE(viewPrice, tablePrice);
}

void TestSchema::bookingJournalView()
{
    TestProgramFolder folder(TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    RawDb db(folder.databasePath(QStringLiteral("DBTellaro")));
    // The first customer without a company. The journal text for that customer is expected as
    // name, first name, comma and place.
    const int kunde =
        db.scalar(QStringLiteral("SELECT MIN(lng_ID) FROM tbl_Verwaltung_Kunden WHERE txt_Firma = ''"))
            .toInt();
    const QString name =
        db.scalar(QStringLiteral("SELECT txt_Name || ' ' || txt_Vorname || ', ' || txt_Ort FROM "
                                 "tbl_Verwaltung_Kunden WHERE lng_ID = ?"),
                  {kunde})
            .toString();
    const int kurier = db.scalar(QStringLiteral("SELECT MIN(lng_ID) FROM tbl_Verwaltung_Kuriere")).toInt();
    const QString code =
        db.scalar(QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?"),
                  {kurier})
            .toString();

    const QString insert = QStringLiteral("INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr, "
                                          "lng_KundenID, lng_KurierID, lng_BestellDatum, "
                                          "txt_Konditionen, dbl_TotalMitMWSt) VALUES (?, ?, ?, ?, ?, ?)");
    // Inserted out of order: the journal lists by date, then number.
    db.run(insert, {1002, kunde, kurier, 46364, QStringLiteral("Bar"), 31.5});
    db.run(insert, {1000, kunde, kurier, 46363, QStringLiteral("Bar"), 24.0});
    // A voided order: customer and courier -1 and the condition gelöscht. The view must show it as
    // STORNIERT with no courier.
    db.run(insert, {1001, -1, -1, 46363, QStringLiteral("gelöscht"), 0.0});

    // Both bounds are inclusive, so orders on both dates are returned.
    QSqlQuery rows =
        db.run(QStringLiteral(
                   "SELECT lng_TrxNr, txt_Buchungstext, txt_Kurier, dbl_TotalMitMWSt, lng_KurierID FROM "
                   "view_Auswertungen_Buchungsjournal WHERE lng_BestellDatum >= ? AND lng_BestellDatum <= ?"),
               {46363, 46364});
    struct Row {
        int trxNr;
        QString text;
        QString kurier;
        double total;
        int kurierId;
    };
    // 1000 and 1001 share the earlier date and come first, ordered by number, then 1002 on the
    // later date.
    const Row expected[] = {{1000, name, code, 24.0, kurier},
                            {1001, QStringLiteral("STORNIERT"), QString(), 0.0, -1},
                            {1002, name, code, 31.5, kurier}};
    for (const Row& row : expected) {
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), row.trxNr);
        QCOMPARE(rows.value(1).toString(), row.text);
        QCOMPARE(rows.value(2).toString(), row.kurier);
        QCOMPARE(rows.value(3).toDouble(), row.total);
        QCOMPARE(rows.value(4).toInt(), row.kurierId);
    }
    // No rows beyond these three fall in the range.
    QVERIFY(!rows.next());
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
