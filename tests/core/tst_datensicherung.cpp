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
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// What a file holds, read through SQLite directly: the check result, the tables and the customer names.
struct Contents {
    QString quickCheck;
    QStringList tables;
    QStringList kunden;
};

Contents Read(const QString& path)
{
    Contents contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return contents;
    }
    auto column = [db](const char* sql) {
        QStringList rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        return rows;
    };
    contents.quickCheck = column("PRAGMA quick_check").value(0);
    contents.tables = column(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    contents.kunden = column("SELECT txt_Name FROM tbl_Verwaltung_Kunden ORDER BY lng_ID");
    sqlite3_close(db);
    return contents;
}

QStringList SortedTables()
{
    QStringList tables = core::BusinessTables();
    tables.sort();
    return tables;
}

int Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes the file size limit small for the scope (the disk is "full" beyond it); writes past it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestDatensicherung : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { coretest::UseTemporaryRuntimeDir(m_runtime); }
    void backupReplacesTargetWhole();
    void backupRefusals_data();
    void backupRefusals();
    void backupWindowEndsProgramAfterSuccessOnly();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreWindowRefusesOtherColumns();
    void restoreWithOpenCustomerWindow();
    void restoreSwapSurvivesStaleLog();

private:
    QTemporaryDir m_runtime;
};

void TestDatensicherung::backupReplacesTargetWhole()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    const QString folder = f.folder.path() + QStringLiteral("/Sicherung O'Brien Müller");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/Backup_TellaroNET_07Dez2026");
    // An older, larger file under the same name is replaced whole, not written into.
    QVERIFY(WriteFile(target, QByteArray(3 << 20, 'x')));

    std::atomic<int> progress{-1};
    QString reason;
    QVERIFY2(core::CreateBackup(live, target, reason, &progress), qPrintable(reason));
    QCOMPARE(progress.load(), 100);

    QCOMPARE(Mode(target), 0600);
    const Contents copy = Read(target);
    QCOMPARE(copy.quickCheck, QStringLiteral("ok"));
    QCOMPARE(copy.tables, SortedTables());
    QCOMPARE(copy.kunden, Read(live).kunden);
    QVERIFY(!copy.kunden.isEmpty());
    QVERIFY(QFileInfo(target).size() < (3 << 20));
    QCOMPARE(Entries(folder), QStringList{QFileInfo(target).fileName()});
    QVERIFY(QFileInfo::exists(live));
}

void TestDatensicherung::backupRefusals_data()
{
    QTest::addColumn<QString>("target"); // relative to the program folder; "" stays empty
    QTest::addColumn<int>("fileSizeLimit");
    QTest::newRow("empty target") << QString() << 0;
    QTest::newRow("the live database") << QStringLiteral("Data/DBTellaro.db") << 0;
    QTest::newRow("its write-ahead log") << QStringLiteral("Data/DBTellaro.db-wal") << 0;
    QTest::newRow("its shared memory") << QStringLiteral("Data/../Data/DBTellaro.db-shm") << 0;
    QTest::newRow("a folder") << QStringLiteral("Sicherung") << 0;
    QTest::newRow("a folder that cannot be written") << QStringLiteral("/proc/Backup_Tellaro.db") << 0;
    QTest::newRow("disk full") << QStringLiteral("Sicherung/Backup.db") << (1 << 20);
}

void TestDatensicherung::backupRefusals()
{
    QFETCH(QString, target);
    QFETCH(int, fileSizeLimit);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString live = f.folder.databasePath(QStringLiteral("DBTellaro"));
    QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("Sicherung")));
    if (fileSizeLimit > 0) {
        // Enough customers that the copy runs past the limit.
        f.Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                             "INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Strasse) "
                             "SELECT 'Kunde ' || i, printf('%.600c', 'x') FROM n"));
    }
    const Contents before = Read(live);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));
    const QString path = target.isEmpty() || target.startsWith(QLatin1Char('/'))
                             ? target
                             : f.folder.path() + QLatin1Char('/') + target;

    QString reason;
    bool ok = true;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            QVERIFY(QFileInfo(live).size() > fileSizeLimit);
            limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
        }
        ok = core::CreateBackup(live, path, reason);
    }
    QVERIFY(!ok);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Sicherung")), QStringList());
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
    const Contents after = Read(live);
    QCOMPARE(after.quickCheck, QStringLiteral("ok"));
    QCOMPARE(after.kunden, before.kunden);
}

