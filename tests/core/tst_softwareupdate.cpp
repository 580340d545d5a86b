/*
 * Checks the software and phone-book update path: how version replies are parsed and ordered, the
 * check against a service server on loopback, the signed download of installers, refusing and
 * deleting bad files, download limits and cancelling, and starting the installer. The Update
 * fixture writes the configuration, makes a key pair with the signing tool, and serves pages and
 * their detached signatures. Most tests then start the program, queue the answers the scripted
 * dialogs give in order, and call the check or trigger the menu. Afterwards they compare the
 * questions asked, the end calls, the open connections and the files left in the Internet folder.
 */
#include "CoreFixture.h"

#include "app/core/InstallerSignature.h"
#include "app/core/ServiceServer.h"
#include "app/core/frmMDI.h"
#include "app/core/frmSystemSoftwareUpdate.h"
#include "app/core/frmSystemTelefonbuchUpdate.h"
#include "app/core/mod_SoftwareUpdate.h"
#include "app/core/mod_SystemMessages.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>
#include <tuple>

using testsupport::LoopbackHttpServer;

namespace {

// A shell script that, once run, writes "gestartet" into installiert.txt in its own folder; that
// file is the proof that the installer really ran. Serving these same bytes as both content and
// signed bytes gives a matching signature.
const QByteArray kInstaller = "#!/bin/sh\necho gestartet > \"$(dirname \"$0\")/installiert.txt\"\n";

// The tool is taken from the binary directory in the environment; the fixture checks that the file
// exists, so a wrong directory leaves ok false instead of failing inside a test.
QString SignTool()
{
    return qEnvironmentVariable("TELLARO_BINARY_DIR") + QStringLiteral("/bin/tellaro-sign");
}

// Gives an empty array when the file cannot be opened, so a missing file never equals expected
// non-empty content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first and counts a short write as failure, so true means the file holds exactly these
// bytes.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Wraps each number in its own pair of markers inside surrounding text that the parser has to
// skip; for example, (2, 3, 15) puts 2 between the 01 markers, 3 between the 02 markers and 15
// between the 03 markers.
QByteArray VersionReply(qint64 major, qint64 minor, qint64 revision)
{
    return "<html>Version =/01=" + QByteArray::number(major) + "=01/= =/02=" + QByteArray::number(minor) +
           "=02/= =/03=" + QByteArray::number(revision) + "=03/=</html>";
}

// Clicks a button of the modal window named form as soon as it is open; closes the window afterwards
// if it is still open (a refused download leaves it ready again).
void ClickInModal(const QString& form, const char* button)
{
    // Parented to the application so it keeps polling every 20 ms while the modal window runs its
    // own event loop, after the caller has gone on to the call that opens it.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, form, button] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == form && widget->isVisible()) {
                // deleteLater only takes effect back in the event loop, so the running lambda
                // stays valid; stop keeps a later timeout from clicking a second time.
                timer->deleteLater();
                timer->stop();
                // The click runs the window's download or install inside the modal loop and
                // returns when that step is done.
                widget->findChild<QPushButton*>(QLatin1String(button))->click();
                // A refused or failed download leaves the window open and ready again, so it has
                // to be closed here or the call that opened it would not return.
                if (widget->isVisible()) {
                    widget->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
                }
                return;
            }
        }
    });
    timer->start(20);
}

// A running program against a service server on loopback, with a key pair of the test's own made by
// the signing tool.
struct Update : coretest::Fixture {
    // Each step only ANDs its result into ok, so a failed step makes ok false without stopping the
    // steps after it.
    Update()
    {
        ok = folder.isValid() && server.isListening() && QFileInfo::exists(SignTool());
        secretKey = folder.path() + QStringLiteral("/signing.key");
        QProcess tool;
        // The tool writes the secret key to the given file and prints the public key on standard
        // output.
        tool.start(SignTool(), {QStringLiteral("keypair"), secretKey});
        ok = ok && tool.waitForFinished() && tool.exitCode() == 0;
        // Trimmed so that the trailing newline does not end up in the configured key.
        publicKey = QString::fromLatin1(tool.readAllStandardOutput().trimmed());
        ok = ok && Configure(publicKey);
    }

