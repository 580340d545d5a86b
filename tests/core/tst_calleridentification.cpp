#include "CoreFixture.h"

#include "app/core/frmMDI.h"
#include "app/core/modMDI.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCells.h"
#include "control/CTabulonCtrl.h"
#include "platform/callerid/Source.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"
#include "tests/support/LoopbackCallMonitor.h"
#include "tests/support/OrderEntryStandIn.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Fixed clock given to util::SetNow in init; the first test derives the expected time text and OLE
// day value of the logged call from it.
const QDateTime kNow(QDate(2026, 12, 12), QTime(20, 15, 7));

// One row of tbl_Verwaltung_AnruferListe as Calls reads it; the tests expect flag 0 for a missed
// call and 1 once a panel click has taken it.
struct Call {
    QString number;
    QString zeit;
    QString datum;
    // lng_Datum read as a double, the OLE day value that the first test compares after rounding to
    // eight decimals.
    double tag = 0;
    int flag = 0;
};

// A Dialogs whose message box stays open for a while, as an operator takes time to read it, while the
// test lets something happen; every message is counted.
class SlowDialogs final : public forms::Dialogs {
public:
    // Runs inside MsgBox before it returns, so a test can act while the message counts as open;
    // any qWait in it spins a nested event loop in which the program may receive more rings.
    std::function<void()> whileOpen;
    // One entry per MsgBox call in call order, so the test can count reports and see their titles.
    QStringList titles;

    forms::Answer MsgBox(const QString&, forms::Buttons, forms::Icon, const QString& title) override
    {
        titles << title;
        if (whileOpen) {
            whileOpen();
        }
        // Answers Ok whatever buttons were offered, so the program continues as if the operator
        // confirmed.
        return forms::Answer::Ok;
    }
    // The other dialogs give no value, as if the operator cancelled.
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<forms::PrinterChoice> ChoosePrinter(const forms::PrinterChoice&,
                                                      const QList<forms::PrinterChoice>&) override
    {
        return {};
    }
};

} // namespace

// Caller identification in the running program: the call monitor rings, the main window shows and logs
// the call, a click takes it into order entry.
class TestCallerIdentification : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aRingIsShownLoggedAndTakenIntoOrderEntry();
    void anUnknownCallerGetsTheQuickCapture();
    void aRingEndsInTheFilledOrderWindow_data();
    void aRingEndsInTheFilledOrderWindow();
    void aWithheldOrNonNumericCallerOnlyClearsThePanel_data();
    void aWithheldOrNonNumericCallerOnlyClearsThePanel();
    void callsInOneReadAndSplitOverTwoAreLoggedInOrder();
    void aFloodOfCallsIsLoggedWhileTheEventLoopTurns();
    void theClientReconnectsAndLogsTheNextRingOnce();
    void anUnreachableMonitorIsNoStartFailure();
    void withoutAMonitorTheModuleStaysOff_data();
    void withoutAMonitorTheModuleStaysOff();
    void aRefusingDatabaseIsReportedOnceWhileCallsWait();
    void aRingDuringAModalWindowIsHandled();
    void noCallIsLoggedAfterRelease_data();
    void noCallIsLoggedAfterRelease();

