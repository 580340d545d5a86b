/*
 * Tests how the business database is backed up and restored, through core::CreateBackup,
 * CheckBackupFile, StageRestore and SwapInRestore and through the backup and restore windows, and
 * reads the results on disk straight through SQLite. A restore takes two steps: StageRestore
 * checks the chosen file and returns a staged path, or an empty one when it refuses, and
 * SwapInRestore then puts that file under the live name and keeps the replaced database at
 * ReplacedDatabasePath. Failures are forced with a lowered file size limit (FileSizeLimit), or by
 * a forked child whose rename, link and unlink are intercepted here and end it at a chosen call
 * (RunKilledAt). Each slot builds its own Fixture.
 */
#include "CoreFixture.h"

#include "app/core/BackupStore.h"
#include "app/core/frmDatenBackup.h"
#include "app/core/frmDatenRestore.h"
#include "app/core/frmMDI.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/Clock.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a file holds, read through SQLite directly: the check result, the tables and the customer names.
struct Contents {
    QString quickCheck;
    // Table names sorted by name, without SQLite's internal tables.
    QStringList tables;
    // Customer names in lng_ID order.
    QStringList kunden;
};

// Opened read-only and without the create flag, so a missing file is not created and every field
// of Contents stays empty.
Contents Read(const QString& path)
{
    Contents contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, so the handle is closed on
        // this path too.
        sqlite3_close(db);
        return contents;
    }
    // Returns the first column of every row, and an empty list when the statement cannot be
    // prepared, for example when the table is missing.
    auto column = [db](const char* sql) {
        QStringList rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // A NULL value comes through as an empty string.
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        // sqlite3_finalize accepts the null statement left by a failed prepare.
        sqlite3_finalize(stmt);
        return rows;
    };
    // value(0) yields an empty string when no row came back.
    contents.quickCheck = column("PRAGMA quick_check").value(0);
    // Leaves out SQLite's own tables such as sqlite_sequence, so the list compares with the
    // program's table names.
    contents.tables = column(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    // Ordered by lng_ID, so two files with the same customers give equal lists.
    contents.kunden = column("SELECT txt_Name FROM tbl_Verwaltung_Kunden ORDER BY lng_ID");
    sqlite3_close(db);
    return contents;
}

// The program's own table names; callers here only check membership.
QStringList SortedTables()
{
    QStringList tables = core::BusinessTables();
    tables.sort();
    return tables;
}

// Only the permission bits, for example 0600 for read and write by the owner alone, and -1 when
// stat fails.
int Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Hidden files are included, so leftovers such as dot-files count. Sorting by name makes the lists
// comparable whatever the directory order.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes the file size limit small for the scope (the disk is "full" beyond it); writes past it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the soft limit fails with EFBIG instead of ending
    // the test process. Only the soft limit changes, which lets the destructor raise it again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so the signal's default action never returns while
    // the low limit still holds.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Not copyable, because each copy would restore the limit and the handler again.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limits that applied before, restored by the destructor.
    rlimit m_previous{};
    // The SIGXFSZ handler that applied before.
    void (*m_handler)(int) = nullptr;
};

