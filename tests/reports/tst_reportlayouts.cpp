// The report layouts of Reports/: each prints its staged rows in staged order with its headings and
// totals, long lists break into pages that repeat their heading, and receipts are one page as long as
// their content.

#include "ReportTestSupport.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/ReportJob.h"
#include "platform/util/Clock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using reporttest::InOrder;
using reporttest::PdfText;
using reporttest::StagingFolder;

namespace {

// A layout case: stages a small fixture and names the texts the printed report shows, in print order.
struct LayoutCase {
    const char* layout;
    void (*stage)(StagingFolder&);
    QStringList expected;
};

void StageBuchungsjournal(StagingFolder& f)
{
    f.Staging().Execute(QStringLiteral("UPDATE PrintSettings SET BuchungsJournalVonBis = ?"),
                        {QStringLiteral("02/03/2026 - 09/03/2026 / Kurier: JÜ")});
    const QStringList columns{"Datum", "AuftragsNr", "Buchung", "Kurier", "Betrag"};
    // Staged in an order of their own: the report keeps it.
    f.Stage("PrintBuchungsJournal", columns,
            {46090.0, 1003, QStringLiteral("Bäckerei Özdemir, Bern"), "AB", 1234.5});
    f.Stage("PrintBuchungsJournal", columns,
            {46083.0, 1001, QStringLiteral("Müller Hans, Zürich"), QStringLiteral("JÜ"), 42.5});
    f.Stage("PrintBuchungsJournal", columns, {46086.0, 1002, "STORNIERT", "", 0.0});
}

const QList<LayoutCase>& Cases()
{
    static const QList<LayoutCase> cases{
        {"rep_Buchungsjournal.rpt",
         StageBuchungsjournal,
         {"Buchungsjournal",
          "02/03/2026 - 09/03/2026 / Kurier: JÜ",
          "Datum",
          "Auftrags-Nr.",
          "Buchungstext",
          "Kurier",
          "Betrag",
          "09/03/2026",
          "1003",
          "Bäckerei Özdemir, Bern",
          "AB",
          "1'234.50",
          "02/03/2026",
          "1001",
          "Müller Hans, Zürich",
          "JÜ",
          "42.50",
          "05/03/2026",
          "1002",
          "STORNIERT",
          "0.00",
          "Anzahl Buchungen: 3",
          "Total Umsatz:",
          "1'277.00",
          "Seite 1 von 1"}},
    };
    return cases;
}

} // namespace

class TestReportLayouts : public QObject {
    Q_OBJECT

private:
    // Renders a layout of the source tree from the folder's staging database into a PDF file.
    bool Render(StagingFolder& folder, const QString& layout, const QString& pdf)
    {
        report::ReportJob job;
        job.ReportFileName = reporttest::SourceLayout(layout);
        job.DataFiles = {folder.StagingFile()};
        job.Destination = report::ReportDestination::File;
        job.PrintFileName = pdf;
        return job.PrintReport();
    }

private slots:
    void init() { util::SetNow(QDateTime(QDate(2026, 3, 10), QTime(18, 5))); }
    void cleanup() { util::SetNow(QDateTime()); }

    void printsStagedRowsInOrder_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases().at(i).layout) << i;
    }
    void printsStagedRowsInOrder()
    {
        QFETCH(int, index);
        const LayoutCase& c = Cases().at(index);
        testsupport::ScriptedDialogsGuard dialogs;
        StagingFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        c.stage(folder);
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("out.pdf"));
        QVERIFY(Render(folder, QString::fromLatin1(c.layout), pdf));
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        const QString text = PdfText(pdf);
        QString missing;
        QVERIFY2(InOrder(text, c.expected, &missing),
                 qPrintable(missing + QStringLiteral(" not in order in:\n") + text));
    }
};

QTEST_MAIN(TestReportLayouts)
#include "tst_reportlayouts.moc"