private:
    // Returns false as soon as the config cannot be written or the program does not start, so
    // callers wrap it in QVERIFY.
    bool StartProgram(const QVariantMap& config);
    bool StartProgram() { return StartProgram(MonitorConfig()); }
    // Switches the module on and points the client at the loopback monitor's port on 127.0.0.1.
    QVariantMap MonitorConfig() const
    {
        return {{QStringLiteral("Module/ISDNModulAktiv"), 1},
                {QStringLiteral("CallerId/Host"), QStringLiteral("127.0.0.1")},
                {QStringLiteral("CallerId/Port"), m_monitor->port()}};
    }
    frmMDI* Mdi() { return m_f->program->MainWindow(); }
    // The tool button in the main window that shows the last caller's number and is clicked to
    // take the call.
    QToolButton* Panel() { return Mdi()->findChild<QToolButton*>(QStringLiteral("ShowISDNNr")); }
    // Both lamps must be visible; with only one visible, LampsOn and LampsOff are both false, so a
    // half-updated state fails either check.
    bool LampsOn()
    {
        return Mdi()->findChild<QLabel*>(QStringLiteral("DisplayISDNAmpel1"))->isVisible() &&
               Mdi()->findChild<QLabel*>(QStringLiteral("DisplayISDNAmpel2"))->isVisible();
    }
    bool LampsOff()
    {
        return !Mdi()->findChild<QLabel*>(QStringLiteral("DisplayISDNAmpel1"))->isVisible() &&
               !Mdi()->findChild<QLabel*>(QStringLiteral("DisplayISDNAmpel2"))->isVisible();
    }
    QToolButton* ListPanel() { return Mdi()->ShowTelefonListeCommand(); }
    // First callerid::Source child of the main window, or null if the main window has none.
    callerid::Source* Source() { return Mdi()->findChild<callerid::Source*>(); }
    // Opens a separate connection to DBTellaro on every call, so it sees only rows the program has
    // committed; ORDER BY lng_ID returns them in the order they were inserted.
    QList<Call> Calls()
    {
        QList<Call> calls;
        db::Connection connection;
        connection.Open(m_f->folder.databasePath(QStringLiteral("DBTellaro")));
        QSqlQuery query = connection.Query(QStringLiteral(
            "SELECT txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, flag_Kunde FROM tbl_Verwaltung_AnruferListe "
            "ORDER BY lng_ID"));
        while (query.next()) {
            calls << Call{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toDouble(), query.value(4).toInt()};
        }
        return calls;
    }
    QStringList Numbers()
    {
        QStringList numbers;
        for (const Call& call : Calls()) {
            numbers << call.number;
        }
        return numbers;
    }
    // Polls for up to 5000 ms while the event loop turns, so the program keeps reading its socket
    // meanwhile; at least count rows is enough here, and exact contents are compared afterwards.
    bool WaitForCalls(int count)
    {
        return QTest::qWaitFor([&] { return Calls().size() >= count; }, 5000);
    }

    std::unique_ptr<coretest::Fixture> m_f;
    std::unique_ptr<testsupport::LoopbackCallMonitor> m_monitor;
    QPointer<testsupport::OrderEntryStandIn> m_auftrag; // an MDI child once shown: goes with the main window
    bool m_realOrderEntry = false;                      // the program's own order window, not its face
    // Given to coretest::UseTemporaryRuntimeDir in init.
    QTemporaryDir m_runtime;
};

// The clock is set before the fixture and the program exist, so every time they stamp comes from
// kNow; a failed QVERIFY here skips the test function.
void TestCallerIdentification::init()
{
    coretest::UseTemporaryRuntimeDir(m_runtime);
    util::SetNow(kNow);
    m_f = std::make_unique<coretest::Fixture>();
    QVERIFY2(m_f->folder.isValid(), qPrintable(m_f->folder.error()));
    m_monitor = std::make_unique<testsupport::LoopbackCallMonitor>();
    QVERIFY(m_monitor->isListening());
}

void TestCallerIdentification::cleanup()
{
    delete forms::Existing<frmAuftragswesenAuftragserfassung>();
    m_realOrderEntry = false;
    m_f.reset();
    delete m_auftrag.data();
    m_monitor.reset();
    util::SetNow(QDateTime());
}

bool TestCallerIdentification::StartProgram(const QVariantMap& config)
{
    // The config must be on disk before the program is built, as Start reads it.
    if (!m_f->folder.writeConfig(config)) {
        return false;
    }
    m_f->program = std::make_unique<core::Program>();
    if (!m_f->program->Start()) {
        return false;
    }
    // With the program's own order window nothing is registered, so the panel click opens the real
    // frmAuftragswesenAuftragserfassung.
    if (m_realOrderEntry) {
        return true;
    }
    // Order entry's face, in place of the window itself.
    m_auftrag = new testsupport::OrderEntryStandIn;
    core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                [this] { return m_auftrag.data(); });
    return true;
}