    // Each call writes the whole configuration again, so it replaces the key, host and limit set
    // by an earlier call. A null host means the loopback server's own port, while an empty,
    // non-null host is written as it is. Tests that stop the download by hand pass a limit of 0.
    bool Configure(const QString& key, const QString& host = QString(), int downloadLimitMB = 0)
    {
        const bool written =
            folder.writeConfig({{QStringLiteral("Service/ServiceServerHost"),
                                 host.isNull() ? QStringLiteral("127.0.0.1:%1").arg(server.port()) : host},
                                {QStringLiteral("Service/ServiceAccountName"), QStringLiteral("Pizza & Co")},
                                {QStringLiteral("Update/PublicKey"), key},
                                {QStringLiteral("Update/DownloadLimitMB"), downloadLimitMB},
                                {QStringLiteral("WebShop/TimeoutSeconds"), 2}});
        // Read again so that a program started afterwards sees the new values; every call here
        // comes before Start.
        settings::Config::Reload();
        return written;
    }

    // Replaces any earlier program, then waits up to 5 s for the background query that start-up
    // begins, so its requests and questions cannot mix with those of the test.
    bool Start()
    {
        program = std::make_unique<core::Program>();
        const bool started = program->Start();
        // The background question after start-up is answered before the test goes on.
        if (auto* query = program->MainWindow()->findChild<core::ServiceServerQuery*>()) {
            QDeadlineTimer deadline(5000);
            while (query->Running() && !deadline.hasExpired()) {
                QTest::qWait(20);
            }
        }
        // Clears what start-up asked, so the counts in each test cover only its own questions.
        dialogs->ClearQuestions();
        return started;
    }

    // Serves an installer page and its signature made by the tool over signedBytes.
    bool Serve(const QByteArray& page, const QByteArray& bytes, const QByteArray& signedBytes)
    {
        const QString file = folder.path() + QStringLiteral("/signed.bin");
        if (!WriteAll(file, signedBytes)) {
            return false;
        }
        QProcess tool;
        // The tool writes its signature next to the file, with ".sig" appended to the name.
        tool.start(SignTool(), {QStringLiteral("sign"), secretKey, file});
        if (!tool.waitForFinished() || tool.exitCode() != 0) {
            return false;
        }
        // The signature is served under the installer's path plus ".sig", the name the download
        // fetches it by.
        server.setPage("/rootTellaroNet/System/" + page, bytes);
        server.setPage("/rootTellaroNet/System/" + page + ".sig", ReadAll(file + QStringLiteral(".sig")));
        return true;
    }

    // The folder that downloads are saved in and installers are started from.
    QString Internet(const QString& name) const
    {
        return folder.path() + QStringLiteral("/Internet/") + name;
    }

    // Matches by prefix, so a target carrying more after the given path still counts.
    int Requests(const QByteArray& path) const
    {
        int count = 0;
        for (const LoopbackHttpServer::Received& request : server.received()) {
            count += request.target.startsWith(path) ? 1 : 0;
        }
        return count;
    }

    LoopbackHttpServer server;
    QString secretKey;
    QString publicKey;
    // Only true when the folder, the server, the key pair and the configuration all succeeded.
    bool ok = false;
};

// One revision above the program's own; for example, own 2.3.15 gives a reply of 2.3.16. The cast
// to qint64 makes VersionReply print whole numbers.
QByteArray NewerThanOwn()
{
    const core::SoftwareVersionNumbers own = core::OwnSoftwareVersion();
    return VersionReply(qint64(own.Major), qint64(own.Minor), qint64(own.Revision) + 1);
}

// Equal to the program's own, so the software check reports it is up to date and goes on to the
// phone book.
QByteArray SameAsOwn()
{
    const core::SoftwareVersionNumbers own = core::OwnSoftwareVersion();
    return VersionReply(qint64(own.Major), qint64(own.Minor), qint64(own.Revision));
}

} // namespace

class TestSoftwareUpdate : public QObject {
    Q_OBJECT
private slots:
    // The runtime directory lives in m_runtime, so it stays in place for the whole run.
    void initTestCase() { coretest::UseTemporaryRuntimeDir(m_runtime); }
    void versionReplies_data();
    void versionReplies();
    void versionsCompareExactly();
    void unreadableAnswerIsAFailure_data();
    void unreadableAnswerIsAFailure();
    void emptyHostSendsNothing();
    void signedInstallerStartsAndProgramEnds();
    void refusedInstallerIsDeleted_data();
    void refusedInstallerIsDeleted();
    void downloadStopsAtItsLimitOrOnCancel_data();
    void downloadStopsAtItsLimitOrOnCancel();
    void phoneBookCheck_data();
    void phoneBookCheck();
    void phoneBookInstallerStarts();
    void installerThatCannotStartLeavesTheProgramRunning_data();
    void installerThatCannotStartLeavesTheProgramRunning();
    void noQuestionWithoutAdministrator();
    void backgroundAnswerUpdatesPanels();

private:
    QTemporaryDir m_runtime;
};