// A database made from the program's embedded schema with one piece of its text replaced ("old => new");
// empty when the piece is not found exactly once.
QString MakeFromSchema(const QString& path, const QString& change)
{
    // The schema built into the program as a Qt resource. When it is missing, the returned text is
    // not empty, so the caller's isEmpty check fails.
    QFile file(QStringLiteral(":/schema/DBTellaro.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("the embedded schema is missing");
    }
    QString schema = QString::fromUtf8(file.readAll());
    // Changes are joined by " ;; ", each as "old => new"; for example "A => B ;; C => D" replaces
    // A and then C, each in the schema as left by the change before it.
    for (const QString& pair : change.split(QStringLiteral(" ;; "), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QStringLiteral(" => "));
        // Also refuses a pair without " => " or with more than one, and an old text that now
        // occurs more than once, so a change never hits a second place unnoticed.
        if (parts.size() != 2 || schema.count(parts[0]) != 1) {
            return QStringLiteral("not found once: ") + parts.value(0);
        }
        schema.replace(parts[0], parts[1]);
    }
    sqlite3* db = nullptr;
    // Creates the file when it is missing.
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* message = nullptr;
    // sqlite3_exec runs the schema's statements in turn and stops at the first that fails.
    const int rc = sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, &message);
    // SQLite sets the message only on failure, so success returns an empty string.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// A kill at a chosen point: in a child process, the n-th change of a name inside a watched folder (a
// rename, link or unlink there) ends the process before the change happens, as a power cut would.
constexpr int kKilled = 77;
// The folder with a trailing slash, so a sibling folder whose name begins the same does not count.
QByteArray g_watchedFolder;
// 0 turns the kill off, so the parent process is never ended.
int g_killAtChange = 0;
// Counts the name changes under the watched folder since the fork.
int g_changes = 0;

// Compares the path exactly as the caller passed it, so a relative path never matches the absolute
// folder. _exit skips destructors, atexit handlers and stdio buffers, so the change is never made
// and nothing is tidied up.
void ChangeOfName(const char* path)
{
    if (g_killAtChange > 0 && path &&
        std::strncmp(path, g_watchedFolder.constData(), g_watchedFolder.size()) == 0 &&
        ++g_changes == g_killAtChange) {
        ::_exit(kKilled);
    }
}

// RTLD_NEXT finds the next definition after this executable, so the overrides below reach the C
// library's functions.
template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Runs work in a child process that dies before the n-th change of a name in folder; returns the child's
// exit code (kKilled when it died there).
int RunKilledAt(const QString& folder, int n, const std::function<bool()>& work)
{
    // The child inherits the test's state and leaves only through _exit, so it never returns into
    // the test framework or runs the parent's destructors.
    const pid_t child = ::fork();
    if (child == 0) {
        // Set only in the child, so the parent's counters stay at 0 and its own name changes are
        // never counted.
        g_watchedFolder = QFile::encodeName(folder + QLatin1Char('/'));
        g_changes = 0;
        g_killAtChange = n;
        ::_exit(work() ? 0 : 1);
    }
    // The child's exit code: kKilled, 0 when work returned true, 1 when it returned false, and -1
    // when a signal ended it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Defining rename in the test executable takes the place of the C library's rename for calls that
// resolve to it. The check runs before the real call, so a kill leaves the old name in place.
extern "C" int rename(const char* from, const char* to) noexcept
{
    // Looked up once, at the first call.
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    ChangeOfName(from);
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    static const auto real = Real<int (*)(const char*, const char*)>("link");
    // The new name is checked, since link creates it in the folder.
    ChangeOfName(to);
    return real(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("unlink");
    // The name being removed is checked, so a kill leaves it in place.
    ChangeOfName(path);
    return real(path);
}

// Each slot builds its own Fixture, while initTestCase sets up one runtime folder that every slot
// shares.
class TestDatensicherung : public QObject {
    Q_OBJECT
private slots:
    // m_runtime lives as long as the test object, so the folder lasts through every slot.
    void initTestCase() { coretest::UseTemporaryRuntimeDir(m_runtime); }
    void backupReplacesTargetWhole();
    void backupRefusals_data();
    void backupRefusals();
    void backupWindowEndsProgramAfterSuccessOnly();
    void backupWindowCompactsTheLiveDatabase_data();
    void backupWindowCompactsTheLiveDatabase();
    void killedBackupLeavesNothingAfterTheNextStart();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreTakesTheProgramsOwnSchema_data();
    void restoreTakesTheProgramsOwnSchema();
    void restoreTakesABackupOfAnEarlierVersion();
    void restoreWindowRefusesOtherColumns();
    void restoreWithOpenCustomerWindow();
    void restoreSwapSurvivesStaleLog();
    void restoreKilledAtAnyPointKeepsAWholeDatabase();

private:
    QTemporaryDir m_runtime;
};

// The copy must be whole and owner-only, and it must replace the file already under the target's
// name.
void TestDatensicherung::backupReplacesTargetWhole()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    // The folder name holds an apostrophe, spaces and a non-ASCII letter, so the target path must
    // get through quoting and file name encoding.
    const QString folder = f.folder.path() + QStringLiteral("/Sicherung O'Brien Müller");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Backup_TellaroNET_07Dez2026");
    // An older, larger file under the same name is replaced whole, not written into.
    QVERIFY(WriteFile(target, QByteArray(3 << 20, 'x')));

    // Starts at -1, so reaching 100 proves that the backup reported its progress.
    std::atomic<int> progress{-1};
    QString reason;
    QVERIFY2(core::CreateBackup(live, target, reason, &progress), qPrintable(reason));
    QCOMPARE(progress.load(), 100);

    // 0600: only the owner may read or write the backup.
    QCOMPARE(Mode(target), 0600);
    const Contents copy = Read(target);
    QCOMPARE(copy.quickCheck, QStringLiteral("ok"));
    QCOMPARE(copy.tables, Read(live).tables);
    for (const QString& table : SortedTables())
        QVERIFY2(copy.tables.contains(table), qPrintable(table));
    QCOMPARE(copy.kunden, Read(live).kunden);
    QVERIFY(!copy.kunden.isEmpty());
    // A smaller size shows that no filler from the old file is left after the copy.
    QVERIFY(QFileInfo(target).size() < (3 << 20));
    // Only the target lies in the folder, so no temporary copy is left beside it.
    QCOMPARE(Entries(folder), QStringList{QFileInfo(target).fileName()});
    // The live database is still under its name after the backup.
    QVERIFY(QFileInfo::exists(live));
}

void TestDatensicherung::backupRefusals_data()
{
    QTest::addColumn<QString>("target"); // relative to the program folder; "" stays empty
    QTest::addColumn<int>("fileSizeLimit");
    QTest::addColumn<QString>("said"); // how the reason begins: German, the system's text on a line below
    // The one reason for every file that belongs to the running database.
    const QString own = QStringLiteral("Das Ziel ist eine Datei der laufenden Datenbank.");
    QTest::newRow("empty target") << QString() << 0 << QStringLiteral("Es ist kein Zielpfad angegeben.");
    QTest::newRow("the live database") << QStringLiteral("Data/DBTellaro.db") << 0 << own;
    QTest::newRow("its write-ahead log") << QStringLiteral("Data/DBTellaro.db-wal") << 0 << own;
    // The ".." in the path means the target must be recognised by where it leads, not by its text.
    QTest::newRow("its shared memory") << QStringLiteral("Data/../Data/DBTellaro.db-shm") << 0 << own;
    QTest::newRow("the data's lock file") << QStringLiteral("Data/Tellaro.lock") << 0 << own;
    QTest::newRow("a folder") << QStringLiteral("Sicherung") << 0
                              << QStringLiteral("Das Ziel ist ein Ordner.");
    // An absolute path stays absolute in the slot, and /proc cannot take new files.
    QTest::newRow("a folder that cannot be written")
        << QStringLiteral("/proc/Backup_Tellaro.db") << 0
        << QStringLiteral("Die Datei kann nicht gelesen oder geschrieben werden.\nTechnische Angabe: ");
    // 1 << 20 bytes is a 1 MiB limit; the slot first fills the database past it.
    QTest::newRow("disk full") << QStringLiteral("Sicherung/Backup.db") << (1 << 20)
                               << QStringLiteral("Der Datenträger ist voll.\nTechnische Angabe: ");
}

void TestDatensicherung::backupRefusals()
{
    QFETCH(QString, target);
    QFETCH(int, fileSizeLimit);
    QFETCH(QString, said);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("Sicherung")));
    // 4000 customers, each with a street of 600 'x' (printf's precision repeats the character),
    // put roughly 2.4 MB of text into the database, above the 1 MiB limit that the slot checks
    // before setting it.
    if (fileSizeLimit > 0) {
        // Enough customers that the copy runs past the limit.
        f.Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                             "INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Strasse) "
                             "SELECT 'Kunde ' || i, printf('%.600c', 'x') FROM n"));
    }
    const Contents before = Read(live);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));
    // An empty target stays empty, an absolute one stays as given, and a relative one is joined to
    // the program folder.
    const QString path = target.isEmpty() || target.startsWith(QLatin1Char('/'))
                             ? target
                             : f.folder.path() + QLatin1Char('/') + target;

    QString reason;
    bool ok = true;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            QVERIFY(QFileInfo(live).size() > fileSizeLimit);
            // Set only after the inserts, which would otherwise fail at the limit themselves.
            limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
        }
        ok = core::CreateBackup(live, path, reason);
    }
    QVERIFY(!ok);
    QVERIFY2(reason.startsWith(said), qPrintable(reason));
    // A "said" that ends in a blank must be followed by the system's own text.
    QVERIFY2(reason.size() > said.size() || !said.endsWith(QLatin1Char(' ')), qPrintable(reason));
    // No partial copy may be left in the target folder, not even when the disk was full.
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Sicherung")), QStringList());
    // Nothing new may be left in Data, such as a note or a log.
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
    const Contents after = Read(live);
    QCOMPARE(after.quickCheck, QStringLiteral("ok"));
    QCOMPARE(after.kunden, before.kunden);
}