void TestDatensicherung::backupWindowEndsProgramAfterSuccessOnly()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    util::SetNow(QDateTime(QDate(2026, 12, 7), QTime(10, 0)));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    f.dialogs->ClearQuestions();

    auto* form = qobject_cast<frmDatenBackup*>(
        core::ShowWorkingWindow(QStringLiteral("frmDatenBackup"), core::WindowShow::Modeless));
    QVERIFY(form);
    auto* backup = form->findChild<QPushButton*>(QStringLiteral("cmdBackup"));
    QVERIFY(!backup->isEnabled());

    // Cancelling the dialog changes nothing.
    f.dialogs->QueueFile(QString());
    form->cmdSaveFile_Click();
    QCOMPARE(f.dialogs->Last().directory, QStringLiteral("Backup_TellaroNET_07Dez2026"));
    QVERIFY(!backup->isEnabled());

    // A target that cannot be written: the failure is told, the program keeps running.
    f.dialogs->QueueFile(QStringLiteral("/proc/Backup.db"));
    form->cmdSaveFile_Click();
    QVERIFY(backup->isEnabled());
    f.dialogs->QueueAnswer(forms::Answer::Ok);
    backup->click();
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup erstellen"));
    QVERIFY(f.dialogs->Last().text.startsWith(
        QStringLiteral("Das Backup konnte nicht erstellt werden. Ihre Daten sind unverändert.")));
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
    QCOMPARE(f.endCalls, 1);
    QVERIFY(!core::MainConnection.IsOpen());
    QCOMPARE(Read(target).quickCheck, QStringLiteral("ok"));
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
    util::SetNow(QDateTime());
}

