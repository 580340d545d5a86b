/*
 * Widget tests for the window that sends a message to the service operator, the step-by-step help
 * window and the about window. Each test builds a `Service` fixture, which points the configured
 * service server at a loopback HTTP server, opens the databases, loads the system settings and
 * registers the working windows. The test then creates a window, drives child widgets found by
 * object name, and checks the requests the server received and the dialogs recorded by the
 * fixture's scripted dialog stub. A dialog answer is queued before the action that shows the
 * dialog. Each window is owned by a `QScopedPointer`, so it is deleted when its test ends.
 */
#include "CoreFixture.h"

#include "app/core/ServiceServer.h"
#include "app/core/SoftwareVersion.h"
#include "app/core/frmHelpStepByStep.h"
#include "app/core/frmMDI.h"
#include "app/core/frmSystemAbout.h"
#include "app/core/frmSystemMessagesService.h"
#include "app/core/mod_SystemMessages.h"
#include "platform/settings/UserStore.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

using testsupport::LoopbackHttpServer;

namespace {

// The program's databases open and a service server on loopback.
struct Service : coretest::Fixture {
    // The conditions short-circuit: once one step fails the rest are skipped and `ok` stays false,
    // and the tests report `folder.error()` in that case. The host entry uses the port the
    // loopback server actually got, so the program's requests reach it.
    Service()
    {
        ok = folder.isValid() && server.isListening() &&
             folder.writeConfig(
                 {{QStringLiteral("Service/ServiceServerHost"),
                   QStringLiteral("127.0.0.1:%1").arg(server.port())},
                  {QStringLiteral("Service/ServiceAccountName"), QStringLiteral("Bäckerei Müller")},
                  {QStringLiteral("WebShop/TimeoutSeconds"), 2}}) &&
             core::OpenDatabases();
        // The reload follows the configuration writes, so the program sees the host, account name
        // and timeout written above.
        settings::Config::Reload();
        // Loading settings and registering windows need the open databases, so they run only when
        // every step above succeeded.
        if (ok) {
            core::LoadSystemEinstellungen();
            core::RegisterWorkingWindows();
        }
    }
    // The operator message globals are cleared, so a message set by one test does not reach a
    // window created in a later one.
    ~Service()
    {
        core::OperatorMessage.clear();
        core::OperatorMessageAvailable = false;
    }

    LoopbackHttpServer server;
    bool ok = false;
};

// The prefix is cut off by its length only, without checking its content, so callers check
// `startsWith` where it matters. The rest is then percent-decoded, so "a%20b" becomes "a b".
QString Decoded(const QByteArray& target, const QByteArray& prefix)
{
    return QUrl::fromPercentEncoding(target.mid(prefix.size()));
}

} // namespace

class TestSystemFenster : public QObject {
    Q_OBJECT
private slots:
    // `initTestCase` runs once before all tests. The directory is a member so that it lives until
    // every test has finished.
    void initTestCase() { coretest::UseTemporaryRuntimeDir(m_runtime); }
    void messageArrivesExactly();
    void wrongCodeSendsNothing_data();
    void wrongCodeSendsNothing();
    void serverErrorKeepsTheText();
    void readConfirmationSendsTheAccount();
    void helpButtonsFollowRights_data();
    void helpButtonsFollowRights();
    void helpSwitchIsStored();
    void aboutShowsVersionAndSystemInfo();

private:
    QTemporaryDir m_runtime;
};

void TestSystemFenster::messageArrivesExactly()
{
    Service s;
    QVERIFY2(s.ok, qPrintable(s.folder.error()));
    // An empty reply with the default status counts as success here, which leads to the
    // confirmation text checked below.
    s.server.setPage("/rootTellaroNet/System/TellaroNet_NachrichtSenden.asp", "");
    auto* window = new frmSystemMessagesService();
    QScopedPointer<QWidget> owner(window);
    // The text mixes `&`, `#`, a newline, `?`, `=`, `+`, `%` and a non-ASCII letter. It must
    // arrive percent-encoded in the query for the decoded value to match it exactly.
    const QString text = QStringLiteral("Pizza & Pasta #1 ä\nzweite Zeile?=+%");
    window->findChild<QPlainTextEdit*>(QStringLiteral("txt_SendSystemMessage"))->setPlainText(text);
    const QString code = window->findChild<QLabel*>(QStringLiteral("lbl_Random"))->text();
    // The code shown in the window is expected to lie between 0 and 999.
    QVERIFY(code.toInt() >= 0 && code.toInt() < 1000);
    window->findChild<QLineEdit*>(QStringLiteral("txt_Code"))->setText(code);
    s.dialogs->QueueAnswer(forms::Answer::Ok);
    window->cmdSend_Click();

    QCOMPARE(s.server.received().size(), 1);
    const QByteArray prefix = "/rootTellaroNet/System/TellaroNet_NachrichtSenden.asp?Nachricht=";
    QVERIFY(s.server.received().first().target.startsWith(prefix));
    QCOMPARE(Decoded(s.server.received().first().target, prefix), text);
    QCOMPARE(s.dialogs->Last().text, QStringLiteral("Die Nachricht wurde an den System Verwalter gesendet."));
    // `AsScripted` checks the recorded dialogs against the queued answers, and `Problems` supplies
    // the reason when they do not match.
    QVERIFY2(s.dialogs->AsScripted(), qPrintable(s.dialogs->Problems()));
}

