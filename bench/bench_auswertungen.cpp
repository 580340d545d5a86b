// The reports over a restaurant's three years: 10,000 or 100,000 orders with ten lines each (100,000
// or 1,000,000 order lines). Measured: the turnover window's whole computation (period sum of a month,
// the newest days, the months and the years), the product and the category turnover of one year, and
// the booking journal of one month opened and shown. Beside each stands a raw query that reads the
// same rows once without grouping (the anchor), so the figures can be judged on any machine; the end
// prints each figure beside its anchor with their ratio.

#include "ShortRun.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/reports/ArtikelUmsatzQueries.h"
#include "app/reports/frmAuswertungenBuchungsjournal.h"
#include "app/reports/modAuswertungenUmsatz.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"
#include "tests/support/TestProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const QDate kHeute(2028, 3, 15);
constexpr int kZeilen = 10; // lines per order

std::unique_ptr<testsupport::TestProgramFolder> g_folder;
int g_orders = 0;

// Orders spread evenly over the three years up to today, at times through the day, on five couriers;
// each line names one of 40 products in 8 categories.
void Fill(int orders)
{
    if (g_orders == orders)
        return;
    core::CloseDatabases();
    g_folder.reset();
    g_folder = std::make_unique<testsupport::TestProgramFolder>();
    if (!g_folder->isValid() || !core::OpenDatabases()) {
        std::fprintf(stderr, "program folder: %s\n", qPrintable(g_folder->error()));
        std::exit(1);
    }
    core::LoadSystemEinstellungen();
    db::Transaction transaction(core::MainConnection);
    for (int k = 1; k <= 8; ++k)
        core::MainConnection.Execute(
            QStringLiteral(
                "INSERT INTO tbl_Verwaltung_ProdukteKategorien (lng_ID, txt_ProduktGruppe) VALUES (?, ?)"),
            {k, QStringLiteral("Kategorie %1").arg(k)});
    for (int p = 1; p <= 40; ++p)
        core::MainConnection.Execute(QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte (lng_ID, "
                                                    "lng_ProduktGruppe, txt_Kurzzeichen) VALUES (?, ?, ?)"),
                                     {p, 1 + p % 8, QStringLiteral("P%1").arg(p)});
    // A new database holds courier 1 (K1) already; it stays the first of the five.
    for (int c = 1; c <= 5; ++c)
        core::MainConnection.Execute(
            QStringLiteral(
                "INSERT OR REPLACE INTO tbl_Verwaltung_Kuriere (lng_ID, txt_Kurzzeichen) VALUES (?, ?)"),
            {c, QStringLiteral("K%1").arg(c)});
    const int lastDay = util::OleDay(kHeute);
    const int days = 3 * 365;
    for (int i = 0; i < orders; ++i) {
        const int trx = 100000 + i;
        const int day = lastDay - days + int(qint64(i) * days / orders);
        const double now = day + (10 * 60 + (i * 7) % 720) / 1440.0;
        core::MainConnection.Execute(
            QStringLiteral(
                "INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr, lng_KundenID, "
                "lng_KurierID, lng_BestellDatum, date_BestellDatum, dbl_BestellDatumNow, "
                "lng_LieferDatum, txt_LieferDatum, dbl_SummeOhneMWSt, dbl_MWStBetrag, dbl_TotalMitMWSt) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)"),
            {trx, 1 + i % 5000, 1 + i % 5, day, double(day), now, day, 92.5, 7.5, 100.0});
        for (int z = 1; z <= kZeilen; ++z) {
            core::MainConnection.Execute(
                QStringLiteral(
                    "INSERT INTO tbl_Auftragswesen_Bestellungen_Details (dbl_TrxNr, lng_TrxNrMaster, "
                    "lng_ProduktID, flag_IsProdukt, dbl_MengeIntern, dbl_PreisMitMWSt, dbl_Rabatt, "
                    "dbl_PreisOhneMWSt, dbl_BestellZeitDouble) VALUES (?, ?, ?, 1, 1, 10, 0, 9.25, ?)"),
                {trx + z * 0.01, trx, 1 + (i + z) % 40, now});
        }
    }
    transaction.Commit();
    core::MainConnection.Execute(QStringLiteral("ANALYZE"));
    g_orders = orders;
}