void TestDatensicherung::backupWindowEndsProgramAfterSuccessOnly()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // A fixed clock makes the proposed file name predictable; it is released at the end of the
    // slot.
    util::SetNow(QDateTime(QDate(2026, 12, 7), QTime(10, 0)));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    // Drops the dialogs of the start, so Last() refers only to this window's dialogs.
    f.dialogs->ClearQuestions();

    auto* form = qobject_cast<frmDatenBackup*>(
        core::ShowWorkingWindow(QStringLiteral("frmDatenBackup"), core::WindowShow::Modeless));
    QVERIFY(form);
    auto* backup = form->findChild<QPushButton*>(QStringLiteral("cmdBackup"));
    // The backup button stays off until a target has been chosen.
    QVERIFY(!backup->isEnabled());

    // Cancelling the dialog changes nothing.
    f.dialogs->QueueFile(QString());
    form->cmdSaveFile_Click();
    // The dialog's directory field holds the proposed name, made from the fixed clock.
    QCOMPARE(f.dialogs->Last().directory, QStringLiteral("Backup_TellaroNET_07Dez2026"));
    QVERIFY(!backup->isEnabled());

    // A target that cannot be written: the failure is told, the program keeps running.
    f.dialogs->QueueFile(QStringLiteral("/proc/Backup.db"));
    form->cmdSaveFile_Click();
    // Even an unwritable target turns the button on; the refusal comes only when the backup runs.
    QVERIFY(backup->isEnabled());
    // The answer is queued before the click, because the message box opens during it.
    f.dialogs->QueueAnswer(forms::Answer::Ok);
    backup->click();
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup erstellen"));
    QVERIFY(f.dialogs->Last().text.startsWith(
        QStringLiteral("Das Backup konnte nicht erstellt werden. Ihre Daten sind unverändert.")));
    // endCalls counts how often the program was told to end; a failure must not end it.
    QCOMPARE(f.endCalls, 0);
    QVERIFY(core::MainConnection.IsOpen());
    QVERIFY(backup->isEnabled());

    const QString target = f.folder.path() + QStringLiteral("/Backup_TellaroNET_07Dez2026");
    f.dialogs->QueueFile(target);
    form->cmdSaveFile_Click();
    f.dialogs->QueueAnswer(forms::Answer::Ok);
    backup->click();
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup erstellt"));
    QCOMPARE(f.dialogs->Last().text,
             QStringLiteral("Das Backup wurde erstellt. Das Programm wird jetzt geschlossen."));
    // Success ends the program once and closes its connection.
    QCOMPARE(f.endCalls, 1);
    QVERIFY(!core::MainConnection.IsOpen());
    QCOMPARE(Read(target).quickCheck, QStringLiteral("ok"));
    // Every queued answer must have been used, and no unscripted dialog may have appeared.
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
    util::SetNow(QDateTime());
}