void TestSystemFenster::wrongCodeSendsNothing_data()
{
    QTest::addColumn<QString>("typed"); // %1 stands for the code shown
    // The rows show that the typed code is compared as text. "042" for a shown "42" is rejected
    // although it is numerically equal, a trailing blank is not trimmed, and an empty entry is
    // refused.
    QTest::newRow("leading zero") << QStringLiteral("0%1");
    QTest::newRow("blank after") << QStringLiteral("%1 ");
    QTest::newRow("empty") << QString();
}

void TestSystemFenster::wrongCodeSendsNothing()
{
    QFETCH(QString, typed);
    Service s;
    QVERIFY(s.ok);
    auto* window = new frmSystemMessagesService();
    QScopedPointer<QWidget> owner(window);
    const QString code = window->findChild<QLabel*>(QStringLiteral("lbl_Random"))->text();
    window->findChild<QLineEdit*>(QStringLiteral("txt_Code"))
        ->setText(typed.contains(QLatin1String("%1")) ? typed.arg(code) : typed);
    s.dialogs->QueueAnswer(forms::Answer::Ok);
    window->cmdSend_Click();
    QCOMPARE(s.dialogs->Last().title, QStringLiteral("Fehlerhafter Code"));
    QCOMPARE(s.dialogs->Last().text, QStringLiteral("Bitte geben Sie den korrekten Code ein."));
    QCOMPARE(s.server.received().size(), 0);
}

void TestSystemFenster::serverErrorKeepsTheText()
{
    Service s;
    QVERIFY(s.ok);
    // The server answers with status 500, so the window reports the failure and the typed text
    // must stay in the field rather than being cleared.
    s.server.setPage("/rootTellaroNet/System/TellaroNet_NachrichtSenden.asp", "Fehler", 500);
    auto* window = new frmSystemMessagesService();
    QScopedPointer<QWidget> owner(window);
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txt_SendSystemMessage"));
    text->setPlainText(QStringLiteral("Bitte zurückrufen"));
    window->findChild<QLineEdit*>(QStringLiteral("txt_Code"))
        ->setText(window->findChild<QLabel*>(QStringLiteral("lbl_Random"))->text());
    s.dialogs->QueueAnswer(forms::Answer::Ok);
    window->cmdSend_Click();
    QCOMPARE(s.dialogs->Last().text, QStringLiteral("Die Nachricht konnte nicht gesendet werden."));
    QCOMPARE(text->toPlainText(), QStringLiteral("Bitte zurückrufen"));
    QVERIFY2(s.dialogs->AsScripted(), qPrintable(s.dialogs->Problems()));
}

void TestSystemFenster::readConfirmationSendsTheAccount()
{
    Service s;
    QVERIFY(s.ok);
    s.server.setPage("/rootTellaroNet/System/TellaroNet_NachrichtGelesen.asp", "OK");
    {
        auto* window = new frmSystemMessagesService();
        QScopedPointer<QWidget> owner(window);
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdReadMessage"))->isHidden());
        QVERIFY(
            window->findChild<QPlainTextEdit*>(QStringLiteral("txt_SystemMessage"))->toPlainText().isEmpty());
    }
    core::OperatorMessage = QStringLiteral("Neue Preise ab 1. Januar");
    core::OperatorMessageAvailable = true;
    // The window takes the message from the globals when it is built, so it is created only after
    // they are set.
    auto* window = new frmSystemMessagesService();
    QScopedPointer<QWidget> owner(window);
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("cmdReadMessage"))->isHidden());
    QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("txt_SystemMessage"))->toPlainText(),
             core::OperatorMessage);
    window->cmdReadMessage_Click();
    QCOMPARE(s.server.received().size(), 1);
    // The read confirmation sends the configured account name as `id1`, and it asks no question
    // dialog.
    const QByteArray prefix = "/rootTellaroNet/System/TellaroNet_NachrichtGelesen.asp?id1=";
    QCOMPARE(Decoded(s.server.received().first().target, prefix), QStringLiteral("Bäckerei Müller"));
    QCOMPARE(s.dialogs->Questions().size(), 0);
}

