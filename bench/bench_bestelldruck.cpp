// The receipt of a 30-line order from the operator's "Ja" to the job handed to the printer: staging,
// layout, rendering and delivery (here a PDF file instead of a printer). Anchor in the same run: Qt's own
// PDF writer drawing the same 30 lines with a QPainter, no staging and no layout.

#include "ShortRun.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/BestellungDruck.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"
#include "tests/support/FakePrinters.h"
#include "tests/support/TestProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Both benchmarks draw this one fixed order, so the anchor writes the same 30 texts as the
// receipt. Each line is one unit at 18.5 CHF, so TotalMitMWSt adds up to 30 × 18.5 = 555.
orders::Bestellung DreissigZeilen()
{
    orders::Bestellung bestellung;
    bestellung.Kopf.lng_TrxNr = 1234;
    bestellung.Kopf.lng_KundenID = 1;
    bestellung.Kopf.Kurier = QStringLiteral("AB");
    bestellung.Kopf.BestellDatum = QDate(2026, 12, 7);
    bestellung.Kopf.BestellZeit = QStringLiteral("18:30");
    bestellung.Kopf.Lieferzeit = QStringLiteral("19:15");
    bestellung.Kopf.LieferDatum = QDate(2026, 12, 7);
    bestellung.Kopf.Konditionen = QStringLiteral("Bar");
    // Each line is inserted under its row index, 0 to 29.
    for (int row = 0; row < 30; ++row) {
        orders::BestellZeile zeile;
        zeile.Kurzzeichen = QStringLiteral("P%1").arg(row);
        zeile.Bezeichnung = QStringLiteral("Pizza Nr. %1 mit Käse").arg(row);
        zeile.Einheit = QStringLiteral("Stk");
        zeile.Ccy = QStringLiteral("CHF");
        zeile.Anzahl = 1;
        zeile.Preis = 18.5;
        zeile.PreisOhneMWSt = 17.11;
        zeile.MWSt = 8.1;
        bestellung.Zeilen.insert(row, zeile);
        bestellung.Totale.TotalMitMWSt += zeile.Preis;
    }
    return bestellung;
}

// Points at the QTemporaryDir that main creates. It is set before RunSpecifiedBenchmarks and lives
// until main returns, so every run writes its files there.
QTemporaryDir* g_pdfs = nullptr;

void BM_PrintBestellung30(benchmark::State& state)
{
    const orders::Bestellung bestellung = DreissigZeilen();
    for (auto _ : state) {
        // a fresh recorder per run, so the recorded list does not grow with the iterations
        report::Output::install(std::make_unique<report::RecordingOutput>(g_pdfs->path()));
        if (!orders::PrintBestellung(bestellung, QStringLiteral("Müller Jörg\r\nSeestrasse 1\r\n8001 Zürich"),
                                     orders::BelegAusgabe::Drucker)) {
            // The benchmark stops at the first failure instead of measuring runs that no longer
            // print.
            state.SkipWithError("the receipt was not printed");
            return;
        }
    }
}
BENCHMARK(BM_PrintBestellung30)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

void BM_QtPdfWriter30(benchmark::State& state)
{
    const orders::Bestellung bestellung = DreissigZeilen();
    // Every iteration writes the same anchor.pdf again, so the anchor leaves one file however many
    // times it runs.
    const QString file = QDir(g_pdfs->path()).filePath(QStringLiteral("anchor.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        // The page is 80 × 200 mm. The y positions below count in the writer's device units, not
        // millimetres.
        writer.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
        QPainter painter(&writer);
        // Lines start at y = 200 and move 150 down each, so the 30th line is drawn at 200 + 29 ×
        // 150 = 4550.
        int y = 200;
        for (const orders::BestellZeile& zeile : bestellung.Zeilen) {
            painter.drawText(100, y,
                             QStringLiteral("1.00 %1 %2").arg(zeile.Bezeichnung).arg(zeile.Preis, 0, 'f', 2));
            y += 150;
        }
        // The document is finished inside the timed loop, so writing the file counts in the anchor
        // as delivery counts in the receipt.
        painter.end();
    }
}
BENCHMARK(BM_QtPdfWriter30)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, so that Qt starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    testsupport::TestProgramFolder folder(testsupport::TestProgramFolder::Content::Demo);
    if (!folder.isValid()) {
        std::fprintf(stderr, "program folder: %s\n", qPrintable(folder.error()));
        return 1;
    }
    QTemporaryDir pdfs;
    g_pdfs = &pdfs;
    core::MainConnection.Open(folder.databasePath(QStringLiteral("DBTellaro")), db::OpenMode::ReadWrite,
                              true);
    core::LoadSystemEinstellungen();
    // The path is stored before PrintConnection opens it, and it stays in core::PrintDatabasePath
    // for the code that reads it.
    core::PrintDatabasePath = folder.databasePath(QStringLiteral("DB_PRINT_Tlro"));
    core::PrintConnection.Open(core::PrintDatabasePath);
    // One fake printer named "Kasse". The settings below make it printer 1 with one copy and
    // switch printer 2 off, so the receipt has exactly one printer to go to.
    report::Printers::install(std::make_unique<testsupport::FakePrinters>(
        QList<report::PrinterInfo>{{"Kasse", "EPSON TM-T88V", "usb://kasse"}}));
    core::SystemEinstellungen.txt_Printer1_Name = QStringLiteral("Kasse");
    core::SystemEinstellungen.lng_Printer1_Status = 1;
    core::SystemEinstellungen.lng_Printer1_Copies = 1;
    core::SystemEinstellungen.lng_Printer2_Status = 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The installed output and printers are removed before the connections close, the reverse of
    // the order they were set up in.
    report::Output::install(nullptr);
    report::Printers::install(nullptr);
    core::PrintConnection.Close();
    core::MainConnection.Close();
    return 0;
}