// Rows marked invalid carry zeros that are never read.
void TestSoftwareUpdate::versionReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("major");
    QTest::addColumn<double>("minor");
    QTest::addColumn<double>("revision");
    QTest::newRow("2.3.15 in a page")
        << QString::fromLatin1(VersionReply(2, 3, 15)) << true << 2.0 << 3.0 << 15.0;
    // Blanks inside the markers are accepted, and the pairs may follow each other without any text
    // between.
    QTest::newRow("blanks around the numbers")
        << QStringLiteral("=/01= 2 =01/==/02= 0=02/==/03=7 =03/=") << true << 2.0 << 0.0 << 7.0;
    QTest::newRow("no markers") << QStringLiteral("Version 2.3.15") << false << 0.0 << 0.0 << 0.0;
    // The closing marker of the third number is missing.
    QTest::newRow("a marker missing")
        << QStringLiteral("=/01=2=01/==/02=3=02/==/03=15") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("letters") << QStringLiteral("=/01=2a=01/==/02=3=02/==/03=15=03/=") << false << 0.0 << 0.0
                             << 0.0;
    // A minus sign makes the field invalid, as letters do.
    QTest::newRow("negative") << QStringLiteral("=/01=-2=01/==/02=3=02/==/03=15=03/=") << false << 0.0 << 0.0
                              << 0.0;
    // A number of twenty digits is rejected instead of being read with lost precision.
    QTest::newRow("huge number") << QStringLiteral("=/01=99999999999999999999=01/==/02=3=02/==/03=15=03/=")
                                 << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty field") << QStringLiteral("=/01==01/==/02=3=02/==/03=15=03/=") << false << 0.0 << 0.0
                                 << 0.0;
    // The closing 01 marker comes before the opening one.
    QTest::newRow("closing before opening")
        << QStringLiteral("=01/=2=/01==/02=3=02/==/03=15=03/=") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty reply") << QString() << false << 0.0 << 0.0 << 0.0;
}

void TestSoftwareUpdate::versionReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, valid);
    const std::optional<core::SoftwareVersionNumbers> version = core::ParseSoftwareVersionReply(reply);
    QCOMPARE(version.has_value(), valid);
    // The numbers are only fetched and compared when the reply is expected to parse.
    if (valid) {
        QFETCH(double, major);
        QFETCH(double, minor);
        QFETCH(double, revision);
        QCOMPARE(version->Major, major);
        QCOMPARE(version->Minor, minor);
        QCOMPARE(version->Revision, revision);
    }
}

void TestSoftwareUpdate::versionsCompareExactly()
{
    // The order of major x 1000 + minor + revision / 10000, without rounding between neighbours.
    QVERIFY(core::SoftwareVersionKey(2, 3, 15) > core::SoftwareVersionKey(2, 3, 14));
    // 1.999.0 gives 1000 + 999 = 1999, below 2000 for 2.0.0.
    QVERIFY(core::SoftwareVersionKey(1, 999, 0) < core::SoftwareVersionKey(2, 0, 0));
    // 2000 + 0 + 10000 / 10000 = 2001 equals 2000 + 1 = 2001, so these two keys are expected to be
    // equal.
    QCOMPARE(core::SoftwareVersionKey(2, 0, 10000), core::SoftwareVersionKey(2, 1, 0));
    // Near 1.1e9 with four decimal places, a step of 1 in the revision is 0.0001, which must still
    // compare as greater.
    QVERIFY(core::SoftwareVersionKey(999999, 999999, 999999999) >
            core::SoftwareVersionKey(999999, 999999, 999999998));
}

// The server-error row serves a readable, newer reply with status 500, so the status has to be
// checked and not only the body.
void TestSoftwareUpdate::unreadableAnswerIsAFailure_data()
{
    QTest::addColumn<QByteArray>("page"); // empty: the server is not reachable
    QTest::addColumn<int>("status");
    QTest::newRow("unreachable") << QByteArray() << 200;
    QTest::newRow("no markers") << QByteArray("<html>Wartung</html>") << 200;
    QTest::newRow("letters") << QByteArray("=/01=zwei=01/==/02=3=02/==/03=15=03/=") << 200;
    QTest::newRow("huge numbers") << QByteArray("=/01=12345678901234=01/==/02=3=02/==/03=15=03/=") << 200;
    QTest::newRow("server error") << NewerThanOwn() << 500;
}