void TestCallerIdentification::aRingIsShownLoggedAndTakenIntoOrderEntry()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    QVERIFY(!Panel()->isVisible());
    QVERIFY(LampsOff());

    // A raw monitor line: semicolon-separated fields ending in a newline, with the caller as the
    // fourth field, the number the panel then shows.
    m_monitor->sendRaw("12.12.26 20:15:07;RING;0;0442011122;0449876543;SIP0;\n");
    QVERIFY(WaitForCalls(1));
    QCOMPARE(Panel()->text(), QStringLiteral("0442011122"));
    QVERIFY(Panel()->isVisible());
    QVERIFY(LampsOn());
    const QList<Call> logged = Calls();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0].number, QStringLiteral("0442011122"));
    QCOMPARE(logged[0].zeit, QStringLiteral("20:15:07"));
    QCOMPARE(logged[0].datum, QStringLiteral("12/12/2026"));
    // The program stores the day value rounded to eight decimals, so the expected value is rounded
    // in the same way before the exact compare.
    QCOMPARE(logged[0].tag, std::round(util::ToOleDate(kNow) * 1e8) / 1e8);
    QCOMPARE(logged[0].flag, 0); // missed until taken

    // Another caller, then the first one again: the panel shows the latest; the click marks every call of
    // the shown number and no other.
    m_monitor->ring(QStringLiteral("0443629900"));
    // The international form of the first number; the panel shows it as 0442011122, so this third
    // call counts as the same caller as the first.
    m_monitor->ring(QStringLiteral("+41 44 201 11 22"));
    QVERIFY(WaitForCalls(3));
    QCOMPARE(Panel()->text(), QStringLiteral("0442011122"));

    testsupport::ScriptedDialogsGuard dialogs;
    Panel()->click();
    QCOMPARE(m_auftrag->searched, QStringList{"0442011122/13"});
    QVERIFY(m_auftrag->isVisible());
    // A known customer does not get the quick capture box, and order entry can save at once.
    QVERIFY(
        !m_auftrag->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))->isVisibleTo(m_auftrag));
    QVERIFY(m_auftrag->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
    // Taking the call clears the panel text and hides both the panel and the lamps.
    QVERIFY(!Panel()->isVisible());
    QVERIFY(Panel()->text().isEmpty());
    QVERIFY(LampsOff());
    QList<int> flags;
    for (const Call& call : Calls()) {
        flags << call.flag;
    }
    // The first and third rows carry the shown number and are marked taken; the middle caller
    // stays missed.
    QCOMPARE(flags, (QList<int>{1, 0, 1}));

    // The caller list shows the call as received, the other one as missed.
    QStringList shown;
    // Zero-delay timer that fires inside the caller list's modal loop once trigger has opened it;
    // it reads columns 1 and 5 of each row, then rejects the dialog so trigger returns.
    QTimer::singleShot(0, this, [&] {
        auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("frmVerwaltungAnruferListe"));
        auto* grid = list->findChild<forms::ListGrid*>(QStringLiteral("TelefonListeGrid"));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            shown << grid->CellText(row, 1) + QLatin1Char(' ') + grid->CellText(row, 5);
        }
        list->reject();
    });
    Mdi()->findChild<QAction*>(QStringLiteral("mnAuftragswesenISDNListe"))->trigger();
    // Both rows of the clicked number read empfangen, the other caller's row reads verpasst, in
    // the same order as the table.
    QCOMPARE(shown, (QStringList{"0442011122 empfangen", "0443629900 verpasst", "0442011122 empfangen"}));
    // Neither taking the call nor opening the list may show a message box.
    QVERIFY(dialogs->Questions().isEmpty());
}

// A caller with no customer record gets the quick capture with the number filled in and focus on
// the name; saving stays off until the customer exists, yet the call is still marked taken.
void TestCallerIdentification::anUnknownCallerGetsTheQuickCapture()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    m_monitor->ring(QStringLiteral("0449990000"));
    QVERIFY(WaitForCalls(1));
    testsupport::ScriptedDialogsGuard dialogs;
    Panel()->click();
    QCOMPARE(m_auftrag->searched, QStringList{"0449990000/13"});
    QVERIFY(m_auftrag->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))->isVisible());
    QVERIFY(!m_auftrag->findChild<QWidget*>(QStringLiteral("txt_KundenAdresse"))->isVisible());
    QCOMPARE(m_auftrag->findChild<QLineEdit*>(QStringLiteral("txt_KundenTelefonnummer"))->text(),
             QStringLiteral("0449990000"));
    QWidget* name = m_auftrag->findChild<QWidget*>(QStringLiteral("txt_KundenName"));
    // Focus arrives through the event loop, so the check is retried instead of read once.
    QTRY_VERIFY(name->hasFocus() || QApplication::focusWidget() == name);
    QVERIFY(!m_auftrag->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
    QCOMPARE(Calls().at(0).flag, 1);
}

