// The report job: printer choice, destinations, the current printer, failures shown to the user, page
// breaks and value formats.

#include "ReportTestSupport.h"
#include "app/core/modMDI.h"
#include "app/reports/ReportStaging.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/FakePrinters.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using reporttest::InOrder;
using reporttest::PdfText;
using reporttest::StagingFolder;

namespace {

// Exercises the report job and its preview against a fake printer list, installed before each test
// with kKasse first and kKueche second, and a recording output that keeps each delivered request
// with its PDF in a temporary folder. Tests stage journal rows in a temporary staging database,
// run one print path (the printer-choice print, a ReportJob, the staging print of reports or the
// preview window) and check the dialogs asked, the request delivered, the PDF text and that the
// staged rows remain. Some tests put in another output or print system, QueueDropsTheJob,
// OtherWorkstation or the real preview output, for that test only, and cleanup uninstalls both
// before the next init. The helpers build layouts with small pages whose breaks are easy to count,
// and read the preview's scroll state.
const report::PrinterInfo kKasse{"Kasse", "EPSON TM-T88V", "usb://EPSON/TM-T88V"};
const report::PrinterInfo kKueche{QStringLiteral("Küche"), "Star TSP100", "socket://192.168.1.40"};

// Column names of the staged journal table, in the order StageJournal passes its values.
const QStringList kJournalColumns{"Datum", "AuftragsNr", "Buchung", "Kurier", "Betrag"};

// Row i gets day 46083 + i, order 1001 + i, text Buchung i+1, courier AB and amount 10 × (i + 1);
// two rows thus total 30.00, which several tests look for in the PDF.
void StageJournal(StagingFolder& folder, int rows)
{
    for (int i = 0; i < rows; ++i)
        folder.Stage("PrintBuchungsJournal", kJournalColumns,
                     {46083.0 + i, 1001 + i, QStringLiteral("Buchung %1").arg(i + 1), "AB", 10.0 * (i + 1)});
}

// The print system taking a job for a queue: the job is handed over, and from then on the queue answers
// that it does not accept jobs, or the print system answers nothing at all, or the queue stays as it is.
class QueueDropsTheJob final : public report::Output {
public:
    // What Deliver does to the fake printers once the job is handed over: mark this printer as
    // refusing, make the print system answer nothing, or change nothing.
    enum class After { Refusing, Silent, Same };
    explicit QueueDropsTheJob(After after) : m_after(after) {}
    // Counts calls to Deliver, so a test can tell whether the job reached the print system at all.
    int handedOver = 0;
    // Takes every job as delivered and renders nothing; only the printer state changes after the
    // hand-over, which is what the job meets when it looks at the queue afterwards. The cast holds
    // because init installs FakePrinters and the test using this class keeps it.
    bool Deliver(const report::PrintRequest& request, std::shared_ptr<const report::Document>,
                 QString&) override
    {
        ++handedOver;
        auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
        if (m_after == After::Silent)
            printers.silent = testsupport::FakePrinters::Silent::Always;
        else if (m_after == After::Refusing)
            printers.refusing << request.printer.name;
        return true;
    }

private:
    // Fixed per instance; each data row builds its own.
    After m_after;
};

// Counts the staged journal rows straight from the staging database; tests use it to show that a
// cancelled or failed print leaves the rows in place.
int StagedRows(StagingFolder& folder)
{
    return folder.Staging().Scalar(QStringLiteral("SELECT COUNT(*) FROM PrintBuchungsJournal")).toInt();
}

// A journal of pages pages: a 100 mm page holds seven rows, the last page six and the total, and each
// page says which it is.
std::shared_ptr<const report::Document> PagedJournal(StagingFolder& folder, int pages)
{
    folder.Staging().BeginTrans(); // one write instead of one per row
    // 7 × pages − 1 rows, 279 for 40 pages: 100 mm less 10 + 10 mm margins and the 10 mm footer
    // leaves 70 mm, seven 10 mm rows, and the last page takes six rows and the summary.
    StageJournal(folder, 7 * pages - 1);
    folder.Staging().CommitTrans();
    QString error;
    std::optional<report::Layout> layout = report::ParseLayout(R"({
        "name": "Journal",
        "page": { "width": 50, "height": 100, "margins": { "left": 5, "top": 10, "right": 5, "bottom": 10 } },
        "detail": "PrintBuchungsJournal",
        "bands": [
          { "kind": "detail", "height": 10, "items": [ { "type": "field", "field": "Buchung", "width": 40 } ] },
          { "kind": "summary", "height": 10, "items": [ { "type": "sum", "field": "Betrag", "width": 40 } ] },
          { "kind": "pageFooter", "height": 10,
            "items": [ { "type": "text", "text": "Seite {page} von {pages}", "width": 40 } ] }
        ] })",
                                                               error);
    // qFatal ends the whole run, as nothing can be built once this fixed layout fails to parse.
    if (!layout)
        qFatal("layout: %s", qPrintable(error));
    // Load reads the tables the layout names from the staging file; the document then owns layout
    // and data, shared so a preview can keep it.
    report::ReportData data = report::ReportData::Load(*layout, folder.StagingFile());
    return std::make_shared<const report::Document>(std::move(*layout), std::move(data));
}