void Walk(const QString& sql, const QVariantList& values, benchmark::State& state)
{
    QSqlQuery query = core::MainConnection.Query(sql, values);
    double sum = 0;
    while (query.next())
        sum += query.value(0).toDouble();
    benchmark::DoNotOptimize(sum);
    (void)state;
}

void Lines(benchmark::State& state)
{
    state.counters["orders"] = double(state.range(0));
    state.counters["lines"] = double(state.range(0) * kZeilen);
}

// The turnover window's refresh and period sum.
void BM_Umsatz(benchmark::State& state)
{
    Fill(int(state.range(0)));
    const int von = util::OleDay(QDate(2028, 2, 1));
    const int bis = util::OleDay(QDate(2028, 2, 29));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reports::UmsatzZeitraum({}, von, bis));
        benchmark::DoNotOptimize(reports::CalculateUmsatzTagMonatJahr({}, 2028));
    }
    Lines(state);
}

// Anchor: one raw pass over every order header.
void BM_Umsatz_Anchor_RawScan(benchmark::State& state)
{
    Fill(int(state.range(0)));
    for (auto _ : state)
        Walk(QStringLiteral("SELECT dbl_TotalMitMWSt FROM tbl_Auftragswesen_Bestellungen_Master"), {}, state);
    Lines(state);
}

// Prints how the database runs a query (once per size and query), so the figures can be read with it.
void PrintPlan(const char* name, const reports::Query& query)
{
    static QSet<QString> printed;
    const QString key = QStringLiteral("%1/%2").arg(QLatin1String(name)).arg(g_orders);
    if (printed.contains(key))
        return;
    printed.insert(key);
    QSqlQuery plan =
        core::MainConnection.Query(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql, query.values);
    std::fprintf(stderr, "query plan of %s, %d orders:\n", name, g_orders);
    while (plan.next())
        std::fprintf(stderr, "  %s\n", qPrintable(plan.value(3).toString()));
}

// Product and category turnover of one year (the window's query and its walk for the totals).
void BM_ArtikelUmsatzJahr(benchmark::State& state)
{
    Fill(int(state.range(0)));
    const reports::Zeitfenster jahr = reports::Zeitspanne(
        util::OleDay(QDate(2027, 1, 1)), 0.0, util::OleDay(QDate(2027, 12, 31)), 23.0 / 24 + 59.0 / 1440);
    const reports::Gliederung gliederung =
        state.range(1) == 0 ? reports::Gliederung::Produkte : reports::Gliederung::Kategorien;
    PrintPlan(state.range(1) == 0 ? "ProdukteUmsatzJahr" : "KategorienUmsatzJahr",
              reports::ArtikelUmsatzQuery(gliederung, jahr, std::nullopt, QStringLiteral("CHF")));
    for (auto _ : state) {
        const reports::Query query =
            reports::ArtikelUmsatzQuery(gliederung, jahr, std::nullopt, QStringLiteral("CHF"));
        QSqlQuery rows = core::MainConnection.Query(query.sql, query.values);
        double total = 0;
        while (rows.next())
            total += rows.value(QStringLiteral("TotalUmsatz")).toDouble();
        benchmark::DoNotOptimize(total);
    }
    Lines(state);
}

// Anchor: the same year's lines read raw through the same join and the same indexed days, without
// grouping.
void BM_ArtikelUmsatzJahr_Anchor_RawJoin(benchmark::State& state)
{
    Fill(int(state.range(0)));
    const int von = util::OleDay(QDate(2027, 1, 1));
    const int bis = util::OleDay(QDate(2027, 12, 31));
    for (auto _ : state)
        Walk(QStringLiteral(
                 "SELECT d.dbl_PreisMitMWSt FROM tbl_Auftragswesen_Bestellungen_Master AS m "
                 "INNER JOIN tbl_Auftragswesen_Bestellungen_Details AS d ON d.lng_TrxNrMaster = m.lng_TrxNr "
                 "WHERE m.lng_BestellDatum >= ? AND m.lng_BestellDatum <= ? "
                 "AND m.dbl_BestellDatumNow >= ? AND m.dbl_BestellDatumNow <= ?"),
             {von, bis, double(von), bis + 1.0}, state);
    Lines(state);
}

