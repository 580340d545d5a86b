// Renders the booking journal to PDF from a staged journal of n rows: reading the layout and the staged
// rows, laying out the pages and writing the PDF file with its fonts, as a print does.

#include "ShortRun.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportJob.h"
#include "tests/support/TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The environment variable wins when it is set; otherwise the parent of the directory holding this
// source at compile time, as __FILE__ records it.
QString SourceDir()
{
    const QString fromEnvironment = qEnvironmentVariable("TELLARO_SOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral(".."));
}

void StageJournal(const QString& stagingFile, int rows)
{
    db::Connection connection;
    connection.Open(stagingFile);
    // All inserts go into one transaction, so they are committed together rather than one at a
    // time.
    connection.BeginTrans();
    // Clearing first leaves exactly the given number of rows, whatever the folder held before.
    connection.Execute(QStringLiteral("DELETE FROM PrintBuchungsJournal"));
    for (int i = 0; i < rows; ++i) {
        connection.Execute(
            QStringLiteral("INSERT INTO PrintBuchungsJournal (Datum, AuftragsNr, Buchung, Kurier, Betrag) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {46000.0 + i / 40, 1000 + i, QStringLiteral("Müller Jürg, Zürich %1").arg(i % 97),
             QStringLiteral("K%1").arg(i % 7), 12.5 + (i % 300) * 0.35});
    }
    connection.CommitTrans();
    // This runs after the commit, outside the transaction.
    connection.Execute(QStringLiteral("UPDATE PrintSettings SET BuchungsJournalVonBis = 'Alle Buchungen'"));
}

void BM_JournalToPdf(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Each argument gets a fresh folder; if it fails, the run is skipped with the folder's error.
    testsupport::TestProgramFolder folder;
    if (!folder.isValid()) {
        state.SkipWithError(qPrintable(folder.error()));
        return;
    }
    const QString stagingFile = folder.databasePath(QStringLiteral("DB_PRINT_Tlro"));
    // Staging happens before the loop, so only PrintReport is timed.
    StageJournal(stagingFile, rows);

    report::ReportJob job;
    job.ReportFileName = SourceDir() + QStringLiteral("/resources/reports/rep_Buchungsjournal.rpt");
    job.DataFiles = {stagingFile};
    job.Destination = report::ReportDestination::File;
    job.PrintFileName = QDir(folder.path()).filePath(QStringLiteral("journal.pdf"));
    // Each iteration prints the whole journal again to the same PDF path.
    for (auto _ : state) {
        if (!job.PrintReport()) {
            state.SkipWithError("the journal did not print");
            return;
        }
    }
    // The row count is the N of the linear complexity fit requested at registration.
    state.SetComplexityN(rows);
    // This reports a rate in journal rows per second.
    state.SetItemsProcessed(state.iterations() * rows);
    // The size of the last PDF written, in kilobytes, e.g. 51200 bytes gives 50.
    state.counters["pdf_kB"] = double(QFileInfo(job.PrintFileName).size()) / 1024;
}

} // namespace

// The journal's sizes; two small ones in a short run, enough for the complexity fit.
void JournalSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int rows :
         benchsupport::ShortRun() ? std::vector<int>{50, 100} : std::vector<int>{1250, 2500, 5000, 10000})
        benchmark->Arg(rows);
}

BENCHMARK(BM_JournalToPdf)->Apply(JournalSizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // An explicit setting is kept; otherwise the offscreen platform lets the QApplication start
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