void TestDatensicherung::restoreRefusesBadFiles_data()
{
    // "text", "empty", "phonebook", "truncated", "altered" (SQL run on a copy of a sound backup),
    // "schema" (built from an edited schema with MakeFromSchema), and anything else, which stands
    // for the live database.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change"); // for "altered": applied to a copy of a sound backup
    QTest::addColumn<QString>("named");  // a text the reason holds, when not empty
    QTest::newRow("text file") << QStringLiteral("text") << QString()
                               << QStringLiteral(
                                      "Die Datei ist keine gültige Datenbank oder ist beschädigt.\n"
                                      "Technische Angabe: ");
    // An empty "named" is contained in every text, so such rows check only that the file is
    // refused and a reason given.
    QTest::newRow("empty file") << QStringLiteral("empty") << QString() << QString();
    QTest::newRow("phone book") << QStringLiteral("phonebook") << QString() << QString();
    QTest::newRow("truncated backup") << QStringLiteral("truncated") << QString() << QString();
    QTest::newRow("table missing") << QStringLiteral("altered")
                                   << QStringLiteral("DROP TABLE tbl_WebShop_Bestellungen_Master")
                                   << QStringLiteral("tbl_WebShop_Bestellungen_Master");
    // Right table names, other columns: an older or a foreign layout.
    QTest::newRow("column missing") << QStringLiteral("altered")
                                    << QStringLiteral("ALTER TABLE tbl_Einstellungen_System "
                                                      "DROP COLUMN lng_InitTrxNr")
                                    << QStringLiteral("lng_InitTrxNr");
    QTest::newRow("column renamed") << QStringLiteral("altered")
                                    << QStringLiteral("ALTER TABLE tbl_Verwaltung_Kunden "
                                                      "RENAME COLUMN txt_Etage TO txt_Stockwerk")
                                    << QStringLiteral("txt_Etage");
    QTest::newRow("column of another type")
        << QStringLiteral("altered")
        << QStringLiteral("DROP TABLE tbl_Verwaltung_Kuriere; CREATE TABLE tbl_Verwaltung_Kuriere (lng_ID "
                          "INTEGER PRIMARY KEY AUTOINCREMENT, txt_Kurzzeichen TEXT, txt_Bezeichnung TEXT, "
                          "lng_Reihenfolge TEXT)")
        << QStringLiteral("lng_Reihenfolge");
    QTest::newRow("unknown column") << QStringLiteral("altered")
                                    << QStringLiteral("ALTER TABLE tbl_Verwaltung_Produkte "
                                                      "ADD COLUMN txt_Allergene TEXT")
                                    << QStringLiteral("txt_Allergene");
    // Objects of their own, missing or changed: a trigger that deletes customers at the next booking,
    // a view the reports read, an index, a key or a rule of a column.
    QTest::newRow("trigger of its own")
        << QStringLiteral("altered")
        << QStringLiteral(
               "CREATE TRIGGER trg_Aufraeumen AFTER INSERT ON tbl_Auftragswesen_Bestellungen_Master "
               "BEGIN DELETE FROM tbl_Verwaltung_Kunden WHERE lng_ID > 1; END")
        << QStringLiteral("Die Datei enthält den unbekannten Trigger trg_Aufraeumen.");
    QTest::newRow("view missing") << QStringLiteral("altered")
                                  << QStringLiteral("DROP VIEW view_Auswertungen_Buchungsjournal")
                                  << QStringLiteral("Die Ansicht view_Auswertungen_Buchungsjournal fehlt.");
    QTest::newRow("view of its own") << QStringLiteral("altered")
                                     << QStringLiteral("CREATE VIEW view_Fremd AS SELECT 1 AS x")
                                     << QStringLiteral(
                                            "Die Datei enthält die unbekannte Ansicht view_Fremd.");
    QTest::newRow("view changed")
        << QStringLiteral("altered")
        << QStringLiteral(
               "DROP VIEW view_Verwaltung_ProdukteExtras; CREATE VIEW view_Verwaltung_ProdukteExtras "
               "AS SELECT * FROM tbl_Verwaltung_ProdukteExtras")
        << QStringLiteral("Die Ansicht view_Verwaltung_ProdukteExtras ist anders festgelegt");
    QTest::newRow("table of its own")
        << QStringLiteral("altered") << QStringLiteral("CREATE TABLE tbl_Fremd (x INTEGER)")
        << QStringLiteral("Die Datei enthält die unbekannte Tabelle tbl_Fremd.");
    QTest::newRow("web-order link table of another layout")
        << QStringLiteral("altered")
        << QStringLiteral("DROP TABLE tbl_WebShop_Uebernahmen; CREATE TABLE tbl_WebShop_Uebernahmen (lng_ID "
                          "INTEGER PRIMARY KEY, lng_WebBestellung INTEGER)")
        << QStringLiteral("In der Tabelle tbl_WebShop_Uebernahmen fehlt die Spalte lng_TrxNr.");
    QTest::newRow("index missing") << QStringLiteral("altered")
                                   << QStringLiteral("DROP INDEX idx_Kunden_Telefon")
                                   << QStringLiteral("Der Index idx_Kunden_Telefon fehlt.");
    QTest::newRow("index of its own")
        << QStringLiteral("altered")
        << QStringLiteral("CREATE INDEX idx_Fremd ON tbl_Verwaltung_Kunden (txt_Name)")
        << QStringLiteral("Die Datei enthält den unbekannten Index idx_Fremd.");
    QTest::newRow("index on another column")
        << QStringLiteral("altered")
        << QStringLiteral(
               "DROP INDEX idx_Kunden_Natel; CREATE INDEX idx_Kunden_Natel ON tbl_Verwaltung_Kunden "
               "(txt_Natel)")
        << QStringLiteral("Der Index idx_Kunden_Natel ist anders festgelegt");
    // "schema" rows edit the schema's text, because SQLite's ALTER TABLE cannot remove or add a
    // key, NOT NULL, DEFAULT, CHECK, UNIQUE or REFERENCES.
    QTest::newRow("primary key lost")
        << QStringLiteral("schema") << QStringLiteral("lng_TrxNr INTEGER PRIMARY KEY, => lng_TrxNr INTEGER,")
        << QStringLiteral("In der Tabelle tbl_Auftragswesen_Bestellungen_Master fehlt der Primärschlüssel "
                          "lng_TrxNr.");
    QTest::newRow("NOT NULL lost")
        << QStringLiteral("schema")
        << QStringLiteral("flag_Newsletter INTEGER NOT NULL DEFAULT 0, => flag_Newsletter INTEGER DEFAULT 0,")
        << QStringLiteral("In der Tabelle tbl_Verwaltung_Kunden fehlt der Spalte flag_Newsletter die Regel "
                          "NOT NULL.");
    QTest::newRow("default changed")
        << QStringLiteral("schema")
        << QStringLiteral("flag_Zusatzinfo INTEGER NOT NULL DEFAULT 0, => flag_Zusatzinfo INTEGER NOT NULL "
                          "DEFAULT 1,")
        << QStringLiteral(
               "In der Tabelle tbl_Verwaltung_Kunden hat die Spalte flag_Zusatzinfo den Vorgabewert "
               "1 statt 0.");
    QTest::newRow("CHECK added")
        << QStringLiteral("schema")
        << QStringLiteral(
               "txt_Zusatzinfo TEXT\n); => txt_Zusatzinfo TEXT CHECK (length(txt_Zusatzinfo) < 10)\n);")
        << QStringLiteral("Die Tabelle tbl_Verwaltung_Kunden ist anders festgelegt als im Programm.");
    // A UNIQUE column brings an index of its own, whose name the reason must hold.
    QTest::newRow("UNIQUE added")
        << QStringLiteral("schema")
        << QStringLiteral(
               "CREATE TABLE tbl_Verwaltung_Kuriere (\n    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
               "    txt_Kurzzeichen TEXT, => CREATE TABLE tbl_Verwaltung_Kuriere (\n    lng_ID INTEGER "
               "PRIMARY KEY AUTOINCREMENT,\n    txt_Kurzzeichen TEXT UNIQUE,")
        << QStringLiteral("sqlite_autoindex_tbl_Verwaltung_Kuriere_1");
    QTest::newRow("foreign key added")
        << QStringLiteral("schema")
        << QStringLiteral("lng_TrxNr INTEGER PRIMARY KEY,\n    lng_KundenID INTEGER NOT NULL DEFAULT -1, => "
                          "lng_TrxNr INTEGER PRIMARY KEY,\n    lng_KundenID INTEGER NOT NULL DEFAULT -1 "
                          "REFERENCES tbl_Verwaltung_Kunden (lng_ID),")
        << QStringLiteral("Die Tabelle tbl_Auftragswesen_Bestellungen_Master hat andere Fremdschlüssel");
    // The file chosen for the restore is the running database itself.
    QTest::newRow("the live database") << QStringLiteral("live") << QString() << QString();
}