void TestCallerIdentification::aRingEndsInTheFilledOrderWindow_data()
{
    QTest::addColumn<QString>("caller"); // as the call monitor sends it
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<int>("lieferzeit");     // the standard delivery time, minutes
    QTest::addColumn<QString>("number");     // as the panel shows it and order entry searches it
    QTest::addColumn<QStringList>("header"); // date, order time, delivery time, delivery date; empty: unknown
    const QTime evening(20, 15, 7);
    // Expected header for the known customer at 20:15:07 with 45 minutes of delivery time: the
    // order time is cut to 20:15, and 20:15 plus 45 minutes gives 21:00.
    const QStringList meier{"12/Dez/2026", "20:15", "21:00", "12/12/2026"};
    QTest::newRow("demo customer") << "0442011122" << evening << 45 << "0442011122" << meier;
    QTest::newRow("demo customer in international form")
        << "+41 44 201 11 22" << evening << 45 << "0442011122" << meier;
    // The delivery date is the day of the order while the delivery time is under a day.
    QTest::newRow("delivery after midnight") << "0442011122" << QTime(23, 50) << 30 << "0442011122"
                                             << QStringList{"12/Dez/2026", "23:50", "00:20", "12/12/2026"};
    // An empty header marks the unknown caller and selects the quick capture branch of the test.
    QTest::newRow("unknown caller") << "0449990000" << evening << 45 << "0449990000" << QStringList();
}