// The preview's view: whether the page (from 1) stands in it, and whether at its top.
struct PageInView {
    bool visible = false;
    bool atTop = false;
};
// Assumes the scroll area's widget stacks all pages at equal height with a 12 px gap above each,
// so page n starts at 12 + (n − 1) × step, step being one page plus its gap. Visible means part of
// the page lies between the view's top and bottom; at the top means the scroll value stands one
// gap above the page. With step 500, page 3 starts at 1012 and is at the top when the scroll bar
// reads 1000.
PageInView ViewOf(const report::PreviewWindow& preview, int page)
{
    const auto* scroll = preview.findChild<QScrollArea*>();
    const int gap = 12;
    const int step = (scroll->widget()->height() - gap) / preview.PageCount();
    const int top = gap + (page - 1) * step;
    const int view = scroll->verticalScrollBar()->value();
    return {top < view + scroll->viewport()->height() && top + step - gap > view, view == top - gap};
}

// The page label is found by its object name; without it the empty string fails the text
// comparisons instead of crashing.
QString PageLabel(const report::PreviewWindow& preview)
{
    const auto* label = preview.findChild<QLabel*>(QStringLiteral("Seite"));
    return label ? label->text() : QString();
}

} // namespace

// Lets QueueDropsTheJob::After serve as a column type of a data-driven test.
Q_DECLARE_METATYPE(QueueDropsTheJob::After)

class TestReportJob : public QObject {
    Q_OBJECT