void TestDatensicherung::restoreRefusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(QString, named);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString good = f.folder.path() + QStringLiteral("/good.db");
    QString reason;
    // The sound backup that "altered" and "truncated" start from; at the end it still passes the
    // check.
    QVERIFY2(core::CreateBackup(live, good, reason), qPrintable(reason));

    QString chosen = f.folder.path() + QStringLiteral("/chosen.db");
    if (kind == QLatin1String("text")) {
        QVERIFY(WriteFile(chosen, "Kunde;Strasse\nMüller;Hauptstrasse 1\n"));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(WriteFile(chosen, {}));
    } else if (kind == QLatin1String("phonebook")) {
        // Another database file from the program's folder, a valid SQLite file with other tables.
        chosen = f.folder.databasePath(QStringLiteral("DBTellaroPhone"));
    } else if (kind == QLatin1String("truncated")) {
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Half of the sound backup's bytes.
        QVERIFY(WriteFile(chosen, in.read(in.size() / 2)));
    } else if (kind == QLatin1String("schema")) {
        const QString error = MakeFromSchema(chosen, change);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (kind == QLatin1String("altered")) {
        QVERIFY(QFile::copy(good, chosen));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(chosen).constData(), &db);
        QCOMPARE(sqlite3_exec(db, change.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        // Any other kind restores the live database onto itself.
        chosen = live;
    }
    const Contents before = Read(live);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));

    reason.clear();
    // CheckBackupFile and StageRestore must refuse alike, and each must give a reason that names
    // the same text.
    QVERIFY(!core::CheckBackupFile(live, chosen, reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY2(reason.contains(named), qPrintable(reason));
    reason.clear();
    // On refusal StageRestore returns an empty path.
    QCOMPARE(core::StageRestore(live, chosen, reason), QString());
    QVERIFY2(reason.contains(named) && !reason.isEmpty(), qPrintable(reason));
    // Nothing staged or temporary may be left in Data.
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
    QCOMPARE(Read(live).kunden, before.kunden);
    // reason is reused here, and the sound backup still passes after the refusals.
    QVERIFY(core::CheckBackupFile(live, good, reason));
}

void TestDatensicherung::restoreWindowRefusesOtherColumns()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    f.dialogs->ClearQuestions();
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString backupFile = f.folder.path() + QStringLiteral("/Backup_alt.db");
    QString reason;
    QVERIFY2(core::CreateBackup(live, backupFile, reason), qPrintable(reason));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(backupFile).constData(), &db);
    // The backup then lacks one column that the program has.
    QCOMPARE(sqlite3_exec(db, "ALTER TABLE tbl_Einstellungen_System DROP COLUMN lng_InitTrxNr", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));

    // Chooses the file through the restore window, as the Fixture's helper does.
    f.RestoreThroughTheWindow(backupFile);

    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup einlesen"));
    // The window's message puts the general sentence first and the checker's reason after a blank
    // line.
    QCOMPARE(
        f.dialogs->Last().text,
        QStringLiteral("Die gewählte Datei ist kein gültiges Backup und wurde nicht eingelesen. Ihre Daten "
                       "sind unverändert.\n\nIn der Tabelle tbl_Einstellungen_System fehlt die Spalte "
                       "lng_InitTrxNr."));
    QCOMPARE(f.endCalls, 0);
    QVERIFY(core::MainConnection.IsOpen());
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
    // The live database still has the column, so nothing was swapped.
    QVERIFY(core::MainConnection.Scalar(QStringLiteral("SELECT lng_InitTrxNr FROM tbl_Einstellungen_System"))
                .isValid());
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
}