// The whole road as the operator sees it: the call monitor rings, the panel is clicked, and the
// program's own order window shows the customer's new order, or the quick capture for a stranger.
void TestCallerIdentification::aRingEndsInTheFilledOrderWindow()
{
    QFETCH(QString, caller);
    QFETCH(QTime, clock);
    QFETCH(int, lieferzeit);
    QFETCH(QString, number);
    QFETCH(QStringList, header);
    // Each row runs at its own time of day on kNow's date, before the program starts.
    util::SetNow(QDateTime(kNow.date(), clock));
    // Sets the standard delivery time and a VAT text; the VAT text is expected back in cell (0, 5)
    // of the order grid.
    m_f->Sql(
        QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_StandardLieferzeit = ?, txt_VATNummer = ?"),
        {lieferzeit, QStringLiteral("CHE-123.456.789 MWST")});
    // An existing master row with lng_TrxNr 4711; the new order's number is then expected as 4712
    // in cell (0, 1).
    m_f->Sql(QStringLiteral("INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr) VALUES (4711)"));
    // Id of the fixture's customer Meier, expected in the grid and in lngKundenID for known
    // callers.
    const int meier =
        m_f->Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Name = 'Meier'"))
            .toInt();
    m_realOrderEntry = true;
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    testsupport::ScriptedDialogsGuard dialogs;

    m_monitor->ring(caller);
    QVERIFY(WaitForCalls(1));
    QCOMPARE(Panel()->text(), number);
    // A real mouse event on the panel, so the click goes through the same path as the operator's.
    QTest::mouseClick(Panel(), Qt::LeftButton);

    // The order window that the click opened, found as the open instance of its class.
    auto* auftrag = forms::Existing<frmAuftragswesenAuftragserfassung>();
    QVERIFY(auftrag);
    QVERIFY(auftrag->isVisible());
    QVERIFY(!Panel()->isVisible());
    QVERIFY(LampsOff());
    QCOMPARE(auftrag->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))->text(), number);
    const tabulon::CCells& cells = auftrag->BestellungDetailsGrid()->CellSet();
    const auto cell = [&](int row, int column) { return cells.Item(row, column).Value().toString(); };
    QCOMPARE(cell(0, 1), QStringLiteral("4712"));
    QCOMPARE(cell(0, 5), QStringLiteral("CHE-123.456.789 MWST"));
    auto* adresse = auftrag->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"));
    QWidget* schnellerfassung = auftrag->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"));
    auto* save = auftrag->findChild<QPushButton*>(QStringLiteral("cmdSave"));
    if (header.isEmpty()) {
        QVERIFY(schnellerfassung->isVisible());
        QVERIFY(!adresse->isVisible());
        QCOMPARE(auftrag->findChild<QLineEdit*>(QStringLiteral("txt_KundenTelefonnummer"))->text(), number);
        QCOMPARE(auftrag->focusWidget(), auftrag->findChild<QWidget*>(QStringLiteral("txt_KundenName")));
        QVERIFY(cell(1, 1).isEmpty());
        QVERIFY(!save->isEnabled());
        // Order entry's search has looked in the phone book and said so.
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Questions().at(0).text,
                 QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
        // The captured caller is a customer more in the main window's status bar.
        const int kunden = m_f->Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_Kunden")).toInt();
        QCOMPARE(Mdi()->MDIKundenTotal()->text(), QString::number(kunden));
        auftrag->findChild<QLineEdit*>(QStringLiteral("txt_KundenName"))->setText(QStringLiteral("Neukunde"));
        auftrag->findChild<QPushButton*>(QStringLiteral("cmd_ClientSave"))->click();
        QCOMPARE(Mdi()->MDIKundenTotal()->text(), QString::number(kunden + 1));
    } else {
        QVERIFY(!schnellerfassung->isVisible());
        QVERIFY(adresse->isVisible());
        QVERIFY2(adresse->toPlainText().contains(QStringLiteral("Meier")) &&
                     adresse->toPlainText().contains(QStringLiteral("Seestrasse 12")),
                 qPrintable(adresse->toPlainText()));
        QCOMPARE(cell(1, 1).toInt(), meier);
        QCOMPARE(auftrag->lngKundenID, meier);
        // Date and order time from column 3 of rows 0 and 1, delivery time and date from columns 3
        // and 5 of row 2, compared in that order with the row's header.
        QCOMPARE((QStringList{cell(0, 3), cell(1, 3), cell(2, 3), cell(2, 5)}), header);
        QVERIFY(save->isEnabled());
        QVERIFY(dialogs->Questions().isEmpty());
    }
    // In both branches the click marks the single logged call as taken.
    QCOMPARE(Calls().at(0).flag, 1);
}

void TestCallerIdentification::aWithheldOrNonNumericCallerOnlyClearsThePanel_data()
{
    QTest::addColumn<QString>("caller");
    // True sends the caller through BasicCAPI32_IncomingCall instead of the monitor line, so the
    // text passes without line parsing.
    QTest::addColumn<bool>("simulated"); // order entry's call simulation passes any text
    // The number column as logged: empty for a withheld or 20-digit caller, otherwise the text as
    // received, quotes included.
    QTest::addColumn<QString>("logged");
    QTest::newRow("withheld") << QString() << false << QString();
    QTest::newRow("injection in a monitor line")
        << QStringLiteral("0' OR '1'='1' --") << false << QStringLiteral("0' OR '1'='1' --");
    QTest::newRow("injection simulated")
        << QStringLiteral("0'; DELETE FROM tbl_Verwaltung_Kunden; --") << true
        << QStringLiteral("0'; DELETE FROM tbl_Verwaltung_Kunden; --");
    // No telephone network gives a number of 20 digits: the caller is unknown.
    QTest::newRow("20 digits") << QStringLiteral("12345678901234567890") << false << QString();
}

