/*
 * Starts copies of the program as processes of their own on one program folder and checks that the
 * data decide which copy runs. The test binary is also the copy: main sends it into
 * RunProgramChild when kChildFlag comes first. The copy reports on stdout, one line at a time, and
 * the slots read those lines with ReadLine. StartCopy gives every copy a fresh owner-only
 * XDG_RUNTIME_DIR, held in m_runtimes, and its own DISPLAY. One slot has a second copy meet a
 * first one that is still running, and another has a copy start after an earlier one was killed.
 */
#include "app/core/StartUp.h"
#include "platform/settings/UserStore.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/ProcessLines.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

// Copies of the program started as processes of their own on one program folder, each with its own
// runtime folder, as from another login session: the data decide which of them runs.

namespace {

// Must be argv[1] for main to run a copy, with the program folder as argv[2] and an optional
// "--installer" as argv[3].
const char* const kChildFlag = "--program-child";

// One copy of the program: its start, then "gestartet" and a wait until it is told to end (or killed),
// or "beendet <code>" and every message it showed, one line each ("title|text").
int RunProgramChild(const QString& programFolder, bool startsAnInstaller)
{
    // Set before Program is built, so the start works on the test's folder.
    util::SetProgramFolder(programFolder);
    // Dialogs are answered by script while the guard lives; the questions they record are printed
    // below when the start fails.
    testsupport::ScriptedDialogsGuard dialogs;
    core::Program program;
    // On a failed start, newlines in each text are escaped as "\n", so each message stays on one
    // line and the parent can count messages by splitting on '\n'.
    if (!program.Start()) {
        std::printf("beendet %d\n", program.ExitCode());
        for (const testsupport::Question& question : dialogs->Questions()) {
            QString text = question.text;
            std::printf("%s|%s\n", qPrintable(question.title),
                        qPrintable(text.replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        }
        // Returns 0 whatever the program's exit code, so the parent learns the code only from the
        // "beendet" line.
        return 0;
    }
    if (startsAnInstaller) {
        // A program the copy starts and that outlives it, as the installer does after a download.
        qint64 pid = 0;
        // startDetached leaves sleep running after this copy dies, and its pid is printed so the
        // test can kill it afterwards.
        if (!QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("120")}, QString(), &pid))
            return 3;
        std::printf("installer %lld\n", pid);
    }
    std::puts("gestartet");
    // stdout is a pipe here and is buffered, so without this flush the parent's ReadLine would
    // wait for a line that has not been sent.
    std::fflush(stdout);
    char line[64] = {};
    // Keeps the started program alive until the parent closes the write channel (fgets then
    // returns null) or kills the process.
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

} // namespace

using testsupport::ReadLine;

// Each slot builds its own program folder, and every copy's runtime folder stays in m_runtimes
// until the test object is destroyed.
class TestDataLock : public QObject {
    Q_OBJECT

private slots:
    void secondCopyOnTheSameDataEnds_data();
    void secondCopyOnTheSameDataEnds();
    void killedCopyLeavesTheDataFree();

private:
    // A copy of the program on the folder, with a runtime folder of its own and the given display.
    std::unique_ptr<QProcess> StartCopy(const QString& folder, const QString& display,
                                        bool startsAnInstaller = false);

    // Keeps every runtime folder alive, so no folder is deleted while a copy that uses it may
    // still run.
    QList<std::shared_ptr<QTemporaryDir>> m_runtimes;
};

std::unique_ptr<QProcess> TestDataLock::StartCopy(const QString& folder, const QString& display,
                                                  bool startsAnInstaller)
{
    // A new temporary folder for each copy, so no two copies share a runtime folder, as with
    // separate login sessions.
    auto runtime = std::make_shared<QTemporaryDir>();
    // Owner-only access (0700), as a runtime folder has.
    QFile::setPermissions(runtime->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_runtimes << runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime->path());
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Without it, the copy's screen is given by DISPLAY alone.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // The copy's stderr goes straight to the test's, so only stdout carries the lines the test
    // parses.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(kChildFlag), folder};
    if (startsAnInstaller)
        arguments << QStringLiteral("--installer");
    // The test binary itself, which main turns into a copy because of kChildFlag.
    process->start(QCoreApplication::applicationFilePath(), arguments);
    process->waitForStarted();
    return process;
}

// Only "this screen" matches the first copy on display, host and user, so only there does the
// second copy end quietly with code 0. Each other row differs in exactly one of the three and
// expects the message.
void TestDataLock::secondCopyOnTheSameDataEnds_data()
{
    // What the first copy recorded of itself is replaced where a row names another computer or user; the
    // lock itself stays the first copy's.
    QTest::addColumn<QString>("firstDisplay");
    QTest::addColumn<QString>("secondDisplay");
    QTest::addColumn<QString>("recordedHost");
    QTest::addColumn<QString>("recordedUser");
    // Whether the second copy must end with code 1 and exactly one message line.
    QTest::addColumn<bool>("told");
    QTest::newRow("this screen") << ":5"
                                 << ":5" << QString() << QString() << false;
    QTest::newRow("another display") << ":5"
                                     << ":6" << QString() << QString() << true;
    QTest::newRow("another computer") << ":5"
                                      << ":5"
                                      << "kasse-2" << QString() << true;
    QTest::newRow("another user") << ":5"
                                  << ":5" << QString() << "aushilfe" << true;
}

void TestDataLock::secondCopyOnTheSameDataEnds()
{
    QFETCH(QString, firstDisplay);
    QFETCH(QString, secondDisplay);
    QFETCH(QString, recordedHost);
    QFETCH(QString, recordedUser);
    QFETCH(bool, told);
    testsupport::TestProgramFolder folder(testsupport::TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    // Stored in the folder before either copy starts, so both copies start from the same setting.
    settings::SaveSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"), QStringLiteral("ID"),
                          QStringLiteral("0"));

    // The first copy must report "gestartet" before the second starts, so the data are certainly
    // held when the second looks.
    const std::unique_ptr<QProcess> first = StartCopy(folder.path(), firstDisplay);
    QCOMPARE(ReadLine(*first), QByteArray("gestartet"));

    // Empty row values fall back to this machine's host name and the effective user's login name,
    // which the message must then name.
    const QString host = recordedHost.isEmpty() ? QSysInfo::machineHostName() : recordedHost;
    const QString user =
        recordedUser.isEmpty() ? QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name) : recordedUser;
    // Only a row naming another host or user rewrites the record, as key=value lines. The display
    // stays the first copy's, so only the named field differs.
    if (!recordedHost.isEmpty() || !recordedUser.isEmpty()) {
        QFile record(folder.path() + QStringLiteral("/Data/Tellaro.lock"));
        QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(QStringLiteral("program=Tellaro\nhost=%1\nuser=%2\ndisplay=%3\nwayland=\npid=4711\n"
                                    "since=2026-12-13T10:15:00\n")
                         .arg(host, user, firstDisplay)
                         .toUtf8());
    }

