#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/BestellTabellen.h"
#include "platform/forms/DataControl.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/ProcessLines.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// The program holds the business database through several connections at once (the shared one and a
// list's own), while other programs (a backup script, the sqlite3 shell) open and close the same file.
// The program's child process below is the program; this test process plays the other programs.

namespace {

const char* const kChildFlag = "--program-child";

// The program's side: opens its databases as at start-up, a list with its own connection, and books an
// order when told to; then waits to be killed.
int RunProgramChild(const QString& programFolder)
{
    util::SetProgramFolder(programFolder);
    testsupport::ScriptedDialogsGuard dialogs; // a failure would otherwise wait for a click
    if (!core::OpenDatabases())
        return 2;
    // As at start-up, the shared connection reads before any window opens.
    try {
        core::LoadSystemEinstellungen();
    } catch (const db::Error&) {
        return 2;
    }
    forms::DataControl list;
    list.SetRecordSource(QStringLiteral("SELECT lng_ID, txt_Name FROM tbl_Verwaltung_Kunden"));
    if (!list.Refresh())
        return 3;
    std::puts("bereit");
    std::fflush(stdout);

    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    orders::Bestellung bestellung;
    bestellung.Kopf.lng_KundenID = 1;
    bestellung.Kopf.lng_KurierID = 1;
    bestellung.Kopf.BestellDatum = QDate(2026, 12, 13);
    bestellung.Kopf.LieferDatum = QDate(2026, 12, 13);
    bestellung.Kopf.BestellZeit = QStringLiteral("12:00");
    bestellung.Kopf.Lieferzeit = QStringLiteral("12:45");
    bestellung.Totale.TotalMitMWSt = 42.5;
    qint32 nummer = 0;
    try {
        db::Transaction transaction(core::MainConnection);
        nummer = orders::WriteBestellKopf(core::MainConnection, orders::BestellungenTabellen(), std::nullopt,
                                          bestellung);
        transaction.Commit();
    } catch (const db::Error& error) {
        std::printf("Fehler %s\n", qPrintable(error.text()));
        std::fflush(stdout);
        return 5;
    }
    std::printf("gebucht %d\n", nummer);
    std::fflush(stdout);
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// Another program: the sqlite3 shell opens the file, runs one statement and closes it again.
QString Shell(const QString& path, const QString& sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, sql});
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        return QStringLiteral("(sqlite3: %1)").arg(QString::fromUtf8(shell.readAllStandardError()));
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// The inode of a file, 0 when it does not exist.
ino_t Inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

using testsupport::ReadLine;

class TestDatenbanksperre : public QObject {
    Q_OBJECT
private slots:
    void otherProgramsLeaveTheLogOfTheRunningProgram();
};

void TestDatenbanksperre::otherProgramsLeaveTheLogOfTheRunningProgram()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(),
             "the sqlite3 shell is installed with the build's packages");
    testsupport::TestProgramFolder folder(testsupport::TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    const QString live = folder.databasePath(QStringLiteral("DBTellaro"));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), folder.path()});
    QVERIFY(program.waitForStarted());
    QCOMPARE(ReadLine(program), QByteArray("bereit"));

    const ino_t wal = Inode(live + QStringLiteral("-wal"));
    const ino_t shm = Inode(live + QStringLiteral("-shm"));
    QVERIFY(wal != 0);
    QVERIFY(shm != 0);
    const QString kunden = Shell(live, QStringLiteral("SELECT count(*) FROM tbl_Verwaltung_Kunden"));
    QVERIFY2(kunden.toInt() > 0, qPrintable(kunden));
    QCOMPARE(Inode(live + QStringLiteral("-wal")), wal);
    QCOMPARE(Inode(live + QStringLiteral("-shm")), shm);

    program.write("buchen\n");
    const QByteArray booked = ReadLine(program);
    QVERIFY2(booked.startsWith("gebucht "), booked.constData());
    const QString nummer = QString::fromLatin1(booked.mid(8));
    const QString count =
        QStringLiteral("SELECT count(*) FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = %1")
            .arg(nummer.toInt());
    // A fresh reader in another program sees the order while the program runs ...
    QCOMPARE(Shell(live, count), QStringLiteral("1"));

    // ... and the order is in the file after the program was killed.
    program.kill();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(Shell(live, count), QStringLiteral("1"));
    QCOMPARE(Shell(live, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        QApplication app(argc, argv);
        return RunProgramChild(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestDatenbanksperre test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datenbanksperre.moc"