void TestCallerIdentification::aWithheldOrNonNumericCallerOnlyClearsThePanel()
{
    QFETCH(QString, caller);
    QFETCH(bool, simulated);
    QFETCH(QString, logged);
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    // Customer count before the call; the rows whose text holds SQL must leave it unchanged.
    const int kunden = m_f->Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_Kunden")).toInt();
    if (simulated) {
        Mdi()->BasicCAPI32_IncomingCall(QStringLiteral("GerufeneNr"), caller, QStringLiteral("AnrufFormat"));
    } else {
        m_monitor->ring(caller);
    }
    QVERIFY(WaitForCalls(1));
    QCOMPARE(Numbers(), QStringList{logged});
    QVERIFY(Panel()->isVisible());
    QVERIFY(LampsOn());
    // Also without a number the panel is a target the operator can click.
    QVERIFY(Panel()->width() >= Panel()->fontMetrics().horizontalAdvance(QStringLiteral("0442011122")));

    testsupport::ScriptedDialogsGuard dialogs;
    Panel()->click();
    QVERIFY(!Panel()->isVisible());
    QVERIFY(LampsOff());
    // A call without a usable number starts no search, leaves order entry hidden and keeps the
    // call marked missed.
    QVERIFY(m_auftrag->searched.isEmpty());
    QVERIFY(!m_auftrag->isVisible());
    QCOMPARE(Calls().at(0).flag, 0);
    QCOMPARE(m_f->Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_Kunden")).toInt(), kunden);
    QVERIFY(dialogs->Questions().isEmpty());
}

void TestCallerIdentification::callsInOneReadAndSplitOverTwoAreLoggedInOrder()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    using testsupport::LoopbackCallMonitor;
    // Two complete lines in a single write: the reader must split one read into two calls.
    m_monitor->sendRaw(LoopbackCallMonitor::RingLine(QStringLiteral("0441111111")) +
                       LoopbackCallMonitor::RingLine(QStringLiteral("0442222222")));
    const QByteArray third = LoopbackCallMonitor::RingLine(QStringLiteral("0443333333"));
    // The third line is split after 30 bytes with a pause between the two writes, so the reader
    // sees a partial line that it must keep until the rest arrives.
    m_monitor->sendRaw(third.left(30));
    QTest::qWait(50);
    m_monitor->sendRaw(third.mid(30));
    QVERIFY(WaitForCalls(3));
    // Extra time for any duplicate or late row to appear before the exact list is compared.
    QTest::qWait(50);
    QCOMPARE(Numbers(), (QStringList{"0441111111", "0442222222", "0443333333"}));
    QCOMPARE(Panel()->text(), QStringLiteral("0443333333"));
}

void TestCallerIdentification::aFloodOfCallsIsLoggedWhileTheEventLoopTurns()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    constexpr int kCalls = 20000;
    QByteArray flood;
    for (int i = 0; i < kCalls; ++i) {
        // Consecutive numbers with a leading zero and equal length, so string order matches the
        // order they were sent in.
        flood += testsupport::LoopbackCallMonitor::RingLine(QStringLiteral("0%1").arg(441000000 + i));
    }
    // A timer of the window that fires on every turn of the event loop: between two of its ticks only a
    // bounded number of calls may be read and logged, however fast they come.
    int logged = 0;
    int mostBetweenTicks = 0;
    QTimer tick;
    tick.setInterval(0);
    // The count of logged rows minus the count at the last tick gives the calls logged between two
    // turns of the event loop; the largest such step is kept.
    connect(&tick, &QTimer::timeout, this, [&] {
        const int now =
            core::MainConnection.Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_AnruferListe"))
                .toInt();
        mostBetweenTicks = std::max(mostBetweenTicks, now - logged);
        logged = now;
    });
    tick.start();
    m_monitor->sendRaw(flood);
    // Up to 60 seconds for all 20000 calls to be logged while the timer keeps ticking.
    QVERIFY(QTest::qWaitFor([&] { return logged == kCalls; }, 60000));
    tick.stop();
    // A step above 1000 means the program read and logged too many calls without returning to the
    // event loop.
    QVERIFY2(mostBetweenTicks <= 1000, qPrintable(QString::number(mostBetweenTicks)));

    const QStringList numbers = Numbers();
    QCOMPARE(numbers.size(), kCalls);
    QCOMPARE(numbers.first(), QStringLiteral("0441000000"));
    QCOMPARE(numbers.last(), QStringLiteral("0%1").arg(441000000 + kCalls - 1));
    // greater_equal finds any neighbour pair that is not strictly rising, so finding none proves
    // order without repeats.
    QVERIFY(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) == numbers.end());
    QCOMPARE(Panel()->text(), numbers.last());
}