void TestSystemFenster::helpButtonsFollowRights_data()
{
    QTest::addColumn<bool>("loginRequired");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("einstellungen");
    // A user gets full rights when no login is required or when they are an administrator. The
    // settings button is also enabled by the settings right alone. For example, "settings right
    // only" leaves user management disabled and system settings enabled.
    QTest::newRow("no login required") << false << false << false;
    QTest::newRow("administrator") << true << true << false;
    QTest::newRow("settings right only") << true << false << true;
    QTest::newRow("neither") << true << false << false;
}

void TestSystemFenster::helpButtonsFollowRights()
{
    QFETCH(bool, loginRequired);
    QFETCH(bool, administrator);
    QFETCH(bool, einstellungen);
    Service s;
    QVERIFY(s.ok);
    core::SystemEinstellungen.lng_AnmeldungBenutzer = loginRequired ? 1 : 0;
    core::BenutzerRechte = {};
    // Rights hold -1 when granted and 0 when not.
    core::BenutzerRechte.Administrator = administrator ? -1 : 0;
    core::BenutzerRechte.Einstellungen = einstellungen ? -1 : 0;
    auto* help = new frmHelpStepByStep();
    QScopedPointer<QWidget> owner(help);
    QCOMPARE(help->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->count(), 9);
    const bool full = !loginRequired || administrator;
    QCOMPARE(help->findChild<QPushButton*>(QStringLiteral("cmdBenutzerVerwaltung"))->isEnabled(), full);
    QCOMPARE(help->findChild<QPushButton*>(QStringLiteral("cmdSystemEinstellungen"))->isEnabled(),
             full || einstellungen);
    QVERIFY(help->findChild<QPushButton*>(QStringLiteral("cmdKunden"))->isEnabled());
    // A window that is not part of the program keeps its button disabled.
    QCOMPARE(help->findChild<QPushButton*>(QStringLiteral("cmdAuftragserfassung"))->isEnabled(),
             core::IsWorkingWindowRegistered(QStringLiteral("frmAuftragswesenAuftragserfassung")));
    // The rights are reset so that later tests do not inherit them.
    core::BenutzerRechte = {};
}

void TestSystemFenster::helpSwitchIsStored()
{
    Service s;
    QVERIFY(s.ok);
    auto* help = new frmHelpStepByStep();
    QScopedPointer<QWidget> owner(help);
    auto* box = help->findChild<QCheckBox*>(QStringLiteral("opt_StepByStep"));
    // Each click stores the new state as "0" or "1" in the user settings. A new window reads it
    // back, so the second window starts unchecked.
    QVERIFY(box->isChecked()); // no value stored yet
    box->click();
    QCOMPARE(settings::GetSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"),
                                  QStringLiteral("ID")),
             QStringLiteral("0"));
    owner.reset(new frmHelpStepByStep());
    QVERIFY(!owner->findChild<QCheckBox*>(QStringLiteral("opt_StepByStep"))->isChecked());
    owner->findChild<QCheckBox*>(QStringLiteral("opt_StepByStep"))->click();
    QCOMPARE(settings::GetSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"),
                                  QStringLiteral("ID")),
             QStringLiteral("1"));
}

void TestSystemFenster::aboutShowsVersionAndSystemInfo()
{
    Service s;
    QVERIFY(s.ok);
    auto* about = new frmSystemAbout();
    QScopedPointer<QWidget> owner(about);
    QCOMPARE(about->findChild<QLineEdit*>(QStringLiteral("txt_VersionNumber"))->text(),
             core::SoftwareVersion());
    QCOMPARE(about->windowTitle(), QStringLiteral("About Tellaro"));
    s.dialogs->QueueAnswer(forms::Answer::Ok);
    // The queued Ok answers the info dialog, whose text must contain Qt's runtime version from
    // `qVersion()` and the program version.
    about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    QCOMPARE(s.dialogs->Last().title, QStringLiteral("System Info"));
    QVERIFY(s.dialogs->Last().text.contains(QString::fromLatin1(qVersion())));
    QVERIFY(s.dialogs->Last().text.contains(core::SoftwareVersion()));
}

// `QTEST_MAIN` creates a full application object, which these widget tests need, unlike the
// guiless main of the settings tests.
QTEST_MAIN(TestSystemFenster)
#include "tst_systemfenster.moc"
