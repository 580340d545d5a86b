#include "app/core/modMDI.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"

#include "support/ScriptedDialogs.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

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
        for (const char* base : {"DBTellaro", "DBTellaroPhone", "DB_PRINT_Tlro"})
            QVERIFY(QFile::copy(m_program->databasePath(base), m_folder + "/Data/" + base + ".db"));
        util::SetProgramFolder(m_folder);
    }
    void cleanup()
    {
        core::CloseDatabases();
        m_program.reset();
    }

    void opensTheThreeDatabases()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        QVERIFY(core::OpenDatabases());
        QVERIFY(dialogs->Questions().isEmpty());

        QCOMPARE(settings::GetSetting("TellaroSettings", "DB", "Root"), m_folder + "/Data/");
        QCOMPARE(settings::GetSetting("TellaroSettings", "Runnable", "Root"), m_folder + "/");
        QCOMPARE(core::PrintDatabasePath, m_folder + "/Data/DB_PRINT_Tlro.db");

        QCOMPARE(core::MainConnection.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        core::MainRecordset.Open("tbl_Verwaltung_Kunden", core::MainConnection);
        core::MainRecordset.AddNew();
        core::MainRecordset.SetField("txt_Name", "Müller");
        core::MainRecordset.Update();
        core::MainRecordset.Close();
        core::SecondRecordset.Open(
            "SELECT txt_Name FROM tbl_Verwaltung_Kunden WHERE txt_Name = ? COLLATE DE_NOCASE",
            core::MainConnection, {"MÜLLER"});
        QCOMPARE(core::SecondRecordset.RecordCount(), 1);
        core::SecondRecordset.Close();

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
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 core::MainRecordset.Open("tbl_Verwaltung_Kunden", core::MainConnection));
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
        if (kind == "foreign") {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec("CREATE TABLE notizen (text TEXT)");
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "text")
                file.write(QByteArray("Kundenliste\n").repeated(20));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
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
};

QTEST_GUILESS_MAIN(TestOpenDatabases)
#include "tst_opendatabases.moc"