void TestDatensicherung::restoreRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change"); // for "altered": applied to a copy of a sound backup
    QTest::addColumn<QString>("named");  // a text the reason holds, when not empty
    QTest::newRow("text file") << QStringLiteral("text") << QString() << QString();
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
    QVERIFY2(core::CreateBackup(live, good, reason), qPrintable(reason));

    QString chosen = f.folder.path() + QStringLiteral("/chosen.db");
    if (kind == QLatin1String("text")) {
        QVERIFY(WriteFile(chosen, "Kunde;Strasse\nMüller;Hauptstrasse 1\n"));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(WriteFile(chosen, {}));
    } else if (kind == QLatin1String("phonebook")) {
        chosen = f.folder.databasePath(QStringLiteral("DBTellaroPhone"));
    } else if (kind == QLatin1String("truncated")) {
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(WriteFile(chosen, in.read(in.size() / 2)));
    } else if (kind == QLatin1String("altered")) {
        QVERIFY(QFile::copy(good, chosen));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(chosen).constData(), &db);
        QCOMPARE(sqlite3_exec(db, change.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        chosen = live;
    }
    const Contents before = Read(live);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));

    reason.clear();
    QVERIFY(!core::CheckBackupFile(live, chosen, reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY2(reason.contains(named), qPrintable(reason));
    reason.clear();
    QCOMPARE(core::StageRestore(live, chosen, reason), QString());
    QVERIFY2(reason.contains(named) && !reason.isEmpty(), qPrintable(reason));
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
    QCOMPARE(Read(live).kunden, before.kunden);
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
    QCOMPARE(sqlite3_exec(db, "ALTER TABLE tbl_Einstellungen_System DROP COLUMN lng_InitTrxNr", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QStringList dataBefore = Entries(f.folder.path() + QStringLiteral("/Data"));

    auto* form = qobject_cast<frmDatenRestore*>(
        core::ShowWorkingWindow(QStringLiteral("frmDatenRestore"), core::WindowShow::Modeless));
    QVERIFY(form);
    f.dialogs->QueueFile(backupFile);
    form->cmdLoadFile_Click();
    f.dialogs->QueueAnswer(forms::Answer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();

    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup einlesen"));
    QCOMPARE(
        f.dialogs->Last().text,
        QStringLiteral("Die gewählte Datei ist kein gültiges Backup und wurde nicht eingelesen. Ihre Daten "
                       "sind unverändert.\n\nIn der Tabelle tbl_Einstellungen_System fehlt die Spalte "
                       "lng_InitTrxNr."));
    QCOMPARE(f.endCalls, 0);
    QVERIFY(core::MainConnection.IsOpen());
    QCOMPARE(Entries(f.folder.path() + QStringLiteral("/Data")), dataBefore);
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
        backupFile = f.folder.path() + QStringLiteral("/Backup 'Dez'.db");
        QString reason;
        QVERIFY2(core::CreateBackup(live, backupFile, reason), qPrintable(reason));
        backupKunden = Read(backupFile).kunden;

        // Changes after the backup, made through the program's own connection (they sit in its log).
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_Kunden SET txt_Name = 'Geändert'"));
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name) VALUES ('Neu')"));
        QVERIFY(Read(live).kunden.contains(QStringLiteral("Neu")));

        // The customer window reads through a connection of its own.
        QPointer<QWidget> kunden =
            core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKunden"), core::WindowShow::Modeless);
        QVERIFY(kunden);
        auto* form = qobject_cast<frmDatenRestore*>(
            core::ShowWorkingWindow(QStringLiteral("frmDatenRestore"), core::WindowShow::Modeless));
        QVERIFY(form);
        f.dialogs->QueueFile(backupFile);
        form->cmdLoadFile_Click();
        f.dialogs->QueueAnswer(forms::Answer::Ok);
        form->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();

        QCOMPARE(f.dialogs->Last().title, QStringLiteral("Backup einlesen"));
        QVERIFY2(f.dialogs->Last().text.startsWith(QStringLiteral("Das Backup wurde eingelesen.")),
                 qPrintable(f.dialogs->Last().text));
        QVERIFY(f.dialogs->Last().text.contains(QStringLiteral("Data/DBTellaro_vor_Restore.db")));
        QCOMPARE(f.endCalls, 1);
        QVERIFY(!kunden); // really destroyed, not only hidden
        QVERIFY(!QFileInfo::exists(live + QStringLiteral("-wal")));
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
    QVERIFY(WriteFile(live + QStringLiteral("-wal"), QByteArray(4096, '\x37')));

    const QString staged = core::StageRestore(live, backupFile, reason);
    QVERIFY2(!staged.isEmpty(), qPrintable(reason));
    QVERIFY2(core::SwapInRestore(live, staged, reason), qPrintable(reason));
    QVERIFY(!QFileInfo::exists(live + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(staged));
    QCOMPARE(Read(live).kunden, backupKunden);
    QCOMPARE(Read(core::ReplacedDatabasePath(live)).kunden, QStringList());

    // With a connection still open the swap is refused and nothing moves.
    db::Connection open;
    open.Open(live, db::OpenMode::ReadWrite, true);
    open.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"));
    const QString again = core::StageRestore(live, backupFile, reason);
    QVERIFY(!again.isEmpty());
    QVERIFY(!core::SwapInRestore(live, again, reason));
    core::DiscardStagedRestore(again);
    QVERIFY(!QFileInfo::exists(again));
    QCOMPARE(open.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kuriere")).toInt(), 0);
    open.Close();
}

QTEST_MAIN(TestDatensicherung)
#include "tst_datensicherung.moc"