void TestDatensicherung::restoreWithOpenCustomerWindow()
{
    QString backupFile;
    QStringList backupKunden;
    {
        coretest::Fixture f;
        QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
        f.program = std::make_unique<core::Program>();
        QVERIFY(f.program->Start());
        f.dialogs->ClearQuestions();
        const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
        // Spaces and single quotes in the file name, so the restore must handle such paths.
        backupFile = f.folder.path() + QStringLiteral("/Backup 'Dez'.db");
        QString reason;
        QVERIFY2(core::CreateBackup(live, backupFile, reason), qPrintable(reason));
        backupKunden = Read(backupFile).kunden;

        // Changes after the backup, made through the program's own connection (they sit in its log).
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_Kunden SET txt_Name = 'Geändert'"));
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name) VALUES ('Neu')"));
        // A separate reader sees them, so the change is committed.
        QVERIFY(Read(live).kunden.contains(QStringLiteral("Neu")));

        // The customer window reads through a connection of its own.
        QPointer<QWidget> kunden =
            core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKunden"), core::WindowShow::Modeless);
        QVERIFY(kunden);
        // The customer window's own connection is open while the restore runs.
        f.RestoreThroughTheWindow(backupFile);

        QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup einlesen"));
        QVERIFY2(f.dialogs->Last().text.startsWith(QStringLiteral("Das Backup wurde eingelesen.")),
                 qPrintable(f.dialogs->Last().text));
        // The message names the file that keeps the replaced database.
        QVERIFY(f.dialogs->Last().text.contains(QStringLiteral("Data/DBTellaro_vor_Restore.db")));
        QCOMPARE(f.endCalls, 1);
        QVERIFY(!kunden); // really destroyed, not only hidden
        // No log may be left beside the restored file, or it could be applied to it.
        QVERIFY(!QFileInfo::exists(live + QStringLiteral("-wal")));
        // The restored file is owner-only, like the other files in Data.
        QCOMPARE(Mode(live), 0600);
        // The replaced database holds the changes.
        QVERIFY(Read(core::ReplacedDatabasePath(live)).kunden.contains(QStringLiteral("Neu")));
        QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));

        // A restart sees exactly the backup's data.
        f.program.reset();
        core::ClearWorkingWindows();
        core::ResetProgramEnding();
        f.program = std::make_unique<core::Program>();
        QVERIFY(f.program->Start());
        QStringList names;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT txt_Name FROM tbl_Verwaltung_Kunden ORDER BY lng_ID"),
                core::MainConnection);
        for (; !rs.Eof(); rs.MoveNext()) {
            names << rs.Field(0).toString();
        }
        // The names in the same lng_ID order as in the backup: neither the change nor the new
        // customer survived.
        QCOMPARE(names, backupKunden);
    }
}

