/*
 * Tests opening and closing of the three SQLite databases from copies put into a program folder
 * whose path has blanks. init builds that folder and sets it as the program folder before each
 * test, and cleanup closes the databases and releases the folder. The tests check the settings
 * written on open, the main connection's journal mode and collation, which connections accept
 * writes, the single message when a file is missing or not a database of the program, and the
 * upgrade of databases made by an earlier version. Schema and Columns read a file through their
 * own named QSqlDatabase connection and remove it again after use.
 */
#include "app/core/modMDI.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Lists every file and folder below folder, with full paths and sorted, so that two lists can be
// compared to show that nothing was made or removed.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

class TestOpenDatabases : public QObject {
    Q_OBJECT

private:
    // Made anew by init for each test and released in cleanup, after the databases are closed.
    std::unique_ptr<testsupport::TestProgramFolder> m_program;
    QString m_folder; // the program folder, with blanks in its path

private slots:
    void init()
    {
        m_program = std::make_unique<testsupport::TestProgramFolder>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        // The databases move into a program folder whose path has blanks.
        m_folder = m_program->path() + QStringLiteral("/Programme/Tellaro Net");
        QVERIFY(QDir().mkpath(m_folder + "/Data"));
        // The three databases are copied from the test folder into Data, each with the .db suffix.
        for (const char* base : {"DBTellaro", "DBTellaroPhone", "DB_PRINT_Tlro"})
            QVERIFY(QFile::copy(m_program->databasePath(base), m_folder + "/Data/" + base + ".db"));
        util::SetProgramFolder(m_folder);
    }
    void cleanup()
    {
        // The databases are closed before the test folder is released, so no connection still
        // holds its files.
        core::CloseDatabases();
        m_program.reset();
    }

    void opensTheThreeDatabases()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(core::OpenDatabases());
        QVERIFY(dialogs->Questions().isEmpty());

