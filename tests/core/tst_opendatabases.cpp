#include "app/core/modMDI.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

void createDatabase(const QString& path, const char* sql)
{
    sqlite3* handle = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    QCOMPARE(rc, SQLITE_OK);
}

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
    QTemporaryDir m_dir;
    QString m_folder; // the program folder, with blanks in its path

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("Programme/Tellaro Net"));
        QDir(m_folder + "/Data").removeRecursively();
        QVERIFY(QDir().mkpath(m_folder + "/Data"));
        createDatabase(m_folder + "/Data/DBTellaro.db", "CREATE TABLE tbl_Kunden (lng_ID INTEGER PRIMARY KEY,"
                                                        " txt_Name TEXT);");
        createDatabase(m_folder + "/Data/DBTellaroPhone.db",
                       "CREATE TABLE tbl_PhoneBook (lng_ID INTEGER PRIMARY"
                       " KEY, txt_Name TEXT);");
        createDatabase(m_folder + "/Data/DB_PRINT_Tlro.db", "CREATE TABLE KundenStamm (txt_Name TEXT);");
        util::SetProgramFolder(m_folder);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        QDir(m_dir.filePath(QStringLiteral("config"))).removeRecursively();
    }
    void cleanup() { core::CloseDatabases(); }

    void opensTheThreeDatabases()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(core::OpenDatabases());
        QVERIFY(dialogs->Questions().isEmpty());

        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), m_folder + "/Data/");
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), m_folder + "/");
        QCOMPARE(core::PrintDatabasePath, m_folder + "/Data/DB_PRINT_Tlro.db");

        QCOMPARE(core::MainConnection.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        core::MainRecordset.Open("tbl_Kunden", core::MainConnection);
        core::MainRecordset.AddNew();
        core::MainRecordset.SetField("txt_Name", "Müller");
        core::MainRecordset.Update();
        core::MainRecordset.Close();
        core::SecondRecordset.Open("SELECT txt_Name FROM tbl_Kunden WHERE txt_Name = ? COLLATE DE_NOCASE",
                                   core::MainConnection, {"MÜLLER"});
        QCOMPARE(core::SecondRecordset.RecordCount(), 1);
        core::SecondRecordset.Close();

        QVERIFY_THROWS_EXCEPTION(db::Error, core::PhoneBookConnection.Execute(
                                                "INSERT INTO tbl_PhoneBook (txt_Name) VALUES (?)", {"X"}));
        core::PrintRecordset.Open("KundenStamm", core::PrintConnection);
        core::PrintRecordset.AddNew();
        core::PrintRecordset.SetField("txt_Name", "Müller");
        core::PrintRecordset.Update();
        core::PrintRecordset.Close();

        core::CloseDatabases();
        QVERIFY(!core::MainConnection.IsOpen());
        QVERIFY(!core::PhoneBookConnection.IsOpen());
        QVERIFY(!core::PrintConnection.IsOpen());
        QVERIFY_THROWS_EXCEPTION(db::Error, core::MainRecordset.Open("tbl_Kunden", core::MainConnection));
    }

    void missingDataFailsWithMessage_data()
    {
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
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        const QStringList before = filesBelow(m_folder);

        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(!core::OpenDatabases());

        QCOMPARE(dialogs->Questions().size(), 1);
        const testsupport::Question question = dialogs->Last();
        QCOMPARE(question.icon, forms::Icon::Critical);
        QCOMPARE(question.buttons, forms::Buttons::Ok);
        QVERIFY2(question.text.contains(named), qPrintable(question.text));
        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), m_folder + "/Data/");
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), m_folder + "/");
        QCOMPARE(filesBelow(m_folder), before);
        QVERIFY(!core::MainConnection.IsOpen());
        QVERIFY(!core::PhoneBookConnection.IsOpen());
        QVERIFY(!core::PrintConnection.IsOpen());
    }
};

QTEST_GUILESS_MAIN(TestOpenDatabases)
#include "tst_opendatabases.moc"