void TestSoftwareUpdate::unreadableAnswerIsAFailure()
{
    QFETCH(QByteArray, page);
    QFETCH(int, status);
    Update u;
    QVERIFY(u.ok);
    // An empty page stands for an unreachable server: the host points at a port of the loopback
    // server's closedPort.
    if (page.isEmpty()) {
        QVERIFY(
            u.Configure(u.publicKey, QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    } else {
        u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", page, status);
    }
    QVERIFY(u.Start());
    // One Ok for the single failure message; exactly one question shows that no offer follows it.
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    core::CheckSoftwareUpdate();
    QCOMPARE(u.dialogs->Questions().size(), 1);
    QCOMPARE(u.dialogs->Last().title, QStringLiteral("Software aktualisieren"));
    QCOMPARE(u.dialogs->Last().text,
             QStringLiteral("Die Versionsinformation konnte nicht abgerufen werden."));
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
}

void TestSoftwareUpdate::emptyHostSendsNothing()
{
    Update u;
    QVERIFY(u.ok);
    // An empty but non-null host, which Configure writes as it is.
    QVERIFY(u.Configure(u.publicKey, QStringLiteral("")));
    QVERIFY(u.Start());
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    core::CheckSoftwareUpdate();
    QCOMPARE(u.dialogs->Last().text, core::kKeinServiceServer);
    // No request at all reaches the loopback server, and no service page address is built.
    QCOMPARE(u.server.received().size(), 0);
    QCOMPARE(core::ServicePageAddress(QStringLiteral("Update.exe")), QString());
}

void TestSoftwareUpdate::signedInstallerStartsAndProgramEnds()
{
    Update u;
    QVERIFY(u.ok);
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", NewerThanOwn());
    QVERIFY(u.Serve("Update.exe", kInstaller, kInstaller));
    // An older file under the same name; the download has to replace it.
    QVERIFY(WriteAll(u.Internet(QStringLiteral("Update.exe")), "ein altes Update"));
    QVERIFY(u.Start());
    // With a newer version served, the update menu entry is enabled once start-up is done.
    QVERIFY(u.program->MainWindow()->findChild<QAction*>(QStringLiteral("mnSystemUpdates"))->isEnabled());

    // Yes accepts the offer; Ok acknowledges the message that the program will end.
    u.dialogs->QueueAnswer(forms::Answer::Yes);
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    // Armed before the menu is triggered, so it clicks cmdUpdate once the update window is open.
    ClickInModal(QStringLiteral("frmSystemSoftwareUpdate"), "cmdUpdate");
    u.program->MainWindow()->findChild<QAction*>(QStringLiteral("mnSystemUpdates"))->trigger();

    QCOMPARE(u.dialogs->Questions().size(), 2);
    QCOMPARE(
        u.dialogs->Questions()[0].text,
        QStringLiteral("Eine neue Version steht zum Herunterladen bereit. Möchten Sie Ihre Software jetzt "
                       "aktualisieren?"));
    QCOMPARE(u.dialogs->Questions()[1].title, QStringLiteral("Aktualisierung starten"));
    QCOMPARE(u.dialogs->Questions()[1].text,
             QStringLiteral("Das Programm wird jetzt beendet und die Software Installation durchgeführt."));
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
    // One end call and a closed main connection show that the program shut down for the installer.
    QCOMPARE(u.endCalls, 1);
    QVERIFY(!core::MainConnection.IsOpen());
    QCOMPARE(ReadAll(u.Internet(QStringLiteral("Update.exe"))), kInstaller);
    // The saved installer has to be executable to be started directly.
    QVERIFY(QFileInfo(u.Internet(QStringLiteral("Update.exe"))).isExecutable());
    // Started for real, without a shell between.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(u.Internet(QStringLiteral("installiert.txt"))),
                              QByteArray("gestartet\n"), 5000);
}

void TestSoftwareUpdate::refusedInstallerIsDeleted_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("one byte changed") << QStringLiteral("changed");
    QTest::newRow("signature missing") << QStringLiteral("nosig");
    QTest::newRow("signature malformed") << QStringLiteral("shortsig");
    QTest::newRow("PublicKey empty") << QStringLiteral("nokey");
    QTest::newRow("PublicKey malformed") << QStringLiteral("badkey");
    QTest::newRow("another key") << QStringLiteral("otherkey");
    QTest::newRow("installer 404") << QStringLiteral("404");
    QTest::newRow("installer truncated") << QStringLiteral("truncated");
}