    report::RecordingOutput* m_output = nullptr;
    // Folder where the recording output writes each delivery's PDF; it lives as long as the test
    // object.
    QTemporaryDir m_pdfs;

private slots:
    void init()
    {
        // Each test starts with fresh fakes; kKasse stands first, and the printer-choice test
        // expects it as the current printer until one is set.
        report::Printers::install(
            std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{kKasse, kKueche}));
        // m_output is kept as a raw pointer after ownership passes to install, only to read the
        // deliveries.
        m_output = new report::RecordingOutput(m_pdfs.path());
        report::Output::install(std::unique_ptr<report::Output>(m_output));
    }
    void cleanup()
    {
        // After this, m_output is not used until init sets it again.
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
        // A null choice scripts the user cancelling the printer dialog.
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
        // The preset asks for one copy.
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
        // kKueche becomes current, so the dialog is preset with it, while the user's choice,
        // kKasse with 2 copies, is what the request has to carry.
        report::SetCurrentPrinter(kKueche);
        dialogs->QueuePrinter(forms::PrinterChoice{kKasse.driver, kKasse.name, kKasse.port, 2});

        QVERIFY(
            report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"), folder.StagingFile()));
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Last().preset.name, kKueche.name);
        QCOMPARE(m_output->Deliveries().size(), 1);
        const report::RecordingOutput::Delivery& delivery = m_output->Deliveries().first();
        // The printer-choice print opens a maximised window preview rather than printing directly,
        // and resolves the layout name under the program's Reports folder.
        QCOMPARE(delivery.request.destination, report::ReportDestination::Window);
        QCOMPARE(delivery.request.windowState, report::ReportWindowState::Maximized);
        QCOMPARE(delivery.request.printer, kKasse);
        QCOMPARE(delivery.request.copies, 2);
        QCOMPARE(delivery.request.reportFile,
                 util::ProgramPath(QStringLiteral("Reports/rep_Buchungsjournal.rpt")));
        QCOMPARE(delivery.request.dataFile, folder.StagingFile());
        // 30.00 is the sum of the two staged amounts, 10 + 20.
        QVERIFY(InOrder(PdfText(delivery.pdfFile), {"Buchungsjournal", "Buchung 1", "Buchung 2", "30.00"}));
    }

    void jobWithoutPrinterGoesToTheCurrentPrinter()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        // The job has no printer name, so each PrintReport goes to the printer current at that
        // moment: first the default kKasse, then kKueche once SetCurrentPrinter has run.
        job.Destination = report::ReportDestination::Printer;
        QVERIFY(job.PrintReport());
        report::SetCurrentPrinter(report::FindPrinter(QStringLiteral("Küche")));
        QVERIFY(job.PrintReport());
        // With name, driver and port given, the job goes to kKasse though kKueche is still
        // current.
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
        // Without the recording output PrintReport opens the real preview for this test only; the
        // next init installs a new recording output.
        report::Output::install(nullptr);
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // 120 rows fill three pages of this layout, as PageCount below requires.
        StageJournal(folder, 120);
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        // The copies set on the job are carried into the preview window.
        job.CopiesToPrinter = 3;
        job.Destination = report::ReportDestination::Window;
        job.WindowState = report::ReportWindowState::Maximized;
        QVERIFY(job.PrintReport());

        report::PreviewWindow* dialog = nullptr;
        // Searches the top-level widgets for the preview; if several were open, the last one
        // listed is taken.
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
        // Three pages stacked in one column make the widget more than three times as tall as it is
        // wide.
        QVERIFY(pages.height() > 3 * pages.width());
        int dark = 0;
        // Samples every second pixel each way and counts those with gray below 64; more than 1000
        // shows that text was actually painted on the pages.
        for (int y = 0; y < pages.height(); y += 2) {
            for (int x = 0; x < pages.width(); x += 2)
                dark += qGray(pages.pixel(x, y)) < 64;
        }
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        // QPointer turns null once the window is destroyed; sending the posted deferred deletes
        // makes a deletion queued by closing happen before the check.
        QPointer<report::PreviewWindow> closed(dialog);
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
    }

    // The preview says which page it shows and turns pages by its buttons and by the page keys, also
    // with Ctrl, wherever the view stands.
    void previewTurnsPagesByButtonsAndKeys_data()
    {
        // An empty button name makes the row press the key instead of triggering an action.
        QTest::addColumn<QString>("button"); // empty: the key
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // From page 12 the page keys move one page, Home and End, with or without Ctrl, jump to
        // pages 1 and 40, and on the first or last page the key in that direction stays put.
        QTest::newRow("Page Down") << "" << int(Qt::Key_PageDown) << false << 12 << 13;
        QTest::newRow("Page Up") << "" << int(Qt::Key_PageUp) << false << 12 << 11;
        QTest::newRow("Home") << "" << int(Qt::Key_Home) << false << 12 << 1;
        QTest::newRow("End") << "" << int(Qt::Key_End) << false << 12 << 40;
        QTest::newRow("Ctrl+Home") << "" << int(Qt::Key_Home) << true << 12 << 1;
        QTest::newRow("Ctrl+End") << "" << int(Qt::Key_End) << true << 12 << 40;
        QTest::newRow("Page Up on the first") << "" << int(Qt::Key_PageUp) << false << 1 << 1;
        QTest::newRow("Page Down on the last") << "" << int(Qt::Key_PageDown) << false << 40 << 40;
        // The four actions, found by object name, must do what the keys do.
        QTest::newRow("first button") << "ErsteSeite" << 0 << false << 12 << 1;
        QTest::newRow("previous button") << "VorherigeSeite" << 0 << false << 12 << 11;
        QTest::newRow("next button") << "NaechsteSeite" << 0 << false << 12 << 13;
        QTest::newRow("last button") << "LetzteSeite" << 0 << false << 12 << 40;
    }
    void previewTurnsPagesByButtonsAndKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(int, from);
        QFETCH(int, to);
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // A 40-page journal preset with kKasse and one copy; a 600 × 450 window shows only a part
        // of the pages, so turning a page has to scroll the view.
        report::PreviewWindow preview(PagedJournal(folder, 40), kKasse, 1);
        preview.resize(600, 450);
        preview.show();
        QCOMPARE(preview.PageCount(), 40);
        // The label starts on page 1 and follows ShowPage before any key or button is used.
        QCOMPARE(PageLabel(preview), QStringLiteral("Seite 1 von 40"));
        preview.ShowPage(from);
        QCOMPARE(PageLabel(preview), QStringLiteral("Seite %1 von 40").arg(from));

        if (button.isEmpty()) {
            // Keys go to the scroll area itself.
            QTest::keyClick(preview.findChild<QScrollArea*>(), Qt::Key(key),
                            ctrl ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            auto* action = preview.findChild<QAction*>(button);
            QVERIFY(action);
            action->trigger();
        }
        QCOMPARE(preview.CurrentPage(), to);
        QCOMPARE(PageLabel(preview), QStringLiteral("Seite %1 von 40").arg(to));
        QVERIFY(ViewOf(preview, to).visible);
        // Only pages before the last are required to stand at the top of the view.
        if (to < 40)
            QVERIFY(ViewOf(preview, to).atTop);
        // The buttons that lead nowhere from here are off.
        QCOMPARE(preview.findChild<QAction*>(QStringLiteral("VorherigeSeite"))->isEnabled(), to > 1);
        QCOMPARE(preview.findChild<QAction*>(QStringLiteral("NaechsteSeite"))->isEnabled(), to < 40);
    }

    // Zooming in or out keeps the shown page in view, at the top of the view.
    void previewZoomKeepsTheShownPage()
    {
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        report::PreviewWindow preview(PagedJournal(folder, 40), kKasse, 1);
        preview.resize(600, 450);
        preview.show();
        // Page 37 lies near the end, far down the scroll area.
        preview.ShowPage(37);
        auto* larger = preview.findChild<QAction*>(QStringLiteral("Vergroessern"));
        auto* smaller = preview.findChild<QAction*>(QStringLiteral("Verkleinern"));
        QVERIFY(larger && smaller);
        // Height before zooming; two steps in and four out leave the pages two steps smaller, so
        // the final height must be below this one.
        const int height = preview.findChild<QScrollArea*>()->widget()->height();
        // After each single step the current page, its label and its place at the top of the view
        // are checked again.
        for (QAction* zoom : {larger, larger, smaller, smaller, smaller, smaller}) {
            zoom->trigger();
            QCOMPARE(preview.CurrentPage(), 37);
            QCOMPARE(PageLabel(preview), QStringLiteral("Seite 37 von 40"));
            QVERIFY(ViewOf(preview, 37).atTop);
        }
        QVERIFY(preview.findChild<QScrollArea*>()->widget()->height() < height); // it did zoom
    }

    // The printer dialog of the preview offers the page range, all pages unless the user narrows it, and
    // only the chosen pages go to the print system, numbered as in the whole report.
    void previewPrintsThePagesChosen_data()
    {
        QTest::addColumn<int>("from"); // 0: the dialog's default, all pages
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("left");
        // All pages print the first and the last page number; one page prints only page 12 with
        // both neighbours absent; the last three print pages 38 to 40 with page 37 absent.
        QTest::newRow("all pages") << 0 << 0 << QStringList{"Seite 1 von 40", "Seite 40 von 40"}
                                   << QStringList{};
        QTest::newRow("one page again")
            << 12 << 12 << QStringList{"Seite 12 von 40"} << QStringList{"Seite 11 von", "Seite 13 von"};
        QTest::newRow("the last three")
            << 38 << 40 << QStringList{"Seite 38 von 40", "Seite 40 von 40"} << QStringList{"Seite 37 von"};
    }
    void previewPrintsThePagesChosen()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, left);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // The preview presets 2 copies, which the printer dialog must show together with the 40
        // pages of the range.
        report::PreviewWindow preview(PagedJournal(folder, 40), kKasse, 2);
        forms::PrinterChoice choice{kKasse.driver, kKasse.name, kKasse.port, 1};
        choice.fromPage = from;
        choice.toPage = to;
        dialogs->QueuePrinter(choice);
        QVERIFY(preview.Print());
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Last().preset.pageCount, 40);
        QCOMPARE(dialogs->Last().preset.copies, 2);

        // FakePrinters keeps the bytes of each job it received; exactly one job must have arrived.
        const auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
        QCOMPARE(printers.Jobs().size(), 1);
        // The job's PDF bytes go to a file because PdfText reads from a file.
        QFile pdf(QDir(folder.path()).filePath(QStringLiteral("job.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(printers.Jobs().first().pdf);
        pdf.close();
        const QString text = PdfText(pdf.fileName());
        // The extracted text holds one form feed per page, so the count is the number of pages
        // printed: 40 by default, to − from + 1 for a range, e.g. 3 for 38 to 40.
        QCOMPARE(int(text.count(QLatin1Char('\f'))), from > 0 ? to - from + 1 : 40);
        // The printed pages keep their numbers within the whole report, e.g. Seite 38 von 40.
        QVERIFY2(InOrder(text, printed), qPrintable(text));
        for (const QString& page : left)
            QVERIFY2(!text.contains(page), qPrintable(page));
    }

    // The printer dialog marks the printers that refuse jobs or are gone; a preset printer that is gone
    // (the receipt printer of a receipt preview, a current printer removed since) stays selected and is
    // shown as missing, not replaced by the first printer of the list.
    void printerDialogMarksRefusingAndMissingPrinters_data()
    {
        QTest::addColumn<bool>("fromPreview");
        // The gone printer is preset either by a preview made for it or as the current printer of
        // a window print.
        QTest::newRow("preview") << true;
        QTest::newRow("window print") << false;
    }
    void printerDialogMarksRefusingAndMissingPrinters()
    {
        QFETCH(bool, fromPreview);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
        // kKueche is marked refusing, and the printer named Bon is not in the fake list, so it
        // counts as gone.
        printers.refusing << kKueche.name;
        const report::PrinterInfo gone{QStringLiteral("Bon"), QStringLiteral("Star TSP650"), QString()};
        // The dialog is cancelled, so nothing may print; only what it offered is checked.
        dialogs->QueuePrinter(std::nullopt);
        if (fromPreview) {
            // The preview lives only inside this block; its Print returns false on cancel.
            report::PreviewWindow preview(PagedJournal(folder, 2), gone, 1);
            QVERIFY(!preview.Print());
        } else {
            report::SetCurrentPrinter(gone);
            QVERIFY(!report::PrintWithPrinterChoice(QStringLiteral("rep_Buchungsjournal.rpt"),
                                                    folder.StagingFile()));
        }
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        const testsupport::Question asked = dialogs->Last();
        QCOMPARE(asked.kind, testsupport::Question::Kind::Printer);
        QCOMPARE(asked.preset.name, gone.name);
        QCOMPARE(asked.preset.status, forms::PrinterStatus::Missing);
        QStringList names;
        QList<forms::PrinterStatus> states;
        for (const forms::PrinterChoice& printer : asked.offered) {
            names << printer.name;
            states << printer.status;
        }
        // The offered list keeps the installed printers in their order and appends the missing
        // preset last, each with its state.
        QCOMPARE(names, (QStringList{kKasse.name, kKueche.name, gone.name}));
        QCOMPARE(states,
                 (QList<forms::PrinterStatus>{forms::PrinterStatus::Ready, forms::PrinterStatus::Refusing,
                                              forms::PrinterStatus::Missing}));
        QVERIFY(printers.Jobs().isEmpty());
        QVERIFY(m_output->Deliveries().isEmpty());
    }

    void failuresAreShownAndPrintNothing_data()
    {
        QTest::addColumn<QByteArray>("layout"); // empty: the layout file is missing
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Page size and detail table shared by the rows that need a readable layout.
        const QByteArray page = R"("page": { "size": "A4" }, "detail": "PrintBuchungsJournal")";
        // Each row fails at another stage: file missing, text not JSON, an unknown band kind, a
        // detail field not in the staged table, a detail table absent from the staging database,
        // and a field of an extra table that lacks the column; the title and a part of the text
        // are expected in the message.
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
        // The layout goes into the folder's Reports subfolder; for the missing-layout row nothing
        // is written there.
        const QString layoutFile = QDir(folder.path()).filePath(QStringLiteral("Reports/rep_Test.rpt"));
        if (!layout.isEmpty()) {
            QFile file(layoutFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(layout);
        }
        // No destination is set; every row must fail before anything reaches the output.
        report::ReportJob job;
        job.ReportFileName = layoutFile;
        job.DataFiles = {folder.StagingFile()};
        // Each failure shows exactly one critical message, delivers nothing and leaves the two
        // staged rows.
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
    // is only warned of, and a print system silent since asks nothing. A paused queue takes the job,
    // which waits there, and that is said. The staged rows stay.
    void aPrinterThatRefusesTheJobIsReported_data()
    {
        QTest::addColumn<QString>("before"); // the queue before the job: "refusing", "paused" or ""
        QTest::addColumn<QueueDropsTheJob::After>("after");
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("told"); // "": nothing
        using After = QueueDropsTheJob::After;
        // A queue refusing before the job is caught before the hand-over, so handedOver stays 0,
        // nothing prints and the error names the printer.
        QTest::newRow("refusing before the job")
            << "refusing" << After::Refusing << 0 << false
            << QStringLiteral("Der Bericht konnte nicht gedruckt werden. Der Drucker \"Kasse\" hat den Druck "
                              "nicht angenommen.");
        // Once handed over the job counts as printed: a queue stopped since gives the
        // PrinterStoppedText warning, a silent print system gives no message, and a paused queue
        // gives the PrinterPausedText notice.
        QTest::newRow("stopped once handed over: printed, with a warning")
            << "" << After::Refusing << 1 << true << report::PrinterStoppedText(kKasse.name);
        QTest::newRow("silent once handed over: printed") << "" << After::Silent << 1 << true << QString();
        QTest::newRow("paused: handed over, waiting there")
            << "paused" << After::Same << 1 << true << report::PrinterPausedText(kKasse.name);
    }
    void aPrinterThatRefusesTheJobIsReported()
    {
        QFETCH(QString, before);
        QFETCH(QueueDropsTheJob::After, after);
        QFETCH(int, handedOver);
        QFETCH(bool, printed);
        QFETCH(QString, told);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        StageJournal(folder, 2);
        // The short print system timeout keeps the silent row from waiting long; the guard puts
        // the old timeout back on every exit, also when a failed QCOMPARE returns early.
        const int timeout = report::SetPrintSystemTimeout(200);
        const auto restore = qScopeGuard([timeout] { report::SetPrintSystemTimeout(timeout); });
        auto& printers = static_cast<testsupport::FakePrinters&>(report::Printers::instance());
        // The queue state before the job is set straight on the fake printers.
        if (before == QLatin1String("refusing"))
            printers.refusing << kKasse.name;
        else if (before == QLatin1String("paused"))
            printers.paused << kKasse.name;
        // This output replaces the recording one for the rest of the test and changes the printer
        // state as it takes the job.
        auto* queue = new QueueDropsTheJob(after);
        report::Output::install(std::unique_ptr<report::Output>(queue));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {folder.StagingFile()};
        job.Destination = report::ReportDestination::Printer;
        // Only the printer's name is given, without driver or port.
        job.PrinterName = kKasse.name;
        QCOMPARE(job.PrintReport(), printed);
        QCOMPARE(queue->handedOver, handedOver);
        // A message comes only where told is set; printed jobs warn under Drucken, refused ones
        // show a critical error under Druckfehler.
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
    // Two workstations share the staging file, and the print system takes a moment to answer: while it is
    // asked, the other workstation stages a journal of its own. The report prints the rows its window
    // staged, and the other workstation is never kept waiting for the staging file.
    void eachReportPrintsItsOwnRows()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        // The program's print connection points at the staging file the other workstation writes
        // to; the guard closes it on every exit.
        core::PrintDatabasePath = folder.StagingFile();
        core::PrintConnection.Open(core::PrintDatabasePath);
        const auto close = qScopeGuard([] { core::PrintConnection.Close(); });
        // OtherWorkstation is the print system for this test: it offers both printers and, while
        // it is asked, runs this callback on the staging file, replacing all journal rows with one
        // of its own.
        auto* system = new testsupport::OtherWorkstation(
            {kKasse, kKueche}, folder.StagingFile(), [](db::Connection& staging) {
                staging.Execute(QStringLiteral("DELETE FROM PrintBuchungsJournal"));
                staging.Execute(QStringLiteral(
                    "INSERT INTO PrintBuchungsJournal (Datum, AuftragsNr, Buchung, Kurier, Betrag) "
                    "VALUES (46083, 9001, 'Buchung der anderen Kasse', 'XY', 99)"));
            });
        report::Printers::install(std::unique_ptr<report::Printers>(system));
        dialogs->QueuePrinter(forms::PrinterChoice{kKasse.driver, kKasse.name, kKasse.port, 1});
        // Table, columns and this window's two rows, with the last two members left empty;
        // PrintReport stages the rows and prints them.
        const reports::Staging staging{QStringLiteral("PrintBuchungsJournal"),
                                       kJournalColumns,
                                       {{46083.0, 1001, QStringLiteral("Buchung 1"), "AB", 10.0},
                                        {46084.0, 1002, QStringLiteral("Buchung 2"), "AB", 20.0}},
                                       {},
                                       {}};

        QVERIFY(reports::PrintReport(staging, QStringLiteral("rep_Buchungsjournal.rpt")));
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        // Staged above zero proves the interference happened during the print; no failures shows
        // the other workstation was never blocked, and the PDF holds only this window's rows, 10 +
        // 20 = 30.00.
        QVERIFY(system->Staged() > 0); // the other workstation did stage while the print system was asked
        QCOMPARE(system->Failures(), QStringList{});
        QCOMPARE(m_output->Deliveries().size(), 1);
        const QString text = PdfText(m_output->Deliveries().first().pdfFile);
        QVERIFY2(InOrder(text, {"Buchung 1", "Buchung 2", "30.00"}), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("anderen Kasse")), qPrintable(text));
    }

    void noPrinterSetUpIsSaidInsteadOfAnEmptyChoice()
    {
        // An empty printer list replaces the two of init.
        report::Printers::install(std::make_unique<testsupport::FakePrinters>(QList<report::PrinterInfo>{}));
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(folder.InstallLayout(QStringLiteral("rep_Buchungsjournal.rpt")));
        StageJournal(folder, 2);
        // With nothing to offer no choice is shown; a message box says so and the print returns
        // false.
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
        // A file in a fresh temporary folder, never created.
        const QString missing = dir.filePath(QStringLiteral("DB_PRINT_Tlro.db"));
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(QStringLiteral("rep_Buchungsjournal.rpt"));
        job.DataFiles = {missing};
        // The job fails with a print error and must not create the database while trying to open
        // it.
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
        // 100 − 10 − 10 = 80 mm, less header and footer, leaves 60 mm for six rows. 0 rows:
        // summary on page 1; 5 rows and the summary make 60 mm, one page; 6 rows fill page 1 and
        // push the summary to page 2; 12 rows fill two pages, summary on page 3; 13 rows give 6,
        // 6, then one row and the summary on page 3.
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
        // The page count comes from the document alone, with no output involved, and the page size
        // is given in the layout's units.
        QCOMPARE(document.PageCount(), pages);
        QCOMPARE(document.PageSize(), QSizeF(50, 100));
    }

    void namesTheReceiptLayoutOfTheSetting_data()
    {
        QTest::addColumn<int>("vorlage");
        QTest::addColumn<QString>("layout");
        // Setting 0 names rep_report1.rpt and 3 names rep_report4.rpt; −1 and 4 give an empty
        // name.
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
        // Every name returned must exist among the source layouts.
        if (!layout.isEmpty())
            QVERIFY(QFile::exists(reporttest::SourceLayout(layout)));
    }

    void formatsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Thousands are grouped with an apostrophe whatever the number of # in the format;
        // negative amounts keep their sign, but a value that rounds to zero loses it.
        QTest::newRow("thousands") << QVariant(1234.5) << "#,0.00"
                                   << "1'234.50";
        QTest::newRow("millions, negative") << QVariant(-1234567.891) << "#,##0.00"
                                            << "-1'234'567.89";
        QTest::newRow("no negative zero") << QVariant(-0.004) << "0.00"
                                          << "0.00";
        // 2.675 has no exact binary form and is stored just below it, so the small addition lifts
        // it past the half and shows rounding half up to 2.68.
        QTest::newRow("rounds half up") << QVariant(2.675 + 1e-9) << "0.00"
                                        << "2.68";
        QTest::newRow("whole") << QVariant(1999.6) << "0"
                               << "2000";
        // The b prefix blanks a value that rounds to zero, here 0.001 to 0.00, and formats other
        // values as without it.
        QTest::newRow("blank zero") << QVariant(0.001) << "b#,##0.00"
                                    << "";
        QTest::newRow("blank zero keeps others") << QVariant(1500.0) << "b#,##0.00"
                                                 << "1'500.00";
        // Text that reads as a number is formatted like the number, other text passes unchanged,
        // and null gives an empty string.
        QTest::newRow("number text") << QVariant(QStringLiteral("1234.5")) << "#,0.00"
                                     << "1'234.50";
        QTest::newRow("other text stays") << QVariant(QStringLiteral("gratis")) << "0.00"
                                          << "gratis";
        QTest::newRow("null") << QVariant() << "0.00"
                              << "";
        // A date format takes a number as an OLE day count and drops any fraction of a day; date
        // text in day/month/year or ISO form is rewritten as dd/MM/yyyy.
        QTest::newRow("OLE day") << QVariant(46090.0) << "date"
                                 << "09/03/2026";
        QTest::newRow("OLE day and time") << QVariant(46090.99) << "date"
                                          << "09/03/2026";
        QTest::newRow("date text") << QVariant(QStringLiteral("5/3/2026")) << "date"
                                   << "05/03/2026";
        QTest::newRow("ISO date text") << QVariant(QStringLiteral("2026-03-05")) << "date"
                                       << "05/03/2026";
        // Without a format a number shows in its plain form, whole numbers without decimals.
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

// Generates the main function that runs this test class.
QTEST_MAIN(TestReportJob)
#include "tst_reportjob.moc"