// The booking journal window opened and shown for one month (date filter), then closed.
void BM_BuchungsjournalMonat(benchmark::State& state)
{
    Fill(int(state.range(0)));
    for (auto _ : state) {
        auto* window = new frmAuswertungenBuchungsjournal();
        window->findChild<QCheckBox*>(QStringLiteral("check_Datum"))->click();
        window->findChild<QLineEdit*>(QStringLiteral("txt_DatumVon"))->setText(QStringLiteral("01/02/2028"));
        window->findChild<QLineEdit*>(QStringLiteral("txt_DatumBis"))->setText(QStringLiteral("29/02/2028"));
        window->findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
        delete window;
    }
    Lines(state);
}

// Anchor: the month's rows of the journal view read raw.
void BM_BuchungsjournalMonat_Anchor_RawView(benchmark::State& state)
{
    Fill(int(state.range(0)));
    const int von = util::OleDay(QDate(2028, 2, 1));
    const int bis = util::OleDay(QDate(2028, 2, 29));
    for (auto _ : state)
        Walk(QStringLiteral(
                 "SELECT dbl_TotalMitMWSt, date_BestellDatum, lng_TrxNr, txt_Buchungstext, txt_Kurier "
                 "FROM view_Auswertungen_Buchungsjournal WHERE lng_BestellDatum >= ? AND "
                 "lng_BestellDatum <= ?"),
             {von, bis}, state);
    Lines(state);
}

// Keeps each figure (the median of its repetitions, or its one run) in milliseconds by name and size, so
// the end can print every figure beside its anchor.
class AnchorReporter : public benchmark::ConsoleReporter {
public:
    AnchorReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    std::map<std::string, double> ms; // "Umsatz/10000"

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool figure = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (figure && !run.error_occurred) {
                const std::string orders = run.run_name.args.substr(0, run.run_name.args.find('/'));
                ms[run.run_name.function_name + '/' + orders] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintBesideAnchors(const std::map<std::string, double>& ms, const std::vector<int>& sizes)
{
    const char* const pairs[][2] = {{"Umsatz", "Umsatz_Anchor_RawScan"},
                                    {"ProdukteUmsatzJahr", "ArtikelUmsatzJahr_Anchor_RawJoin"},
                                    {"KategorienUmsatzJahr", "ArtikelUmsatzJahr_Anchor_RawJoin"},
                                    {"BuchungsjournalMonat", "BuchungsjournalMonat_Anchor_RawView"}};
    std::printf("\n%-8s %-22s %10s %-36s %10s %7s\n", "orders", "figure", "ms", "anchor", "ms", "ratio");
    for (const int orders : sizes) {
        for (const auto& pair : pairs) {
            const auto figure = ms.find(std::string(pair[0]) + '/' + std::to_string(orders));
            const auto anchor = ms.find(std::string(pair[1]) + '/' + std::to_string(orders));
            if (figure == ms.end() || anchor == ms.end())
                continue;
            std::printf("%-8d %-22s %10.2f %-36s %10.2f %7.2f\n", orders, pair[0], figure->second, pair[1],
                        anchor->second, anchor->second > 0 ? figure->second / anchor->second : 0.0);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    util::SetNow(QDateTime(kHeute, QTime(12, 0)));
    // All measurements of one size run before the next size is filled.
    const std::vector<int> sizes =
        benchsupport::ShortRun() ? std::vector<int>{100} : std::vector<int>{10000, 100000};
    for (const int orders : sizes) {
        const auto add = [](const char* name, void (*function)(benchmark::State&),
                            std::vector<int64_t> args) {
            benchmark::RegisterBenchmark(name, function)
                ->Args(args)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(benchsupport::Sized(5, 1))
                ->ReportAggregatesOnly(true);
        };
        add("Umsatz", BM_Umsatz, {orders});
        add("Umsatz_Anchor_RawScan", BM_Umsatz_Anchor_RawScan, {orders});
        add("ProdukteUmsatzJahr", BM_ArtikelUmsatzJahr, {orders, 0});
        add("KategorienUmsatzJahr", BM_ArtikelUmsatzJahr, {orders, 1});
        add("ArtikelUmsatzJahr_Anchor_RawJoin", BM_ArtikelUmsatzJahr_Anchor_RawJoin, {orders});
        add("BuchungsjournalMonat", BM_BuchungsjournalMonat, {orders});
        add("BuchungsjournalMonat_Anchor_RawView", BM_BuchungsjournalMonat_Anchor_RawView, {orders});
    }
    benchmark::Initialize(&argc, argv);
    AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBesideAnchors(reporter.ms, sizes);
    core::CloseDatabases();
    g_folder.reset();
    return 0;
}
