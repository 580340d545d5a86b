// The order store on a large order table: save and reload of a 100-line order, and the first, last, next
// and previous number lookups among 1,000,000 orders. Before measuring it checks with EXPLAIN QUERY PLAN
// that each lookup walks the key (no scan of the table in another order, no sort). Each figure is shown
// beside its anchor: the same work as raw prepared SQLite statements without the store around them.

#include "BenchProgram.h"
#include "ShortRun.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// 1,000,000 orders in a measuring run, 2,000 in a short one.
const int kOrders = benchsupport::Sized(1000000, 2000);
// The lowest stored number. A lookup that returns less than this counts as having found nothing.
constexpr int kFirst = 1000;

std::unique_ptr<testsupport::TestProgramFolder> g_folder;

// The lines cycle through product IDs 1 to 10. PreisOhneMWSt is 18.5 / 1.081 ≈ 17.11, so the 8.1 %
// VAT is inside Preis, and both totals are summed line by line.
orders::Bestellung HundredLines()
{
    orders::Bestellung bestellung;
    bestellung.Kopf.lng_KundenID = 1;
    bestellung.Kopf.lng_KurierID = 1;
    bestellung.Kopf.BestellDatum = QDate(2026, 12, 7);
    bestellung.Kopf.BestellZeit = QStringLiteral("18:30");
    bestellung.Kopf.Lieferzeit = QStringLiteral("19:15");
    bestellung.Kopf.Konditionen = QStringLiteral("Bar");
    bestellung.Kopf.LieferDatum = QDate(2026, 12, 8);
    for (int row = 0; row < orders::kBestellZeilen; ++row) {
        orders::BestellZeile zeile;
        zeile.ProduktID = 1 + row % 10;
        zeile.IsProdukt = 1;
        zeile.Bezeichnung = QStringLiteral("Pizza %1").arg(row);
        zeile.Anzahl = 1;
        zeile.AnzahlIntern = 1;
        zeile.Einheit = QStringLiteral("Stk");
        zeile.Ccy = QStringLiteral("CHF");
        zeile.Preis = 18.5;
        zeile.MWSt = 8.1;
        zeile.PreisOhneMWSt = 18.5 / 1.081;
        bestellung.Zeilen.insert(row, zeile);
        bestellung.Totale.TotalMitMWSt += zeile.Preis;
        bestellung.Totale.SummeOhneMWSt += zeile.PreisOhneMWSt;
    }
    return bestellung;
}

bool FillOrders()
{
    // Only the business database is opened, which is the only one the store and the raw statements
    // use.
    g_folder = benchsupport::OpenProgram(testsupport::TestProgramFolder::Content::Demo,
                                         benchsupport::Databases::Business);
    // Every third number is left out, so next and previous have gaps to cross.
    return g_folder &&
           benchsupport::SeedRows(
               QStringLiteral("INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr, lng_KundenID, "
                              "lng_KurierID, lng_BestellDatum, dbl_TotalMitMWSt) VALUES (?, 1, 1, ?, 25.5)"),
               kOrders, [](int i) {
                   // Order i gets number kFirst + i + i/2: i = 0, 1, 2, 3, 4 give 1000, 1001,
                   // 1003, 1004, 1006, and the last order (i = 999,999) gets 1,500,998. The day
                   // advances once every 300 orders, starting at 46000.
                   return QVariantList{kFirst + i + i / 2, 46000 + i / 300};
               });
}

