// The print system not answering (a cupsd stopped with SIGSTOP), stopping in the middle of a job, or a
// receipt printer that is not installed, on every print path: the program waits no longer than its
// time-out while the windows keep answering, the user is told what happened, a booked order stays
// booked, and nothing comes out of another printer.

#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportJob.h"
#include "platform/util/Clock.h"

#include "OrderEntryDriver.h"
#include "OrdersTest.h"
#include "support/FakePrinters.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(testsupport::FakePrinters::Silent)

namespace {

using Silent = testsupport::FakePrinters::Silent;

constexpr int kTimeoutMs = 300;

const report::PrinterInfo kBuero{QStringLiteral("Büro Drucker"), "Office", "ipp://buero"};
const report::PrinterInfo kKasse{"Kasse", "EPSON TM-T88V", "usb://kasse"};
const report::PrinterInfo kKueche{QStringLiteral("Küche"), "Star TSP100", "lpd://kueche"};

QList<report::PreviewWindow*> OpenPreviews()
{
    QList<report::PreviewWindow*> previews;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<report::PreviewWindow*>(widget); preview && preview->isVisible())
            previews << preview;
    }
    return previews;
}

} // namespace

class tst_Drucksystem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyPrintPathGuardsTheQuestion_data();
    void everyPrintPathGuardsTheQuestion();
    void aSilentPrintSystemIsWaitedForOnce_data();
    void aSilentPrintSystemIsWaitedForOnce();

private:
    void OpenOrderWithALine();
    void Click(const char* button);

    std::unique_ptr<ordertest::Program> m_program;
    std::unique_ptr<testsupport::ScriptedDialogsGuard> m_dialogs;
    std::unique_ptr<frmMDI> m_mdi;
    frmAuftragswesenAuftragserfassung* m_form = nullptr;
    testsupport::FakePrinters* m_printers = nullptr;
    int m_timeout = 0;
};

void tst_Drucksystem::init()
{
    m_program = std::make_unique<ordertest::Program>();
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    m_dialogs = std::make_unique<testsupport::ScriptedDialogsGuard>();
    util::SetNow(QDateTime(QDate(2026, 12, 7), QTime(18, 30)));
    core::ClearWorkingWindows();
    core::RegisterWorkingWindows();
    m_mdi = std::make_unique<frmMDI>();
    m_mdi->show();
    m_printers = new testsupport::FakePrinters({kBuero, kKasse, kKueche});
    report::Printers::install(std::unique_ptr<report::Printers>(m_printers));
    report::Output::install(nullptr); // the real output: previews and jobs handed to the print system
    m_timeout = report::SetPrintSystemTimeout(kTimeoutMs);
    core::SystemEinstellungen.txt_Printer1_Name = kKasse.name;
    core::SystemEinstellungen.lng_Printer1_Status = 1;
    core::SystemEinstellungen.lng_Printer1_Copies = 1;
    core::SystemEinstellungen.lng_Printer2_Status = 0;
}

void tst_Drucksystem::cleanup()
{
    qDeleteAll(OpenPreviews());
    delete forms::Existing<frmAuftragswesenAuftragserfassung>();
    m_form = nullptr;
    m_mdi.reset();
    core::ClearWorkingWindows();
    report::SetPrintSystemTimeout(m_timeout);
    report::Printers::install(nullptr);
    util::SetNow({});
    m_dialogs.reset();
    m_program.reset();
}

void tst_Drucksystem::Click(const char* button)
{
    ordertest::Click(m_form, button);
}

// The order window with the demo customer and one pizza.
void tst_Drucksystem::OpenOrderWithALine()
{
    m_mdi->findChild<QAction*>(QStringLiteral("mnAuftragswesenBestellungen"))->trigger();
    m_form = forms::Existing<frmAuftragswesenAuftragserfassung>();
    QVERIFY(m_form);
    QApplication::setActiveWindow(m_form->window());
    ordertest::Search(m_form, QStringLiteral("0791234567"));
    ordertest::PickFrom(m_form, "ProdukteGrid", QStringLiteral("P1"));
}