void TestCallerIdentification::theClientReconnectsAndLogsTheNextRingOnce()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    QVERIFY(ListPanel()->toolTip().contains(QStringLiteral("verbunden")));
    // Closing the monitor must move the source to Waiting and change the list panel's tooltip to
    // nicht erreichbar.
    m_monitor->close();
    QVERIFY(QTest::qWaitFor([&] { return Source()->state() == callerid::Source::State::Waiting; }, 5000));
    QVERIFY(ListPanel()->toolTip().contains(QStringLiteral("nicht erreichbar")));
    QVERIFY(m_monitor->reopen());
    // A longer wait, as the client has to retry its connection on its own.
    QVERIFY(m_monitor->waitForClients(1, 10000));
    QVERIFY(QTest::qWaitFor([&] { return Source()->state() == callerid::Source::State::Connected; }, 5000));
    QVERIFY(ListPanel()->toolTip().contains(QStringLiteral("verbunden")));
    m_monitor->ring(QStringLiteral("0442011122"));
    QVERIFY(WaitForCalls(1));
    // Time for a second connection or a doubled row to show up before the counts below are
    // checked.
    QTest::qWait(200);
    QCOMPARE(Numbers(), QStringList{"0442011122"});
    QCOMPARE(m_monitor->clientCount(), 1);
}

void TestCallerIdentification::anUnreachableMonitorIsNoStartFailure()
{
    // The monitor is closed before the start, so the client cannot connect from the outset.
    m_monitor->close();
    testsupport::ScriptedDialogsGuard dialogs;
    QVERIFY(StartProgram());
    QVERIFY(ListPanel()->isVisible());
    QVERIFY(Mdi()->findChild<QAction*>(QStringLiteral("mnAuftragswesenISDNListe"))->isEnabled());
    QVERIFY(QTest::qWaitFor(
        [&] { return ListPanel()->toolTip().contains(QStringLiteral("nicht erreichbar")); }, 5000));
    // The tooltip names the host and port that were tried.
    QVERIFY(ListPanel()->toolTip().contains(QStringLiteral("127.0.0.1:%1").arg(m_monitor->port())));
    QVERIFY(dialogs->Questions().isEmpty());
    // The program has not ended because of the missing monitor.
    QCOMPARE(m_f->endCalls, 0);
}

void TestCallerIdentification::withoutAMonitorTheModuleStaysOff_data()
{
    QTest::addColumn<QVariantMap>("config");
    // Module off while a host is set; the second row has the module on but no host. The test adds
    // the monitor's port to both, so only the named setting differs.
    QTest::newRow("switched off") << QVariantMap{{"Module/ISDNModulAktiv", 0},
                                                 {"CallerId/Host", "127.0.0.1"}};
    QTest::newRow("no host") << QVariantMap{{"Module/ISDNModulAktiv", 1}, {"CallerId/Port", 9}};
}

void TestCallerIdentification::withoutAMonitorTheModuleStaysOff()
{
    QFETCH(QVariantMap, config);
    config.insert(QStringLiteral("CallerId/Port"), m_monitor->port());
    testsupport::ScriptedDialogsGuard dialogs;
    QVERIFY(StartProgram(config));
    QVERIFY(!ListPanel()->isVisible());
    QVERIFY(!Mdi()->findChild<QAction*>(QStringLiteral("mnAuftragswesenISDNListe"))->isEnabled());
    // No connection arrives within 300 ms, so the client does not try the monitor at all.
    QVERIFY(!m_monitor->waitForClients(1, 300));
    QVERIFY(dialogs->Questions().isEmpty());

    // Order entry's call simulation still reaches the panel and the list.
    Mdi()->BasicCAPI32_IncomingCall(QStringLiteral("GerufeneNr"), QStringLiteral("0442011122"),
                                    QStringLiteral("AnrufFormat"));
    QCOMPARE(Panel()->text(), QStringLiteral("0442011122"));
    QVERIFY(LampsOn());
    QCOMPARE(Numbers(), QStringList{"0442011122"});
}

