// The report job: printer choice, destinations, the current printer, failures shown to the user, page
// breaks and value formats.

#include "ReportTestSupport.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/FakePrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QScrollArea>
#include <QtTest>

using reporttest::InOrder;
using reporttest::PdfText;
using reporttest::StagingFolder;

namespace {

const report::PrinterInfo kKasse{"Kasse", "EPSON TM-T88V", "usb://EPSON/TM-T88V"};
const report::PrinterInfo kKueche{QStringLiteral("Küche"), "Star TSP100", "socket://192.168.1.40"};

const QStringList kJournalColumns{"Datum", "AuftragsNr", "Buchung", "Kurier", "Betrag"};

void StageJournal(StagingFolder& folder, int rows)
{
    for (int i = 0; i < rows; ++i)
        folder.Stage("PrintBuchungsJournal", kJournalColumns,
                     {46083.0 + i, 1001 + i, QStringLiteral("Buchung %1").arg(i + 1), "AB", 10.0 * (i + 1)});
}

// The print system taking a job for a queue: the job is handed over, and from then on the queue answers
// that it does not accept jobs, or the print system answers nothing at all.
class QueueDropsTheJob final : public report::Output {
public:
    explicit QueueDropsTheJob(bool silentAfter) : m_silentAfter(silentAfter) {}
    int handedOver = 0;
    bool Deliver(const report::PrintRequest& request, std::shared_ptr<const report::Document>,
                 QString&) override
    {
        ++handedOver;
        auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
        if (m_silentAfter)
            printers.silent = testsupport::FakePrinters::Silent::Always;
        else
            printers.refusing << request.printer.name;
        return true;
    }

private:
    bool m_silentAfter;
};

int StagedRows(StagingFolder& folder)
{
    return folder.Staging().Scalar(QStringLiteral("SELECT COUNT(*) FROM PrintBuchungsJournal")).toInt();
}

} // namespace

class TestReportJob : public QObject {
    Q_OBJECT