void tst_Drucksystem::everyPrintPathGuardsTheQuestion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Silent>("silent");
    QTest::addColumn<QString>("printer1"); // the configured receipt printer
    QTest::addColumn<QStringList>("jobs"); // the printers that got a job
    QTest::addColumn<QString>("told");     // in the failure message; empty: none
    QTest::addColumn<int>("previews");     // open afterwards
    QTest::addColumn<QString>("warned");   // the warning of a job handed over; empty: none
    const QString silent = QStringLiteral("Das Drucksystem antwortet nicht.");
    const QString bar = QStringLiteral("Der Drucker \"Bar\" ist nicht verfügbar.");
    const QStringList none;

    QTest::newRow("receipt after booking")
        << "booking" << Silent::Never << "Kasse" << QStringList{"Kasse"} << QString() << 0 << QString();
    QTest::newRow("receipt after booking, print system silent")
        << "booking" << Silent::Always << "Kasse" << none << silent << 0 << QString();
    QTest::newRow("receipt after booking, print system stops mid-job")
        << "booking" << Silent::OnSubmit << "Kasse" << none << silent << 0 << QString();
    QTest::newRow("receipt after booking, printer missing")
        << "booking" << Silent::Never << "Bar" << none << bar << 0 << QString();

    QTest::newRow("receipt reprint") << "reprint" << Silent::Never << "Kasse" << none << QString() << 1
                                     << QString();
    QTest::newRow("receipt reprint, print system silent")
        << "reprint" << Silent::Always << "Kasse" << none << silent << 0 << QString();
    QTest::newRow("receipt reprint, printer missing")
        << "reprint" << Silent::Never << "Bar" << none << bar << 0 << QString();

    QTest::newRow("report print") << "report" << Silent::Never << "Kasse" << none << QString() << 1
                                  << QString();
    QTest::newRow("report print, print system silent")
        << "report" << Silent::Always << "Kasse" << none << silent << 0 << QString();

    QTest::newRow("preview print") << "preview" << Silent::Never << "Kasse" << QStringList{"Kasse"}
                                   << QString() << 0 << QString();
    QTest::newRow("preview print, print system silent")
        << "preview" << Silent::Always << "Kasse" << none << silent << 1 << QString();
    QTest::newRow("preview print, print system stops mid-job")
        << "preview" << Silent::OnSubmit << "Kasse" << none << silent << 1 << QString();
    // The document had left: not said to be not printed, and told once the print system goes on.
    QTest::newRow("preview print, print system stops once the document left")
        << "preview" << Silent::AfterSending << "Kasse" << none << report::PrintUndecidedText() << 1
        << QString();

    // A paused queue takes the job, which waits there: every print on it says so.
    const QString paused = report::PrinterPausedText(QStringLiteral("Kasse"));
    QTest::newRow("receipt after booking, printer paused")
        << "booking" << Silent::Never << "Kasse" << QStringList{"Kasse"} << QString() << 0 << paused;
    QTest::newRow("preview print, printer paused")
        << "preview" << Silent::Never << "Kasse" << QStringList{"Kasse"} << QString() << 0 << paused;
}