void TestCallerIdentification::aRefusingDatabaseIsReportedOnceWhileCallsWait()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    auto* slow = new SlowDialogs;
    // Replaces the active dialogs with SlowDialogs and keeps the previous ones, restored at the
    // end of the test.
    std::unique_ptr<forms::Dialogs> previous = forms::Dialogs::install(std::unique_ptr<forms::Dialogs>(slow));
    // The business database turns read-only.
    const QString path = core::MainConnection.FilePath();
    // Reopened read-only, so every attempt to log a call fails.
    core::MainConnection.Close();
    core::MainConnection.Open(path, db::OpenMode::ReadOnly);

    // While the message of the first call is open, two more ring: they wait their turn.
    QStringList panelWhileOpen;
    // Two more rings while the first failure's message is open, then 300 ms of event loop before
    // the panel is read.
    slow->whileOpen = [&] {
        m_monitor->ring(QStringLiteral("0442222222"));
        m_monitor->ring(QStringLiteral("0443333333"));
        QTest::qWait(300);
        panelWhileOpen << Panel()->text();
    };
    m_monitor->ring(QStringLiteral("0441111111"));
    QVERIFY(QTest::qWaitFor([&] { return Panel()->text() == QLatin1String("0443333333"); }, 5000));
    // While the message was open, the panel still showed the first caller; the later rings were
    // handled only after the box closed, ending with the last number.
    QCOMPARE(panelWhileOpen, QStringList{"0441111111"});
    // Three failed writes produce only one message, titled Anrufer Liste.
    QCOMPARE(slow->titles, QStringList{"Anrufer Liste"});
    QVERIFY(Calls().isEmpty());

    // Writable again: the next call is logged, and nothing is reported.
    core::MainConnection.Close();
    // Reopened for writing; the next ring must be logged without a new message.
    core::MainConnection.Open(path, db::OpenMode::ReadWrite, true);
    m_monitor->ring(QStringLiteral("0444444444"));
    QVERIFY(WaitForCalls(1));
    QCOMPARE(Numbers(), QStringList{"0444444444"});
    QCOMPARE(slow->titles.size(), 1);
    forms::Dialogs::install(std::move(previous));
}

void TestCallerIdentification::aRingDuringAModalWindowIsHandled()
{
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    QDialog modal(Mdi());
    QStringList whileOpen;
    // Fires inside the modal dialog's own event loop, so the ring is handled while exec has not
    // returned; the result of the wait is not checked here because the compare after exec shows
    // it.
    QTimer::singleShot(0, &modal, [&] {
        m_monitor->ring(QStringLiteral("0442011122"));
        (void)QTest::qWaitFor([&] { return Calls().size() == 1; }, 5000);
        whileOpen = Numbers();
        whileOpen << Panel()->text();
        modal.reject();
    });
    modal.exec();
    // Both the logged number and the panel text were already updated while the modal dialog was
    // open.
    QCOMPARE(whileOpen, (QStringList{"0442011122", "0442011122"}));
}

void TestCallerIdentification::noCallIsLoggedAfterRelease_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("databases closed") << false;
    QTest::newRow("main window closed") << true;
}

void TestCallerIdentification::noCallIsLoggedAfterRelease()
{
    QFETCH(bool, closeWindow);
    QVERIFY(StartProgram());
    QVERIFY(m_monitor->waitForClients(1));
    // Closing the main window ends the program once; the other row only closes the databases.
    if (closeWindow) {
        Mdi()->close();
        QCOMPARE(m_f->endCalls, 1);
    } else {
        core::CloseDatabases();
    }
    // Right after either release, the source reports Released.
    QCOMPARE(Source()->state(), callerid::Source::State::Released);
    QVERIFY(QTest::qWaitFor([&] { return m_monitor->clientCount() == 0; }, 5000));
    testsupport::ScriptedDialogsGuard dialogs;
    // Both a monitor ring and a simulated call after release must log nothing, show no panel and
    // no message.
    m_monitor->ring(QStringLiteral("0442011122"));
    Mdi()->BasicCAPI32_IncomingCall(QString(), QStringLiteral("0443333333"), QString());
    QTest::qWait(200);
    QVERIFY(Calls().isEmpty());
    QVERIFY(!Panel()->isVisible());
    QVERIFY(dialogs->Questions().isEmpty());
    // The client has not reconnected after release.
    QCOMPARE(m_monitor->clientCount(), 0);
}

QTEST_MAIN(TestCallerIdentification)
#include "tst_calleridentification.moc"