void TestSoftwareUpdate::refusedInstallerIsDeleted()
{
    QFETCH(QString, fault);
    Update u;
    QVERIFY(u.ok);
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", NewerThanOwn());
    QByteArray served = kInstaller;
    if (fault == QLatin1String("changed")) {
        // Changes one byte near the end, while the signature stays over the original bytes.
        served[served.size() - 2] = 'X';
    }
    QVERIFY(u.Serve("Update.exe", served, kInstaller));
    if (fault == QLatin1String("nosig")) {
        u.server.setPage("/rootTellaroNet/System/Update.exe.sig", "Not Found", 404);
    } else if (fault == QLatin1String("shortsig")) {
        // Ten bytes, which the check has to reject as a signature.
        u.server.setPage("/rootTellaroNet/System/Update.exe.sig", QByteArray(10, 'x'));
    } else if (fault == QLatin1String("nokey")) {
        QVERIFY(u.Configure(QString()));
    } else if (fault == QLatin1String("badkey")) {
        QVERIFY(u.Configure(QStringLiteral("kein-schlüssel")));
    } else if (fault == QLatin1String("otherkey")) {
        // A key that decodes from Base64 but is not the public key of the pair that signed the
        // file.
        QVERIFY(u.Configure(QString::fromLatin1(QByteArray(32, 'k').toBase64())));
    } else if (fault == QLatin1String("404")) {
        u.server.setPage("/rootTellaroNet/System/Update.exe", "Not Found", 404);
    } else if (fault == QLatin1String("truncated")) {
        // Announces 1000 bytes but sends fewer and then closes, so the body arrives cut short.
        u.server.setRawReply("/rootTellaroNet/System/Update.exe",
                             "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                                 kInstaller);
    }
    QVERIFY(u.Start());

    u.dialogs->QueueAnswer(forms::Answer::Yes);
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    ClickInModal(QStringLiteral("frmSystemSoftwareUpdate"), "cmdUpdate");
    core::CheckSoftwareUpdate();

    QCOMPARE(u.dialogs->Questions().size(), 2);
    // A missing signature counts as a download failure, since its fetch fails; the other content
    // and key faults are reported as an invalid file.
    const bool download = fault == QLatin1String("404") || fault == QLatin1String("truncated") ||
                          fault == QLatin1String("nosig");
    QVERIFY2(u.dialogs->Last().text.startsWith(
                 download ? QStringLiteral("Die Aktualisierung konnte nicht heruntergeladen")
                          : QStringLiteral("Die heruntergeladene Datei ist nicht gültig")),
             qPrintable(u.dialogs->Last().text));
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
    // No end call and an open main connection: the program goes on after the refusal.
    QCOMPARE(u.endCalls, 0);
    QVERIFY(core::MainConnection.IsOpen());
    QVERIFY(!QFileInfo::exists(u.Internet(QStringLiteral("Update.exe"))));
    QVERIFY(!QFileInfo::exists(u.Internet(QStringLiteral("Update.exe.sig"))));
    // Gives a wrongly started installer time to write its file before its absence is checked.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(u.Internet(QStringLiteral("installiert.txt"))));
}

void TestSoftwareUpdate::downloadStopsAtItsLimitOrOnCancel_data()
{
    QTest::addColumn<bool>("phoneBook");
    QTest::addColumn<QString>("server"); // "long": 3 MB with its length, "unannounced": without, "endless"
    QTest::addColumn<QString>("stop");   // "" the limit of 1 MB, "full" a full disk, else how the user stops
    QTest::addColumn<QString>("said");
    QTest::newRow("announced past the limit") << false << "long"
                                              << ""
                                              << "grösser als die erlaubten 1 MB";
    QTest::newRow("grows past the limit") << true << "unannounced"
                                          << ""
                                          << "grösser als die erlaubten 1 MB";
    QTest::newRow("endless, past the limit") << false << "endless"
                                             << ""
                                             << "grösser als die erlaubten 1 MB";
    QTest::newRow("cancel button") << true << "endless"
                                   << "cmdCancel"
                                   << "Der Download wurde abgebrochen.";
    QTest::newRow("window closed") << false << "endless"
                                   << "close"
                                   << "Der Download wurde abgebrochen.";
    QTest::newRow("disk full")
        << true << "long"
        << "full"
        << "Der Datenträger ist voll; die Datei DBTellaroPhone.exe kann nicht geschrieben";
}

void TestSoftwareUpdate::downloadStopsAtItsLimitOrOnCancel()
{
    QFETCH(bool, phoneBook);
    QFETCH(QString, server);
    QFETCH(QString, stop);
    QFETCH(QString, said);
    Update u;
    QVERIFY(u.ok);
    const bool userStops = stop == QLatin1String("cmdCancel") || stop == QLatin1String("close");
    // A limit of 1 MB only in the rows without a stop; the others use 0, so only the user's stop
    // or the full disk ends them.
    QVERIFY(u.Configure(u.publicKey, QString(), stop.isEmpty() ? 1 : 0));
    const QByteArray page = phoneBook ? "DBTellaroPhone.exe" : "Update.exe";
    // 3 MB, three times the limit.
    const QByteArray big(3 * 1024 * 1024, 'x');
    QVERIFY(u.Serve(page, big, big));
    if (server == QLatin1String("unannounced")) {
        u.server.setRawReply("/rootTellaroNet/System/" + page,
                             "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    } else if (server == QLatin1String("endless")) {
        u.server.setEndless(true);
    }
    // A QPointer becomes null if the window gets deleted, so the later check shows that closing it
    // did not destroy it.
    QPointer<core::InstallerDownloadDialog> window;
    if (phoneBook) {
        window = new frmSystemTelefonbuchUpdate(nullptr);
    } else {
        window = new frmSystemSoftwareUpdate(nullptr);
    }
    window->show();
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    QVERIFY(cancel);
    // Hidden before the download; it is shown while one runs.
    QVERIFY(!cancel->isVisible());
    // The bar while the endless download runs: visible, minimum, maximum.
    std::optional<std::tuple<bool, int, int>> bar;
    if (userStops) {
        // Fires 300 ms into the download, while the cmdUpdate click is still running, and records
        // the bar before stopping. The captured locals outlive it, because the click only returns
        // after the download ends.
        QTimer::singleShot(300, window, [&] {
            QVERIFY(cancel->isVisible());
            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            bar.emplace(progress->isVisible(), progress->minimum(), progress->maximum());
            if (stop == QLatin1String("close")) {
                window->close();
            } else {
                cancel->click();
            }
        });
    }
    // One Ok for the message that the download failed.
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    QElapsedTimer clock;
    clock.start();

    {
        // The FullDisk object for the Internet folder exists only during the click; it is gone
        // when the block ends, before the folder is checked.
        std::optional<testsupport::FullDisk> full;
        if (stop == QLatin1String("full")) {
            full.emplace(u.folder.path() + QStringLiteral("/Internet"), 1024 * 1024);
        }
        window->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    }

    // An endless reply has to be ended by the limit or the stop well within 20 s.
    QVERIFY(clock.elapsed() < 20000);
    if (userStops) {
        // The size is not known: the bar shows that the download is busy, not a share of it.
        QVERIFY(bar.has_value());
        // Minimum and maximum both 0 put the bar into its busy state.
        QCOMPARE(*bar, std::make_tuple(true, 0, 0));
    }
    QCOMPARE(u.dialogs->Questions().size(), 1);
    QVERIFY2(
        u.dialogs->Last().text.startsWith(QStringLiteral("Die Aktualisierung konnte nicht heruntergeladen")),
        qPrintable(u.dialogs->Last().text));
    QVERIFY2(u.dialogs->Last().text.contains(said), qPrintable(u.dialogs->Last().text));
    // Hidden files are listed too, so no partial file whose name contains the page name may be
    // left.
    QVERIFY(QDir(u.folder.path() + QStringLiteral("/Internet"))
                .entryList(QDir::Files | QDir::Hidden)
                .filter(QString::fromLatin1(page))
                .isEmpty());
    // The window stays, ready for another try.
    QVERIFY(window && window->isVisible());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->isEnabled());
    QVERIFY(!cancel->isVisible());
    // Deleted by hand, since it was made without a parent.
    delete window;
}

void TestSoftwareUpdate::phoneBookCheck_data()
{
    QTest::addColumn<qint64>("serverVersion");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<bool>("offered");
    // The rows imply that the fixture's phone-book version is 1: 2 is newer, 1 the same and 0
    // older.
    QTest::newRow("newer") << qint64(2) << false << true;
    QTest::newRow("same") << qint64(1) << false << false;
    QTest::newRow("older") << qint64(0) << false << false;
    // With no version row, nothing is offered, even for server version 5.
    QTest::newRow("empty table") << qint64(5) << true << false;
}

void TestSoftwareUpdate::phoneBookCheck()
{
    QFETCH(qint64, serverVersion);
    QFETCH(bool, emptyTable);
    QFETCH(bool, offered);
    Update u;
    QVERIFY(u.ok);
    if (emptyTable) {
        db::Connection phone;
        phone.Open(u.folder.databasePath(QStringLiteral("DBTellaroPhone")));
        phone.Execute(QStringLiteral("DELETE FROM tbl_PhoneBookVersion"));
    } else {
        // Only the row with the greatest ID counts.
        db::Connection phone;
        phone.Open(u.folder.databasePath(QStringLiteral("DBTellaroPhone")));
        // A row with ID 0 and version 99 must not count, since only the greatest ID decides.
        phone.Execute(
            QStringLiteral("INSERT INTO tbl_PhoneBookVersion (ID, lng_PhoneBookVersion) VALUES (0, 99)"));
    }
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", SameAsOwn());
    // The phone-book reply uses only the 01 marker.
    u.server.setPage("/rootTellaroNet/System/TellaroNet_PhoneBookVersion.asp",
                     "=/01=" + QByteArray::number(serverVersion) + "=01/=");
    QVERIFY(u.Start());
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    // No declines the offer in the newer row; in the others, Ok acknowledges the "up to date"
    // message.
    u.dialogs->QueueAnswer(offered ? forms::Answer::No : forms::Answer::Ok);
    core::CheckSoftwareUpdate();
    QCOMPARE(u.dialogs->Questions().size(), 2);
    QCOMPARE(u.dialogs->Questions()[0].text, QStringLiteral("Die Software ist auf dem aktuellsten Stand."));
    QCOMPARE(u.dialogs->Last().title, QStringLiteral("Telefonbuch aktualisieren"));
    QCOMPARE(u.dialogs->Last().text,
             offered ? QStringLiteral(
                           "Eine neue Telefonbuch Version steht zum Herunterladen bereit. Möchten Sie Ihr "
                           "Telefonbuch jetzt aktualisieren?")
                     : QStringLiteral("Das Telefonbuch ist auf dem aktuellsten Stand."));
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
}

void TestSoftwareUpdate::phoneBookInstallerStarts()
{
    Update u;
    QVERIFY(u.ok);
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", SameAsOwn());
    u.server.setPage("/rootTellaroNet/System/TellaroNet_PhoneBookVersion.asp", "=/01=7=01/=");
    QVERIFY(u.Serve("DBTellaroPhone.exe", kInstaller, kInstaller));
    QVERIFY(u.Start());
    QStringList started;
    // Records the path instead of starting it and reports success; the previous starter is put
    // back right after the check, so later tests start installers for real.
    const core::InstallerStarter previous = core::SetInstallerStarter([&started](const QString& program) {
        started << program;
        return true;
    });
    // Ok for "software up to date", Yes for the phone-book offer, Ok for the message that the
    // program will end.
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    u.dialogs->QueueAnswer(forms::Answer::Yes);
    u.dialogs->QueueAnswer(forms::Answer::Ok);
    ClickInModal(QStringLiteral("frmSystemTelefonbuchUpdate"), "cmdUpdate");
    core::CheckSoftwareUpdate();
    core::SetInstallerStarter(previous);

    QCOMPARE(
        u.dialogs->Last().text,
        QStringLiteral("Das Programm wird jetzt beendet und die Telefonbuch Installation durchgeführt."));
    // Started once, with the path of the downloaded installer.
    QCOMPARE(started, QStringList{u.Internet(QStringLiteral("DBTellaroPhone.exe"))});
    QCOMPARE(u.endCalls, 1);
    QVERIFY(!core::PhoneBookConnection.IsOpen());
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
}

void TestSoftwareUpdate::installerThatCannotStartLeavesTheProgramRunning_data()
{
    QTest::addColumn<bool>("phoneBook");
    QTest::newRow("program installer") << false;
    QTest::newRow("phone-book installer") << true;
}

// A signed installer whose interpreter does not exist: the system refuses to start it. Nothing was
// installed, so the program says so and goes on as before, without the file.
void TestSoftwareUpdate::installerThatCannotStartLeavesTheProgramRunning()
{
    QFETCH(bool, phoneBook);
    Update u;
    QVERIFY(u.ok);
    // A script whose interpreter path does not exist, so the system refuses to start it.
    const QByteArray installer = "#!/nicht/vorhanden/sh\n";
    const QString page = phoneBook ? QStringLiteral("DBTellaroPhone.exe") : QStringLiteral("Update.exe");
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp",
                     phoneBook ? SameAsOwn() : NewerThanOwn());
    // Served in both rows; only the phone-book row, whose software is up to date, goes on to it.
    u.server.setPage("/rootTellaroNet/System/TellaroNet_PhoneBookVersion.asp", "=/01=7=01/=");
    QVERIFY(u.Serve(page.toLatin1(), installer, installer));
    QVERIFY(u.Start());
    frmMDI* mdi = u.program->MainWindow();
    if (phoneBook) {
        u.dialogs->QueueAnswer(forms::Answer::Ok); // the software is up to date
    }
    u.dialogs->QueueAnswer(forms::Answer::Yes);
    u.dialogs->QueueAnswer(forms::Answer::Ok); // the program is about to end
    u.dialogs->QueueAnswer(forms::Answer::Ok); // the installer did not start
    ClickInModal(phoneBook ? QStringLiteral("frmSystemTelefonbuchUpdate")
                           : QStringLiteral("frmSystemSoftwareUpdate"),
                 "cmdUpdate");
    core::CheckSoftwareUpdate();

    QCOMPARE(u.dialogs->Last().title, QStringLiteral("Aktualisierung"));
    QCOMPARE(u.dialogs->Last().text,
             QStringLiteral("Die Installation konnte nicht gestartet werden. Die heruntergeladene Datei "
                            "wurde gelöscht; das Programm läuft weiter."));
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
    QCOMPARE(u.endCalls, 0);
    // The program is not left in its ending state.
    QVERIFY(!core::ProgramEnding());
    QVERIFY(!QFileInfo::exists(u.Internet(page)));
    QVERIFY(!QFileInfo::exists(u.Internet(page + QStringLiteral(".sig"))));
    // The databases are open again and the timers run.
    QVERIFY(
        core::MainConnection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kunden")).toInt() >
        0);
    QVERIFY(core::PhoneBookConnection.IsOpen());
    QVERIFY(core::PrintConnection.IsOpen());
    // These timers are active again after the failed start.
    for (const char* timer : {"TimerZeit", "TimerBeep", "VorbestellungTimer"}) {
        QVERIFY2(mdi->findChild<QTimer*>(QLatin1String(timer))->isActive(), timer);
    }
}