    report::RecordingOutput* m_output = nullptr;
    QTemporaryDir m_pdfs;

private slots:
    void init()
    {
        report::Printers::install(
            std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{kKasse, kKueche}));
        m_output = new report::RecordingOutput(m_pdfs.path());
        report::Output::install(std::unique_ptr<report::Output>(m_output));
    }
    void cleanup()
    {
        report::Output::install(nullptr);
        report::Printers::install(nullptr);
    }

    void cancelledPrinterDialogPrintsNothingAndKeepsTheStagedRows()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        StageJournal(folder, 3);
        dialogs->QueuePrinter(std::nullopt);

        QVERIFY(
            !report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"), folder.StagingFile()));
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().kind, testsupport::Question::Kind::Printer);
        // Preset with the current printer, which is the default printer until the program sets another.
        QCOMPARE(dialogs->Last().preset.name, kKasse.name);
        QCOMPARE(dialogs->Last().preset.driver, kKasse.driver);
        QCOMPARE(dialogs->Last().preset.port, kKasse.port);
        QCOMPARE(dialogs->Last().preset.copies, 1);
        QVERIFY(m_output->Deliveries().isEmpty());
        QCOMPARE(StagedRows(folder), 3);
    }

    void confirmedPrinterDialogOpensTheMaximisedPreviewOnTheChosenPrinter()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        StageJournal(folder, 2);
        report::SetCurrentPrinter(kKueche);
        dialogs->QueuePrinter(forms::PrinterChoice{kKasse.driver, kKasse.name, kKasse.port, 2});

        QVERIFY(
            report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"), folder.StagingFile()));
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Last().preset.name, kKueche.name);
        QCOMPARE(m_output->Deliveries().size(), 1);
        const report::RecordingOutput::Delivery& delivery = m_output->Deliveries().first();
        QCOMPARE(delivery.request.destination, report::ReportDestination::Window);
        QCOMPARE(delivery.request.windowState, report::ReportWindowState::Maximized);
        QCOMPARE(delivery.request.printer, kKasse);
        QCOMPARE(delivery.request.copies, 2);
        QCOMPARE(delivery.request.reportFile,
                 util::ProgramPath(QStringLiteral("Reports/rep_Buchungsjournal.rpt")));
        QCOMPARE(delivery.request.dataFile, folder.StagingFile());
        QVERIFY(InOrder(PdfText(delivery.pdfFile), {"Buchungsjournal", "Buchung 1", "Buchung 2", "30.00"}));
    }

    void jobWithoutPrinterGoesToTheCurrentPrinter()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        job.Destination = report::ReportDestination::Printer;
        QVERIFY(job.PrintReport());
        report::SetCurrentPrinter(report::FindPrinter(QStringLiteral("Küche")));
        QVERIFY(job.PrintReport());
        job.PrinterName = kKasse.name;
        job.PrinterDriver = kKasse.driver;
        job.PrinterPort = kKasse.port;
        QVERIFY(job.PrintReport());

        QCOMPARE(m_output->Deliveries().size(), 3);
        QCOMPARE(m_output->Deliveries().at(0).request.printer, kKasse);
        QCOMPARE(m_output->Deliveries().at(1).request.printer, kKueche);
        QCOMPARE(m_output->Deliveries().at(2).request.printer, kKasse);
        QCOMPARE(m_output->Deliveries().at(2).request.destination, report::ReportDestination::Printer);
        // Device names compare exactly.
        QVERIFY(report::FindPrinter(QStringLiteral("küche")).isNull());
    }

    // The real output: a modeless preview, maximised, showing every page of the report.
    void previewOpensMaximisedWithEveryPage()
    {
        report::Output::install(nullptr);
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageJournal(folder, 120);
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        job.CopiesToPrinter = 3;
        job.Destination = report::ReportDestination::Window;
        job.WindowState = report::ReportWindowState::Maximized;
        QVERIFY(job.PrintReport());

        report::PreviewWindow* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<report::PreviewWindow*>(widget))
                dialog = preview;
        }
        QVERIFY(dialog);
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QCOMPARE(dialog->Copies(), 3);
        QCOMPARE(dialog->PageCount(), 3);
        // The pages are painted: dark text on them, page after page down the scroll area.
        auto* scroll = dialog->findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->widget());
        const QImage pages = scroll->widget()->grab().toImage();
        QVERIFY(pages.height() > 3 * pages.width());
        int dark = 0;
        for (int y = 0; y < pages.height(); y += 2) {
            for (int x = 0; x < pages.width(); x += 2)
                dark += qGray(pages.pixel(x, y)) < 64;
        }
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        QPointer<report::PreviewWindow> closed(dialog);
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
    }

    void failuresAreShownAndPrintNothing_data()
    {
        QTest::addColumn<QByteArray>("layout"); // empty: the layout file is missing
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QByteArray page = R"("page": { "size": "A4" }, "detail": "PrintBuchungsJournal")";
        QTest::newRow("missing layout") << QByteArray() << "Fehlende Berichtsvorlage"
                                        << "wurde nicht gefunden";
        QTest::newRow("not JSON") << QByteArray("{ \"page\": ") << "Fehlerhafte Berichtsvorlage"
                                  << "ist fehlerhaft";
        QTest::newRow("unknown band") << QByteArray("{" + page + R"(, "bands": [ { "kind": "kopf" } ] })")
                                      << "Fehlerhafte Berichtsvorlage"
                                      << "Band 1: unbekannte Bandart";
        QTest::newRow("missing column")
            << QByteArray("{" + page +
                          R"(, "bands": [ { "kind": "detail", "height": 5, "items": [
                              { "type": "field", "field": "Preis", "width": 20 } ] } ] })")
            << "Druckfehler"
            << "Das Feld \"Preis\" fehlt";
        QTest::newRow("missing table")
            << QByteArray(R"({ "page": { "size": "A4" }, "detail": "PrintNichts", "bands": [] })")
            << "Druckfehler"
            << "Die Druckdaten konnten nicht gelesen werden.\n\nDie Tabelle \"PrintNichts\" fehlt";
        QTest::newRow("missing one-row table column")
            << QByteArray("{" + page + R"(, "tables": [ "PrintSettings" ], "bands": [ { "kind": "summary",
                "items": [ { "type": "field", "field": "PrintSettings.Titel", "width": 20 } ] } ] })")
            << "Druckfehler"
            << "Das Feld \"PrintSettings.Titel\" fehlt";
    }
    void failuresAreShownAndPrintNothing()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QString, title);
        QFETCH(QString, text);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageJournal(folder, 2);
        const QString layoutFile = QDir(folder.path()).filePath(QStringLiteral("Reports/rep_Test.rpt"));
        if (!layout.isEmpty()) {
            QFile file(layoutFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(layout);
        }
        report::ReportJob job;
        job.ReportFileName = layoutFile;
        job.DataFiles = {folder.StagingFile()};
        QVERIFY(!job.PrintReport());
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, title);
        QVERIFY2(dialogs->Last().text.contains(text), qPrintable(dialogs->Last().text));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
        QVERIFY(m_output->Deliveries().isEmpty());
        QCOMPARE(StagedRows(folder), 2);
    }

    // A printer whose queue does not accept jobs is asked before the job, and the refusal is said. A job
    // the print system took is printed, whatever its queue answers after it: a queue that stopped since
    // is only warned of, and a print system silent since asks nothing. The staged rows stay.
    void aPrinterThatRefusesTheJobIsReported_data()
    {
        QTest::addColumn<bool>("refusesFromTheStart");
        QTest::addColumn<bool>("silentAfter"); // the print system answers nothing once it took the job
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("told"); // "": nothing
        QTest::newRow("refusing before the job")
            << true << false << 0 << false
            << QStringLiteral("Der Bericht konnte nicht gedruckt werden. Der Drucker \"Kasse\" hat den Druck "
                              "nicht angenommen.");
        QTest::newRow("stopped once handed over: printed, with a warning")
            << false << false << 1 << true << report::PrinterStoppedText(kKasse.name);
        QTest::newRow("silent once handed over: printed") << false << true << 1 << true << QString();
    }
    void aPrinterThatRefusesTheJobIsReported()
    {
        QFETCH(bool, refusesFromTheStart);
        QFETCH(bool, silentAfter);
        QFETCH(int, handedOver);
        QFETCH(bool, printed);
        QFETCH(QString, told);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageJournal(folder, 2);
        const int timeout = report::SetPrintSystemTimeout(200);
        const auto restore = qScopeGuard([timeout] { report::SetPrintSystemTimeout(timeout); });
        if (refusesFromTheStart)
            static_cast<testsupport::FakePrinters&>(report::Printers::instance()).refusing << kKasse.name;
        auto* queue = new QueueDropsTheJob(silentAfter);
        report::Output::install(std::unique_ptr<report::Output>(queue));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        job.Destination = report::ReportDestination::Printer;
        job.PrinterName = kKasse.name;
        QCOMPARE(job.PrintReport(), printed);
        QCOMPARE(queue->handedOver, handedOver);
        QCOMPARE(dialogs->Questions().size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QCOMPARE(dialogs->Last().title,
                     printed ? QStringLiteral("Drucken") : QStringLiteral("Druckfehler"));
            QCOMPARE(dialogs->Last().text, told);
            QCOMPARE(dialogs->Last().icon, printed ? forms::Icon::Warning : forms::Icon::Critical);
        }
        QCOMPARE(StagedRows(folder), 2);
    }

    // Without any printer there is nothing to choose: the user is told so instead of an empty choice.
    void noPrinterSetUpIsSaidInsteadOfAnEmptyChoice()
    {
        report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{}));
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        StageJournal(folder, 2);
        QVERIFY(
            !report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"), folder.StagingFile()));
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().kind, testsupport::Question::Kind::MsgBox);
        QCOMPARE(dialogs->Last().text, QStringLiteral("Es ist kein Drucker eingerichtet."));
        QVERIFY(m_output->Deliveries().isEmpty());
    }

    void missingStagingDatabaseIsShownAndNotCreated()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("DB_PRINT_Tlro.db"));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {missing};
        QVERIFY(!job.PrintReport());
        QCOMPARE(dialogs->Last().title, QStringLiteral("Druckfehler"));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(m_output->Deliveries().isEmpty());
    }

    // A 100 mm page with 10 mm margins, a 10 mm page header, 10 mm rows and a 10 mm footer has room for
    // six rows; the 10 mm summary goes to a new page when the rows fill the last one.
    void breaksPagesWhereTheNextBandWouldCrossTheFooter_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("five and the summary") << 5 << 1;
        QTest::newRow("six, summary overflows") << 6 << 2;
        QTest::newRow("twelve") << 12 << 3;
        QTest::newRow("thirteen") << 13 << 3;
    }
    void breaksPagesWhereTheNextBandWouldCrossTheFooter()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageJournal(folder, rows);
        QString error;
        std::optional<report::Layout> layout = report::ParseLayout(R"({
            "page": { "width": 50, "height": 100, "margins": { "left": 5, "top": 10, "right": 5, "bottom": 10 } },
            "detail": "PrintBuchungsJournal",
            "bands": [
              { "kind": "pageHeader", "height": 10, "items": [ { "type": "text", "text": "Kopf", "width": 40 } ] },
              { "kind": "detail", "height": 10, "items": [ { "type": "field", "field": "Buchung", "width": 40 } ] },
              { "kind": "summary", "height": 10, "items": [ { "type": "sum", "field": "Betrag", "width": 40 } ] },
              { "kind": "pageFooter", "height": 10, "items": [ { "type": "text", "text": "{page}", "width": 40 } ] }
            ] })",
                                                                   error);
        QVERIFY2(layout, qPrintable(error));
        report::ReportData data = report::ReportData::Load(*layout, folder.StagingFile());
        const report::Document document(std::move(*layout), std::move(data));
        QCOMPARE(document.PageCount(), pages);
        QCOMPARE(document.PageSize(), QSizeF(50, 100));
    }

    void namesTheReceiptLayoutOfTheSetting_data()
    {
        QTest::addColumn<int>("vorlage");
        QTest::addColumn<QString>("layout");
        QTest::newRow("0") << 0 << "rep_report1.rpt";
        QTest::newRow("3") << 3 << "rep_report4.rpt";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("4") << 4 << "";
    }
    void namesTheReceiptLayoutOfTheSetting()
    {
        QFETCH(int, vorlage);
        QFETCH(QString, layout);
        QCOMPARE(report::ReceiptLayoutName(vorlage), layout);
        if (!layout.isEmpty())
            QVERIFY(QFile::exists(reporttest::SourceLayout(layout)));
    }

    void formatsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands") << QVariant(1234.5) << "#,0.00"
                                   << "1'234.50";
        QTest::newRow("millions, negative") << QVariant(-1234567.891) << "#,##0.00"
                                            << "-1'234'567.89";
        QTest::newRow("no negative zero") << QVariant(-0.004) << "0.00"
                                          << "0.00";
        QTest::newRow("rounds half up") << QVariant(2.675 + 1e-9) << "0.00"
                                        << "2.68";
        QTest::newRow("whole") << QVariant(1999.6) << "0"
                               << "2000";
        QTest::newRow("blank zero") << QVariant(0.001) << "b#,##0.00"
                                    << "";
        QTest::newRow("blank zero keeps others") << QVariant(1500.0) << "b#,##0.00"
                                                 << "1'500.00";
        QTest::newRow("number text") << QVariant(QStringLiteral("1234.5")) << "#,0.00"
                                     << "1'234.50";
        QTest::newRow("other text stays") << QVariant(QStringLiteral("gratis")) << "0.00"
                                          << "gratis";
        QTest::newRow("null") << QVariant() << "0.00"
                              << "";
        QTest::newRow("OLE day") << QVariant(46090.0) << "date"
                                 << "09/03/2026";
        QTest::newRow("OLE day and time") << QVariant(46090.99) << "date"
                                          << "09/03/2026";
        QTest::newRow("date text") << QVariant(QStringLiteral("5/3/2026")) << "date"
                                   << "05/03/2026";
        QTest::newRow("ISO date text") << QVariant(QStringLiteral("2026-03-05")) << "date"
                                       << "05/03/2026";
        QTest::newRow("plain number") << QVariant(2.5) << ""
                                      << "2.5";
        QTest::newRow("plain whole") << QVariant(2026) << ""
                                     << "2026";
    }
    void formatsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(report::FormatValue(value, format), expected);
    }
};

QTEST_MAIN(TestReportJob)
#include "tst_reportjob.moc"