    const std::unique_ptr<QProcess> second = StartCopy(folder.path(), secondDisplay);
    // The second copy must end by itself within a minute; it never reaches the wait loop.
    QVERIFY(second->waitForFinished(60000));
    // trimmed drops the last newline, so the split yields one entry per printed line: "beendet
    // <code>", then one per message.
    const QList<QByteArray> said = second->readAllStandardOutput().trimmed().split('\n');
    // Closing stdin ends the first copy's fgets loop, so it finishes normally.
    first->closeWriteChannel();
    QVERIFY(first->waitForFinished(60000));

    // The exit code comes from the printed line, since the child process itself returns 0.
    QCOMPARE(said.first(), told ? QByteArray("beendet 1") : QByteArray("beendet 0"));
    QCOMPARE(said.size(), told ? 2 : 1);
    if (told) {
        const QString message = QString::fromUtf8(said.last());
        QVERIFY2(
            message.startsWith(
                QStringLiteral("Daten in Gebrauch|Die Daten in \"%1/Data\" werden seit ").arg(folder.path())),
            qPrintable(message));
        // For "another display" the message names the first copy's display, not the second's.
        QVERIFY2(message.endsWith(QStringLiteral(" von Tellaro auf dem Computer \"%1\" (Benutzer \"%2\", "
                                                 "Bildschirm \"%3\") verwendet. Das Programm wird nun "
                                                 "beendet.")
                                      .arg(host, user, firstDisplay)),
                 qPrintable(message));
        // Only a rewritten record carries the fixed since-value, which the message shows as
        // day/month/year and hours:minutes.
        if (!recordedHost.isEmpty() || !recordedUser.isEmpty())
            QVERIFY2(message.contains(QStringLiteral(" seit 13/12/2026 10:15 ")), qPrintable(message));
    }
}

void TestDataLock::killedCopyLeavesTheDataFree()
{
    testsupport::TestProgramFolder folder(testsupport::TestProgramFolder::Content::Demo);
    QVERIFY2(folder.isValid(), qPrintable(folder.error()));
    settings::SaveSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"), QStringLiteral("ID"),
                          QStringLiteral("0"));

    // The killed copy had started a program that lives on; it must not keep the data for it.
    const std::unique_ptr<QProcess> killed = StartCopy(folder.path(), QStringLiteral(":5"), true);
    // The copy prints the installer line before "gestartet".
    const QByteArray installer = ReadLine(*killed);
    QVERIFY2(installer.startsWith("installer "), installer.constData());
    // mid(10) skips "installer " (ten characters) and leaves the pid's digits.
    const qint64 installerPid = installer.mid(10).toLongLong();
    QVERIFY(installerPid > 0);
    QCOMPARE(ReadLine(*killed), QByteArray("gestartet"));
    // kill sends SIGKILL, so the copy cannot release anything, and CrashExit confirms that it did
    // not end normally.
    killed->kill();
    QVERIFY(killed->waitForFinished());
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);

    // The installer still runs, so this start shows that a process left behind by the killed copy
    // does not keep the data.
    const std::unique_ptr<QProcess> next = StartCopy(folder.path(), QStringLiteral(":5"));
    // Read while the installer still lives, and only then is the installer killed.
    const QByteArray started = ReadLine(*next);
    ::kill(pid_t(installerPid), SIGKILL);
    // Ends the copy's wait, so it finishes normally.
    next->closeWriteChannel();
    QVERIFY(next->waitForFinished(60000));
    // Compared only after the cleanup, so a failure leaves neither the installer nor the copy
    // running.
    QCOMPARE(started, QByteArray("gestartet"));
}

// Two roles: with kChildFlag and a folder, the process is a copy of the program, and otherwise it
// runs the test slots.
int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        QApplication app(argc, argv);
        return RunProgramChild(QString::fromLocal8Bit(argv[2]),
                               argc > 3 && std::strcmp(argv[3], "--installer") == 0);
    }
    QApplication app(argc, argv);
    TestDataLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datalock.moc"