        // Each root is stored in the settings with a trailing slash.
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), m_folder + "/Data/");
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), m_folder + "/");
        QCOMPARE(core::PrintDatabasePath, m_folder + "/Data/DB_PRINT_Tlro.db");

        QCOMPARE(core::MainConnection.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        core::MainRecordset.Open("tbl_Verwaltung_Kunden", core::MainConnection);
        core::MainRecordset.AddNew();
        core::MainRecordset.SetField("txt_Name", "Müller");
        core::MainRecordset.Update();
        core::MainRecordset.Close();
        // Finding MÜLLER against the row written as Müller needs the DE_NOCASE collation on the
        // main connection to ignore the case of umlauts.
        core::SecondRecordset.Open(
            "SELECT txt_Name FROM tbl_Verwaltung_Kunden WHERE txt_Name = ? COLLATE DE_NOCASE",
            core::MainConnection, {"MÜLLER"});
        QCOMPARE(core::SecondRecordset.RecordCount(), 1);
        core::SecondRecordset.Close();

        // The phone book connection must refuse writes, so the insert throws db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, core::PhoneBookConnection.Execute(
                                                "INSERT INTO tbl_PhoneBook (txt_Name) VALUES (?)", {"X"}));
        core::PrintRecordset.Open("KundenStamm", core::PrintConnection);
        core::PrintRecordset.AddNew();
        core::PrintRecordset.SetField("Namen", "Müller");
        core::PrintRecordset.Update();
        core::PrintRecordset.Close();

        core::CloseDatabases();
        QVERIFY(!core::MainConnection.IsOpen());
        QVERIFY(!core::PhoneBookConnection.IsOpen());
        QVERIFY(!core::PrintConnection.IsOpen());
        // Once closed, the main connection cannot be used to open a recordset again.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 core::MainRecordset.Open("tbl_Verwaltung_Kunden", core::MainConnection));
    }

    void missingDataFailsWithMessage_data()
    {
        // removed is either a folder or a single database file.
        QTest::addColumn<QString>("removed"); // below the program folder
        QTest::addColumn<QString>("named");   // the message names it
        QTest::newRow("no Data folder") << "Data"
                                        << "Data";
        QTest::newRow("business database") << "Data/DBTellaro.db"
                                           << "DBTellaro.db";
        QTest::newRow("phone book") << "Data/DBTellaroPhone.db"
                                    << "DBTellaroPhone.db";
        QTest::newRow("staging database") << "Data/DB_PRINT_Tlro.db"
                                          << "DB_PRINT_Tlro.db";
    }
    void missingDataFailsWithMessage()
    {
        QFETCH(QString, removed);
        QFETCH(QString, named);
        const QString path = m_folder + "/" + removed;
        // The folder is removed with its contents, and a database as a single file.
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        // The snapshot shows later that a failed open did not make any file, such as an empty
        // database.
        const QStringList before = filesBelow(m_folder);

        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(!core::OpenDatabases());

        QCOMPARE(dialogs->Questions().size(), 1);
        const testsupport::Question question = dialogs->Last();
        QCOMPARE(question.icon, forms::Icon::Critical);
        QCOMPARE(question.buttons, forms::Buttons::Ok);
        QVERIFY2(question.text.contains(named), qPrintable(question.text));
        // A missing database is named as missing, with the command that makes the missing ones.
        if (removed.endsWith(QLatin1String(".db"))) {
            QCOMPARE(question.text, QStringLiteral("Die Datenbank \"%1\" fehlt. Legen Sie die fehlenden "
                                                   "Datenbanken mit \"tellaro-dbtool --missing %2\" an.\n\n"
                                                   "Tellaro wird beendet.")
                                        .arg(path, m_folder));
        }
        // The roots are in the settings even though opening failed.
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), m_folder + "/Data/");
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), m_folder + "/");
        QCOMPARE(filesBelow(m_folder), before);
        QVERIFY(!core::MainConnection.IsOpen());
        QVERIFY(!core::PhoneBookConnection.IsOpen());
        QVERIFY(!core::PrintConnection.IsOpen());
    }

    // A business database that is empty or not ours is refused, and its file is left exactly as it was:
    // no journal mode written into it, no WAL files beside it.
    void notOurDatabaseIsRefusedUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("another program's SQLite database") << "foreign";
    }
    void notOurDatabaseIsRefusedUntouched()
    {
        QFETCH(QString, kind);
        const QString path = m_folder + "/Data/DBTellaro.db";
        QVERIFY(QFile::remove(path));
        // The foreign case makes a valid SQLite file that has only a table of its own.
        if (kind == "foreign") {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec("CREATE TABLE notizen (text TEXT)");
            other.close();
            // The handle is dropped before removeDatabase, because Qt warns when a connection is
            // removed while a handle to it is still in use.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else {
            // For the empty case the file is only created; the text case fills it with repeated
            // lines.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "text")
                file.write(QByteArray("Kundenliste\n").repeated(20));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The bytes are kept so the file can be compared after the refusal.
        const QByteArray before = original.readAll();
        original.close();
        const QStringList filesBefore = filesBelow(m_folder);

        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(!core::OpenDatabases());

        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
        QVERIFY2(dialogs->Last().text.contains("DBTellaro.db"), qPrintable(dialogs->Last().text));
        QVERIFY(!core::MainConnection.IsOpen());
        QCOMPARE(filesBelow(m_folder), filesBefore);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
    }

    // A business database made before the program kept which order a web order became gets that table at
    // the start, exactly as a new database has it, with its rows kept; a database that has it stays as it is.
    void databaseOfAnEarlierVersionIsCompleted()
    {
        const QString path = m_folder + "/Data/DBTellaro.db";
        // Read before the change, this is the schema of a new database, which the upgraded file
        // must match.
        const QStringList fresh = Schema(path);
        // Matches the line that Schema makes for the table, which starts with its type and name.
        const auto hasTable = [](const QStringList& schema) {
            return !schema.filter(QRegularExpression("^table\\|tbl_WebShop_Uebernahmen\\|")).isEmpty();
        };
        QVERIFY(hasTable(fresh));
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old");
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QVERIFY(QSqlQuery(old).exec("DROP TABLE tbl_WebShop_Uebernahmen"));
            // The row added here has to survive the upgrade.
            QVERIFY(QSqlQuery(old).exec("INSERT INTO tbl_Verwaltung_Kunden (txt_Name) VALUES ('Alt')"));
            old.close();
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase("old");
        }
        QVERIFY(!hasTable(Schema(path)));

        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(core::OpenDatabases());
        QVERIFY(dialogs->Questions().isEmpty());
        // This insert works only if the table was made again with these columns.
        core::MainConnection.Execute("INSERT INTO tbl_WebShop_Uebernahmen (lng_WebBestellung, lng_TrxNr) "
                                     "VALUES (4711, 1000)");
        QCOMPARE(
            core::MainConnection.Scalar("SELECT COUNT(*) FROM tbl_Verwaltung_Kunden WHERE txt_Name = 'Alt'")
                .toInt(),
            1);
        core::CloseDatabases();
        // The whole schema is compared, statement text included, so the table is made exactly as
        // in a new database.
        QCOMPARE(Schema(path), fresh);

        // The next start changes nothing.
        QVERIFY(core::OpenDatabases());
        // The count stays 1, so the second open kept the table and its row.
        QCOMPARE(core::MainConnection.Scalar("SELECT COUNT(*) FROM tbl_WebShop_Uebernahmen").toInt(), 1);
        core::CloseDatabases();
        QCOMPARE(Schema(path), fresh);
    }

    // A staging database made before the receipt had a row for the VAT at other rates gets its column at
    // the start, with the columns of a new one in their order; the next start changes nothing.
    void stagingDatabaseOfAnEarlierVersionIsCompleted()
    {
        const QString path = m_folder + "/Data/DB_PRINT_Tlro.db";
        const QStringList fresh = Columns(path, "ZusatzInfo");
        QVERIFY(fresh.contains("MWStBetragAndere"));
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old");
            old.setDatabaseName(path);
            QVERIFY(old.open());
            // Dropping the column brings the staging database back to the form of an earlier
            // version.
            QVERIFY(QSqlQuery(old).exec("ALTER TABLE ZusatzInfo DROP COLUMN MWStBetragAndere"));
            old.close();
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase("old");
        }
        QVERIFY(!Columns(path, "ZusatzInfo").contains("MWStBetragAndere"));

        testsupport::ScriptedDialogsGuard dialogs;
        // Two starts: the first adds the column and the second must change nothing.
        for (int start = 0; start < 2; ++start) {
            QVERIFY(core::OpenDatabases());
            QVERIFY(dialogs->Questions().isEmpty());
            core::CloseDatabases();
            // The whole list is compared, so the column must also be back in its place among the
            // others.
            QCOMPARE(Columns(path, "ZusatzInfo"), fresh);
        }
    }

private:
    // Every object of a database's schema as "type|name|table|statement", sorted.
    static QStringList Schema(const QString& path)
    {
        QStringList objects;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema");
            db.setDatabaseName(path);
            // If the file cannot be opened, the list stays empty.
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(
                    "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%'");
                while (query.next())
                    objects << QStringList{query.value(0).toString(), query.value(1).toString(),
                                           query.value(2).toString(), query.value(3).toString()}
                                   .join(QLatin1Char('|'));
                db.close();
            }
        }
        // The connection is removed only after the inner scope has ended the handle to it.
        QSqlDatabase::removeDatabase("schema");
        objects.sort();
        return objects;
    }
    // The columns of a table, in their order.
    static QStringList Columns(const QString& path, const QString& table)
    {
        QStringList columns;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "columns");
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
                query.addBindValue(table);
                query.exec();
                while (query.next())
                    columns << query.value(0).toString();
                db.close();
            }
        }
        // As in Schema, the connection is removed only after its handle is gone.
        QSqlDatabase::removeDatabase("columns");
        return columns;
    }
};

QTEST_GUILESS_MAIN(TestOpenDatabases)
#include "tst_opendatabases.moc"