void TestDatensicherung::restoreSwapSurvivesStaleLog()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString backupFile = f.folder.path() + QStringLiteral("/backup.db");
    QString reason;
    QVERIFY2(core::CreateBackup(live, backupFile, reason), qPrintable(reason));
    const QStringList backupKunden = Read(backupFile).kunden;

    // A log of the live database left behind by a copy that ended without closing.
    f.Sql(QStringLiteral("DELETE FROM tbl_Verwaltung_Kunden"));
    // A log of 4096 junk bytes beside the live name after the customers were deleted. The swap
    // must remove it, not let it reach the restored file.
    QVERIFY(WriteFile(live + QStringLiteral("-wal"), QByteArray(4096, '\x37')));

    const QString staged = core::StageRestore(live, backupFile, reason);
    QVERIFY2(!staged.isEmpty(), qPrintable(reason));
    QVERIFY2(core::SwapInRestore(live, staged, reason), qPrintable(reason));
    // Neither the log nor the staged file is left after the swap.
    QVERIFY(!QFileInfo::exists(live + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(staged));
    QCOMPARE(Read(live).kunden, backupKunden);
    // The kept database is the live file as it was before the swap, with no customers.
    QCOMPARE(Read(core::ReplacedDatabasePath(live)).kunden, QStringList());

    // With a connection still open the swap is refused and nothing moves.
    db::Connection open;
    // A connection left open on the live file.
    open.Open(live, db::OpenMode::ReadWrite, true);
    // A change through that connection; its count below shows that the file it sees was not
    // replaced.
    open.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"));
    const QString again = core::StageRestore(live, backupFile, reason);
    QVERIFY(!again.isEmpty());
    // The open connection makes the swap refuse.
    QVERIFY(!core::SwapInRestore(live, again, reason));
    // A refused swap leaves the staged file, and DiscardStagedRestore removes it.
    core::DiscardStagedRestore(again);
    QVERIFY(!QFileInfo::exists(again));
    QCOMPARE(open.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere")).toInt(), 0);
    open.Close();
}

void TestDatensicherung::restoreTakesTheProgramsOwnSchema_data()
{
    QTest::addColumn<QString>("change"); // "" for the program's own backup, else a change of the schema text
    QTest::newRow("the program's own backup") << QString();
    // Made from an earlier copy of the schema whose comments and blanks read otherwise.
    QTest::newRow("other comments and blanks") << QStringLiteral(
        "flag_ClientStatus INTEGER NOT NULL DEFAULT 0, -- 1/0 => flag_ClientStatus  integer  not "
        "null\n      default 0, /* ja oder nein */ ;; CREATE TABLE tbl_Verwaltung_Kuriere ( => "
        "create table tbl_Verwaltung_Kuriere(");
}

void TestDatensicherung::restoreTakesTheProgramsOwnSchema()
{
    QFETCH(QString, change);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString chosen = f.folder.path() + QStringLiteral("/chosen.db");
    QString reason;
    if (change.isEmpty()) {
        QVERIFY2(core::CreateBackup(live, chosen, reason), qPrintable(reason));
    } else {
        const QString error = MakeFromSchema(chosen, change);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVERIFY2(core::CheckBackupFile(live, chosen, reason), qPrintable(reason));
    const QString staged = core::StageRestore(live, chosen, reason);
    QVERIFY2(!staged.isEmpty(), qPrintable(reason));
    QVERIFY2(core::SwapInRestore(live, staged, reason), qPrintable(reason));
    // After the swap, the live database holds the chosen file's customers.
    QCOMPARE(Read(live).kunden, Read(chosen).kunden);
}

// A backup made before the program kept which order a web order became lacks that table: it is the
// program's own all the same, and the start after the restore adds the table as a new database has it.
void TestDatensicherung::restoreTakesABackupOfAnEarlierVersion()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString chosen = f.folder.path() + QStringLiteral("/chosen.db");
    QString reason;
    QVERIFY2(core::CreateBackup(live, chosen, reason), qPrintable(reason));
    // The tables of a current database, which the start after the restore must produce.
    const QStringList fresh = Read(live).tables;
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(chosen).constData(), &db);
        QCOMPARE(sqlite3_exec(db, "DROP TABLE tbl_WebShop_Uebernahmen", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    QVERIFY(!Read(chosen).tables.contains(QStringLiteral("tbl_WebShop_Uebernahmen")));

    QVERIFY2(core::CheckBackupFile(live, chosen, reason), qPrintable(reason));
    const QString staged = core::StageRestore(live, chosen, reason);
    QVERIFY2(!staged.isEmpty(), qPrintable(reason));
    QVERIFY2(core::SwapInRestore(live, staged, reason), qPrintable(reason));
    // The swap alone does not add the table.
    QVERIFY(!Read(live).tables.contains(QStringLiteral("tbl_WebShop_Uebernahmen")));

    // Opening the databases adds it, as a start does.
    QVERIFY(core::OpenDatabases());
    core::CloseDatabases();
    QCOMPARE(Read(live).tables, fresh);
    // Now the program's own again, with every index.
    QVERIFY2(core::CheckBackupFile(live, chosen, reason), qPrintable(reason));
    const QString again = f.folder.path() + QStringLiteral("/again.db");
    // A backup of the upgraded database passes as well.
    QVERIFY2(core::CreateBackup(live, again, reason), qPrintable(reason));
    QVERIFY2(core::CheckBackupFile(live, again, reason), qPrintable(reason));
}

void TestDatensicherung::restoreKilledAtAnyPointKeepsAWholeDatabase()
{
    // The process dies before the first, second, ... change of a name in the data folder, until a run
    // finishes the restore. Whatever the point, the live name holds a whole database, and the next start
    // removes what the restore left while the kept database and the backup stay. A kept database is never
    // the live file, also where the kill left the kept name on it: bookings after the start leave it as it
    // is.
    bool finished = false;
    bool keptNameOnLiveFile = false;
    // killAt grows by one until a run finishes unkilled with code 0. Each run starts from a fresh
    // Fixture.
    for (int killAt = 1; !finished; ++killAt) {
        // A limit of 40 runs, so a swap that never finishes fails the test instead of looping.
        QVERIFY2(killAt < 40, "the restore never finished");
        coretest::Fixture f;
        QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
        const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
        const QString data = f.folder.path() + QStringLiteral("/Data");
        const QString backupFile = f.folder.path() + QStringLiteral("/backup.db");
        const QString kept = core::ReplacedDatabasePath(live);
        QString reason;
        QVERIFY2(core::CreateBackup(live, backupFile, reason), qPrintable(reason));
        // A kept file already lies under the kept name, so the swap has to replace it as well.
        QVERIFY(QFile::copy(backupFile, kept)); // kept by an earlier restore
        // Live differs from the backup by one customer, so the customer list shows which database
        // the live name holds.
        f.Sql(QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name) VALUES ('Nach dem Backup')"));
        const QStringList before = Read(live).kunden;
        const QStringList restored = Read(backupFile).kunden;
        QVERIFY(before != restored);
        // Staged in the parent, so only the swap runs in the child and can be killed. The child
        // inherits the staged path through the fork.
        const QString staged = core::StageRestore(live, backupFile, reason);
        QVERIFY2(!staged.isEmpty(), qPrintable(reason));

        // The child dies before the killAt-th change of a name in Data, or finishes the swap.
        const int code = RunKilledAt(data, killAt, [&] {
            QString ignored;
            return core::SwapInRestore(live, staged, ignored);
        });
        // Code 1 (the swap refused) and -1 (a signal) both fail the test.
        QVERIFY2(code == kKilled || code == 0, qPrintable(QString::number(code)));
        finished = code == 0;

        const QString at = QStringLiteral("killed before change %1").arg(killAt);
        const Contents now = Read(live);
        QVERIFY2(now.quickCheck == QLatin1String("ok"), qPrintable(at));
        QVERIFY2(now.kunden == before || now.kunden == restored, qPrintable(at));
        if (finished) {
            QCOMPARE(now.kunden, restored);
            // Once finished, the kept name holds what the live name held before.
            QCOMPARE(Read(kept).kunden, before);
        }

        // Records whether some kill point left the kept name and the live name on one file.
        keptNameOnLiveFile = keptNameOnLiveFile || core::SameFile(kept, live);
        f.program = std::make_unique<core::Program>();
        // Whatever the kill left, the start must succeed and separate the kept file from the live
        // one.
        QVERIFY2(f.program->Start(), qPrintable(at));
        QVERIFY2(!core::SameFile(kept, live), qPrintable(at));
        // The kept database as the start leaves it; the booking below must not change it.
        const QStringList keptAtStart = Read(kept).kunden;
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name) VALUES ('Nach dem Start')"));
        f.program.reset();
        core::CloseDatabases();
        QStringList left = Entries(data);
        QVERIFY2(left.contains(QStringLiteral("DBTellaro.db")), qPrintable(at));
        QVERIFY2(left.contains(QStringLiteral("DBTellaro_vor_Restore.db")), qPrintable(at));
        QVERIFY2(Read(kept).quickCheck == QLatin1String("ok"), qPrintable(at));
        QVERIFY2(Read(kept).kunden == keptAtStart, qPrintable(at));
        QVERIFY2(Read(live).kunden.contains(QStringLiteral("Nach dem Start")), qPrintable(at));
        // Leftovers of the restore, names beginning with "DBTellaro_Restore" or ending in ".neu",
        // must be gone after the start.
        for (const QString& name : left) {
            QVERIFY2(!name.startsWith(QLatin1String("DBTellaro_Restore")) &&
                         !name.endsWith(QLatin1String(".neu")),
                     qPrintable(at + QStringLiteral(": ") + name));
        }
        // The backup file itself is never touched.
        QCOMPARE(Read(backupFile).kunden, restored);
    }
    QVERIFY(keptNameOnLiveFile); // the kill between the two renames was among them
}

void TestDatensicherung::backupWindowCompactsTheLiveDatabase_data()
{
    QTest::addColumn<bool>("diskFull"); // the disk fills up while the database is compacted
    QTest::newRow("compacted") << false;
    QTest::newRow("compaction fails") << true;
}

void TestDatensicherung::backupWindowCompactsTheLiveDatabase()
{
    QFETCH(bool, diskFull);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    // Many customers, most of them deleted again: the file keeps their pages.
    f.Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                         "INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Strasse) "
                         "SELECT 'Kunde ' || i, printf('%.600c', 'x') FROM n"));
    // Deletes two of every three of them (lng_ID not a multiple of 3); their pages stay in the
    // file, so it is larger than its data.
    f.Sql(QStringLiteral(
        "DELETE FROM tbl_Verwaltung_Kunden WHERE txt_Name LIKE 'Kunde %' AND lng_ID % 3 <> 0"));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    f.dialogs->ClearQuestions();
    const QStringList kunden = Read(live).kunden;
    // Taken after the start, so the failed compaction below can be compared with it.
    const qint64 sizeBefore = QFileInfo(live).size();

    // How large the compacted file is: SQLite's own copy of the same data.
    const QString probe = f.folder.path() + QStringLiteral("/probe.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(live).constData(), &db);
        // VACUUM INTO writes a compacted copy, and its size is what the program's compaction must
        // reach. The path is quoted in single quotes.
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(probe) + "'";
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const qint64 compactSize = QFileInfo(probe).size();
    // The file must be at least half as large again as its compacted size; for example, a 2 MB
    // copy requires more than 3 MB before.
    QVERIFY2(compactSize * 3 / 2 < sizeBefore,
             qPrintable(QStringLiteral("%1 %2").arg(compactSize).arg(sizeBefore)));

    auto* form = qobject_cast<frmDatenBackup*>(
        core::ShowWorkingWindow(QStringLiteral("frmDatenBackup"), core::WindowShow::Modeless));
    QVERIFY(form);
    const QString target = f.folder.path() + QStringLiteral("/Backup_TellaroNET.db");
    f.dialogs->QueueFile(target);
    form->cmdSaveFile_Click();
    f.dialogs->QueueAnswer(forms::Answer::Ok);
    {
        // The backup fits; the compaction, which writes the whole database once more into the log, does not.
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFull) {
            // 16384 bytes of room above the compacted size.
            limit = std::make_unique<FileSizeLimit>(rlim_t(compactSize + 16384));
        }
        form->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
    }

    // Even when the compaction fails, the backup is reported as made and the program ends.
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup erstellt"));
    QCOMPARE(f.endCalls, 1);
    QVERIFY(!core::MainConnection.IsOpen());
    const Contents backup = Read(target);
    QCOMPARE(backup.quickCheck, QStringLiteral("ok"));
    // The backup holds all the customers that were left.
    QCOMPARE(backup.kunden, kunden);
    const Contents after = Read(live);
    QCOMPARE(after.quickCheck, QStringLiteral("ok"));
    // The live data stay the same whether or not the compaction succeeds.
    QCOMPARE(after.kunden, kunden);
    if (diskFull) {
        QVERIFY2(f.dialogs->Last().text.startsWith(QStringLiteral(
                     "Das Backup wurde erstellt. Die Datenbank des Programms konnte jedoch nicht "
                     "komprimiert werden und bleibt, wie sie war. Das Programm wird jetzt "
                     "geschlossen.\n\n")),
                 qPrintable(f.dialogs->Last().text));
        QVERIFY2(f.dialogs->Last().text.contains(QStringLiteral("\nTechnische Angabe: ")),
                 qPrintable(f.dialogs->Last().text));
        // A failed compaction leaves the live file's size as it was.
        QCOMPARE(QFileInfo(live).size(), sizeBefore);
    } else {
        QCOMPARE(f.dialogs->Last().text,
                 QStringLiteral("Das Backup wurde erstellt. Das Programm wird jetzt geschlossen."));
        // The compacted live file may exceed SQLite's own copy by at most 8192 bytes.
        QVERIFY2(QFileInfo(live).size() <= compactSize + 8192,
                 qPrintable(QStringLiteral("%1 %2").arg(QFileInfo(live).size()).arg(compactSize)));
    }
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
}