void tst_Drucksystem::everyPrintPathGuardsTheQuestion()
{
    QFETCH(QString, path);
    QFETCH(Silent, silent);
    QFETCH(QString, printer1);
    QFETCH(QStringList, jobs);
    QFETCH(QString, told);
    QFETCH(int, previews);
    QFETCH(QString, warned);
    core::SystemEinstellungen.txt_Printer1_Name = printer1;
    testsupport::ScriptedDialogs& dialogs = **m_dialogs;

    // Everything up to the print runs with a print system that answers.
    if (path == QLatin1String("booking") || path == QLatin1String("reprint")) {
        OpenOrderWithALine();
        if (QTest::currentTestFailed())
            return;
    }
    if (path == QLatin1String("reprint")) {
        dialogs.QueueAnswer(forms::Answer::No); // "Wollen Sie die Bestellung drucken ?"
        Click("cmdSave");
        m_form->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr"))->setText(QStringLiteral("1000"));
        Click("cmdVerwaltungLoad");
    }
    if (path == QLatin1String("preview")) {
        report::ReportJob job;
        job.ReportFileName = report::LayoutPath(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {core::PrintDatabasePath};
        job.PrinterName = kKasse.name;
        job.Destination = report::ReportDestination::Window;
        QVERIFY(job.PrintReport());
        QCOMPARE(OpenPreviews().size(), 1);
    }
    dialogs.ClearQuestions();
    m_printers->silent = silent;
    if (!warned.isEmpty())
        m_printers->paused = QStringList{kKasse.name};

    // A timer of the window's own: while the program waits for the print system, it keeps firing.
    QElapsedTimer clock;
    int ticks = 0;
    qint64 lastTick = 0;
    qint64 longestStill = 0; // the longest time the event loop did not turn
    QTimer ticker;
    ticker.setInterval(20);
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        longestStill = std::max(longestStill, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start();
    clock.start();
    if (path == QLatin1String("booking")) {
        dialogs.QueueAnswer(forms::Answer::Yes); // "Wollen Sie die Bestellung drucken ?"
        Click("cmdSave");
    } else if (path == QLatin1String("reprint")) {
        Click("cmdPrint");
    } else if (path == QLatin1String("report")) {
        dialogs.QueuePrinter(forms::PrinterChoice{kKasse.driver, kKasse.name, kKasse.port, 1});
        report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"), core::PrintDatabasePath);
    } else {
        dialogs.QueuePrinter(forms::PrinterChoice{kKasse.driver, kKasse.name, kKasse.port, 1});
        OpenPreviews().first()->findChild<QAction*>(QStringLiteral("Drucken"))->trigger();
    }
    const qint64 elapsed = clock.elapsed();
    longestStill = std::max(longestStill, elapsed - lastTick);
    ticker.stop();

    QStringList printed;
    for (const auto& job : m_printers->Jobs()) {
        printed << job.printer;
        QVERIFY(job.pdf.startsWith("%PDF"));
    }
    QCOMPARE(printed, jobs);
    QStringList critical;
    QStringList warnings;
    for (const testsupport::Question& q : dialogs.Questions()) {
        if (q.icon == forms::Icon::Critical)
            critical << q.text;
        if (q.icon == forms::Icon::Warning)
            warnings << q.text;
    }
    QCOMPARE(warnings, warned.isEmpty() ? QStringList{} : QStringList{warned});
    if (told.isEmpty()) {
        QVERIFY2(critical.isEmpty(), qPrintable(critical.join(u'\n')));
    } else {
        QCOMPARE(critical.size(), 1); // said once
        QVERIFY2(critical.first().contains(told), qPrintable(critical.first()));
        if (told == report::PrintUndecidedText())
            QCOMPARE(critical.first(), told);
        if (path == QLatin1String("booking")) {
            // The booked order is stored: the message says so, and how its receipt is printed again.
            QVERIFY2(critical.first().contains(QStringLiteral("Die Bestellung 1000 ist gespeichert.")),
                     qPrintable(critical.first()));
        }
    }
    if (silent != Silent::Never) {
        // The program stopped waiting at its time-out, long before the print system would have answered,
        // and its windows went on answering meanwhile.
        QVERIFY2(elapsed < testsupport::FakePrinters::kSilentMs, qPrintable(QString::number(elapsed)));
        QVERIFY(ticks >= 1);
        QVERIFY2(longestStill < testsupport::FakePrinters::kSilentMs / 2,
                 qPrintable(QString::number(longestStill)));
    }
    QCOMPARE(OpenPreviews().size(), previews);
    if (silent == Silent::AfterSending) {
        // The print system goes on and takes the job: the user is told, under the print's name.
        QTRY_COMPARE_WITH_TIMEOUT(m_printers->Jobs().size(), 1, 2 * testsupport::FakePrinters::kSilentMs);
        QTRY_COMPARE(dialogs.Last().text,
                     report::PrintedAfterAllText(m_printers->Jobs().first().title, kKasse.name));
    }
    if (path == QLatin1String("booking") || path == QLatin1String("reprint")) {
        // A failed print never undoes the booking.
        QCOMPARE(
            ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                .toInt(),
            1);
    }
}

// A receipt on two printers: once the print system stopped answering, the program waits once and asks
// nothing more, and its message names the receipt printer that got nothing and the one not tried. Where
// the receipt's document had left, it may still come out: the message says that this is not known yet
// (never that the printer received nothing, nor to print it again), and once the print system goes on,
// the program says that the order's receipt is printed after all, naming the order and the printer.
void tst_Drucksystem::aSilentPrintSystemIsWaitedForOnce_data()
{
    QTest::addColumn<Silent>("silent");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("late"); // said once the print system goes on; "": nothing
    const QString failed = QStringLiteral("Der Beleg konnte nicht gedruckt werden.\n\n");
    const QString nothing =
        QStringLiteral("Der Drucker \"%1\" hat nichts erhalten: Das Drucksystem antwortet nicht.");
    const QString notTried = QStringLiteral("\nDer Drucker \"Küche\" wurde nicht mehr versucht.");
    const QString stored = QStringLiteral("\n\nDie Bestellung 1000 ist gespeichert.");
    const QString again = QStringLiteral(" Ihren Beleg drucken Sie, indem Sie die Bestellung mit \"Laden\" "
                                         "öffnen und \"Drucken\" wählen.");
    QTest::newRow("silent from the start")
        << Silent::Always << QStringList{} << failed + nothing.arg(kKasse.name) + notTried + stored + again
        << QString();
    QTest::newRow("silent once the first printer took its receipt")
        << Silent::AfterSubmit << QStringList{kKasse.name}
        << failed + nothing.arg(kKueche.name) + stored + again << QString();
    QTest::newRow("silent once the receipt had left")
        << Silent::AfterSending << QStringList{}
        << QStringLiteral("Der Drucker \"Kasse\": ") + report::PrintUndecidedText() + notTried + stored
        << report::PrintedAfterAllText(QStringLiteral("Bestellung 1000"), kKasse.name);
}

void tst_Drucksystem::aSilentPrintSystemIsWaitedForOnce()
{
    QFETCH(Silent, silent);
    QFETCH(QStringList, jobs);
    QFETCH(QString, told);
    QFETCH(QString, late);
    core::SystemEinstellungen.txt_Printer2_Name = kKueche.name;
    core::SystemEinstellungen.lng_Printer2_Status = 1;
    core::SystemEinstellungen.lng_Printer2_Copies = 1;
    testsupport::ScriptedDialogs& dialogs = **m_dialogs;
    OpenOrderWithALine();
    if (QTest::currentTestFailed())
        return;
    dialogs.ClearQuestions();
    m_printers->silent = silent;

    dialogs.QueueAnswer(forms::Answer::Yes); // "Wollen Sie die Bestellung drucken ?"
    Click("cmdSave");

    QCOMPARE(m_printers->SilentQuestions(), 1);
    QStringList printed;
    for (const auto& job : m_printers->Jobs())
        printed << job.printer;
    QCOMPARE(printed, jobs);
    QStringList critical;
    for (const testsupport::Question& q : dialogs.Questions()) {
        if (q.icon == forms::Icon::Critical)
            critical << q.text;
    }
    QCOMPARE(critical.size(), 1);
    // The booking stands: the message says so after what the printers met.
    QCOMPARE(critical.first(), told);
    if (!late.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.Last().text, late, 2 * testsupport::FakePrinters::kSilentMs);
        QCOMPARE(m_printers->Jobs().size(), jobs.size() + 1);
        QCOMPARE(m_printers->Jobs().last().title, QStringLiteral("Bestellung 1000"));
    }
}

QTEST_MAIN(tst_Drucksystem)
#include "tst_drucksystem.moc"