void TestSoftwareUpdate::noQuestionWithoutAdministrator()
{
    Update u;
    QVERIFY(u.ok);
    // With login per user switched on and the rights reset, only Einstellungen at -1 is not
    // enough: neither prompt asks anything.
    core::SystemEinstellungen.lng_AnmeldungBenutzer = 1;
    core::BenutzerRechte = {};
    core::BenutzerRechte.Einstellungen = -1;
    u.dialogs->ClearQuestions();
    core::PromptSoftwareUpdate();
    core::PromptPhoneBookUpdate();
    QCOMPARE(u.dialogs->Questions().size(), 0);

    // With Administrator also at -1, the software prompt asks once; No declines it, so nothing is
    // downloaded.
    core::BenutzerRechte.Administrator = -1;
    u.dialogs->QueueAnswer(forms::Answer::No);
    core::PromptSoftwareUpdate();
    QCOMPARE(u.dialogs->Questions().size(), 1);
    QVERIFY2(u.dialogs->AsScripted(), qPrintable(u.dialogs->Problems()));
}

void TestSoftwareUpdate::backgroundAnswerUpdatesPanels()
{
    Update u;
    QVERIFY(u.ok);
    u.server.setPage("/rootTellaroNet/System/TellaroNet_SoftwareVersion.asp", NewerThanOwn());
    // The message text is served between the MSG markers.
    u.server.setPage("/rootTellaroNet/System/TellaroNet_NachrichtAbrufen.asp",
                     "=/MSG=Wartung am Montag, 02:00 Uhr=MSG/=");
    // These globals are reset before and after, so no other test sees this message or version.
    core::OperatorMessage.clear();
    core::OperatorMessageAvailable = false;
    core::ServerSoftwareVersion = {};
    QVERIFY(u.Start());
    frmMDI* mdi = u.program->MainWindow();
    // Both panels are shown from the background answer alone, without any dialog.
    QVERIFY(mdi->lbl_SoftwareUpdate()->isVisibleTo(mdi));
    QVERIFY(mdi->lbl_SystemMessage()->isVisibleTo(mdi));
    QCOMPARE(core::OperatorMessage, QStringLiteral("Wartung am Montag, 02:00 Uhr"));
    // Nothing was asked while the answer came in, and the account name travelled encoded.
    QCOMPARE(u.dialogs->Questions().size(), 0);
    // "Pizza & Co" travels as id1 with the blank as %20 and the ampersand as %26, and exactly one
    // such request reaches the server.
    QCOMPARE(u.Requests("/rootTellaroNet/System/TellaroNet_NachrichtAbrufen.asp?id1=Pizza%20%26%20Co"), 1);
    core::OperatorMessage.clear();
    core::OperatorMessageAvailable = false;
    core::ServerSoftwareVersion = {};
}

QTEST_MAIN(TestSoftwareUpdate)
#include "tst_softwareupdate.moc"