// A lookup walks the key when its plan reads the table by rowid (a SEARCH on the key, or a SCAN that
// stops after LIMIT 1 because the table is stored in key order) and needs no sort of its own.
bool WalksTheKey(const char* name, const QString& statement, bool bound)
{
    // The bound statements are planned with kFirst + 500000, a number inside the filled range.
    QSqlQuery plan = core::MainConnection.Query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement,
                                                bound ? QVariantList{kFirst + 500000} : QVariantList{});
    bool key = false;
    bool sort = false;
    while (plan.next()) {
        // Column 3 of SQLite's EXPLAIN QUERY PLAN result holds the text of each step, which is
        // printed and then tested.
        const QString step = plan.value(3).toString();
        std::printf("plan %-9s %s\n", name, qPrintable(step));
        // One step on the key is enough, but any TEMP B-TREE (a sort or grouping) in any step
        // makes the plan fail.
        key = key || step.contains(QLatin1String("USING INTEGER PRIMARY KEY")) ||
              step == QLatin1String("SCAN tbl_Auftragswesen_Bestellungen_Master");
        sort = sort || step.contains(QLatin1String("TEMP B-TREE"));
    }
    return key && !sort;
}

void Lookup(benchmark::State& state)
{
    const int kind = int(state.range(0)); // 0 first, 1 last, 2 next, 3 previous
    int i = 0;
    for (auto _ : state) {
        // Stepping by 7919 modulo kOrders spreads the start numbers over the range: i = 1 gives
        // 1000 + 1 + 7919 = 8920. Start numbers can fall on gaps, which next and previous must
        // cross.
        const qint32 from = kFirst + 1 + (i++ * 7919) % kOrders;
        const qint32 found = kind == 0   ? orders::GetFirstTrxNr()
                             : kind == 1 ? orders::GetLastTrxNr()
                             : kind == 2 ? orders::GetNextTrxNr(from)
                                         : orders::GetPreviousTrxNr(from);
        benchmark::DoNotOptimize(found);
        if (found < kFirst) {
            state.SkipWithError("the lookup gave no number");
            return;
        }
    }
}
void BM_StoreLookup(benchmark::State& state)
{
    // DenseRange(0, 3) below registers one run per lookup kind.
    Lookup(state);
}
BENCHMARK(BM_StoreLookup)
    ->ArgName("first0_last1_next2_prev3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

// Anchor: the same statements, prepared once and run again as bare QSqlQuery.
void BM_RawLookup(benchmark::State& state)
{
    const int kind = int(state.range(0));
    // The statements come from the store itself, so the anchor runs exactly the store's SQL.
    const QString sql = kind == 0   ? orders::FirstTrxNrStatement()
                        : kind == 1 ? orders::LastTrxNrStatement()
                        : kind == 2 ? orders::NextTrxNrStatement()
                                    : orders::PreviousTrxNrStatement();
    QSqlQuery query(core::MainConnection.Database());
    query.prepare(sql);
    int i = 0;
    for (auto _ : state) {
        // Only next and previous take a parameter. First and last rerun the unchanged statement.
        if (kind >= 2) {
            query.bindValue(0, kFirst + 1 + (i++ * 7919) % kOrders);
        }
        if (!query.exec() || !query.next()) {
            state.SkipWithError("the raw query gave no row");
            return;
        }
        benchmark::DoNotOptimize(query.value(0).toInt());
        // Releases the result so the next exec starts fresh while the prepared statement is kept.
        query.finish();
    }
}
BENCHMARK(BM_RawLookup)
    ->ArgName("first0_last1_next2_prev3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

void BM_SaveBestellung100(benchmark::State& state)
{
    const orders::Bestellung bestellung = HundredLines();
    for (auto _ : state) {
        // Every iteration stores one more order, so the table grows as the benchmark runs.
        if (!orders::SaveBestellung(bestellung)) {
            state.SkipWithError("the order was not stored");
            return;
        }
    }
}
BENCHMARK(BM_SaveBestellung100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

// Anchor: one transaction with a header and 100 line rows inserted by prepared statements.
void BM_RawInsert101(benchmark::State& state)
{
    // Starts above every seeded number (the highest is 1,500,998) and is raised before each
    // insert, so no header number repeats.
    qint32 nummer = 900000000;
    QSqlQuery header(core::MainConnection.Database());
    header.prepare(
        QStringLiteral("INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr, lng_KundenID, "
                       "lng_KurierID, lng_BestellDatum, dbl_TotalMitMWSt) VALUES (?, 1, 1, 46363, 1850)"));
    QSqlQuery line(core::MainConnection.Database());
    line.prepare(
        QStringLiteral("INSERT INTO tbl_Auftragswesen_Bestellungen_Details (dbl_TrxNr, lng_TrxNrMaster, "
                       "lng_ProduktID, flag_IsProdukt, dbl_Menge, txt_Ccy, dbl_PreisMitMWSt) "
                       "VALUES (?, ?, 1, 1, 1, 'CHF', 18.5)"));
    for (auto _ : state) {
        ++nummer;
        // BEGIN IMMEDIATE takes the write lock at the start, and the header and all its lines
        // commit together, as in one save.
        core::MainConnection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
        header.bindValue(0, nummer);
        header.exec();
        for (int row = 0; row < orders::kBestellZeilen; ++row) {
            // Line numbers follow the header number in hundredths: row 0 of order 900000001 gets
            // 900000001.01.
            line.bindValue(0, nummer + (row + 1) * 0.01);
            line.bindValue(1, nummer);
            line.exec();
        }
        core::MainConnection.Execute(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_RawInsert101)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

void BM_LoadBestellung100(benchmark::State& state)
{
    // The order is stored once before timing, so only the reload is measured.
    const std::optional<qint32> nummer = orders::SaveBestellung(HundredLines());
    if (!nummer) {
        state.SkipWithError("the order was not stored");
        return;
    }
    for (auto _ : state) {
        const orders::GeladeneBestellung geladen = orders::LoadBestellung(*nummer);
        // An order is complete only when the number of lines read back equals
        // orders::kBestellZeilen.
        if (geladen.Daten.Zeilen.size() != orders::kBestellZeilen) {
            state.SkipWithError("the order came back incomplete");
            return;
        }
    }
}
BENCHMARK(BM_LoadBestellung100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

// Anchor: the header row and the 100 line rows read by bare queries, values taken, no lookups.
void BM_RawSelect101(benchmark::State& state)
{
    // With the benchmarks run in registration order, the highest number belongs to an order
    // written with its lines by an earlier benchmark. Run alone, this can be a seeded header that
    // has no lines.
    const qint32 nummer = orders::GetLastTrxNr();
    QSqlQuery header(core::MainConnection.Database());
    header.prepare(QStringLiteral("SELECT * FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = ?"));
    QSqlQuery lines(core::MainConnection.Database());
    lines.prepare(
        QStringLiteral("SELECT * FROM tbl_Auftragswesen_Bestellungen_Details WHERE lng_TrxNrMaster = ?"));
    for (auto _ : state) {
        header.bindValue(0, nummer);
        header.exec();
        while (header.next()) {
            benchmark::DoNotOptimize(header.value(0));
        }
        lines.bindValue(0, nummer);
        lines.exec();
        int rows = 0;
        while (lines.next()) {
            // Reads the first 14 columns of each line row, so the values are actually fetched.
            for (int c = 0; c < 14; ++c) {
                benchmark::DoNotOptimize(lines.value(c));
            }
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RawSelect101)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // A QCoreApplication is enough, since these benchmarks show no widgets.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!FillOrders()) {
        return 1;
    }
    // Because of &&, checking stops at the first lookup whose plan fails, and the later plans are
    // not printed. Nothing is measured unless all four plans pass.
    const bool plans = WalksTheKey("first", orders::FirstTrxNrStatement(), false) &&
                       WalksTheKey("last", orders::LastTrxNrStatement(), false) &&
                       WalksTheKey("next", orders::NextTrxNrStatement(), true) &&
                       WalksTheKey("previous", orders::PreviousTrxNrStatement(), true);
    if (!plans) {
        std::fprintf(stderr, "a number lookup does not walk the key\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection closes before the program folder and its database are removed.
    core::MainConnection.Close();
    g_folder.reset();
    return 0;
}