void TestDatensicherung::killedBackupLeavesNothingAfterTheNextStart()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString data = f.folder.path() + QStringLiteral("/Data");
    const QString folder = f.folder.path() + QStringLiteral("/Sicherung");
    QVERIFY(QDir().mkpath(folder));
    // An earlier backup in the same folder must survive the cleanup at the next start.
    const QString earlier = folder + QStringLiteral("/Backup_TellaroNET_06Dez2026");
    QString reason;
    QVERIFY2(core::CreateBackup(live, earlier, reason), qPrintable(reason));
    const QStringList dataBefore = Entries(data);

    // The backup dies before its copy takes the target's name: the copy lies beside the target.
    const int code = RunKilledAt(folder, 1, [&] {
        QString ignored;
        return core::CreateBackup(live, folder + QStringLiteral("/Backup_TellaroNET_07Dez2026"), ignored);
    });
    // The child died at that change; it was not a failure of the backup.
    QCOMPARE(code, kKilled);
    // More than the earlier backup lies there: the half-made copy is still present.
    QVERIFY(Entries(folder).size() > 1);
    // The note that names the copy is, like every file of the program in Data, for its owner only.
    const QString note = data + QStringLiteral("/DBTellaro_Backup.pending");
    // The note about the unfinished backup lies in Data, where the next start looks for it.
    QVERIFY(QFileInfo::exists(note));
    QCOMPARE(Mode(note), 0600);

    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    // The start removes the copy and leaves only the earlier backup.
    QCOMPARE(Entries(folder), QStringList{QFileInfo(earlier).fileName()});
    QCOMPARE(Read(earlier).quickCheck, QStringLiteral("ok"));
    f.program.reset();
    core::CloseDatabases();
    // Data then holds what it held before, plus only the database's own "DBTellaro.db-" files; the
    // note is gone.
    for (const QString& name : Entries(data)) {
        QVERIFY2(dataBefore.contains(name) || name.startsWith(QLatin1String("DBTellaro.db-")),
                 qPrintable(name));
    }
}

// Builds the application object and runs every slot of TestDatensicherung.
QTEST_MAIN(TestDatensicherung)
#include "tst_datensicherung.moc"
