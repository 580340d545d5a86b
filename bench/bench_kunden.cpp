// The customer lookup of every telephone order: GetKundenIDByTelefon among 100,000 customers, for
// numbers stored as telephone numbers, as mobile numbers, and for unknown callers. Before measuring it
// checks with EXPLAIN QUERY PLAN that the lookup reads both columns through their indexes, not by
// scanning the table.

#include "BenchProgram.h"
#include "ShortRun.h"
#include "app/core/modMDI.h"
#include "app/masterdata/modVerwaltungKunden.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kKunden = benchsupport::Sized(100000, 200);
constexpr double kTelefon = 441000000; // customer i has telephone kTelefon + i ...
constexpr double kNatel = 791000000;   // ... and mobile number kNatel + i

std::unique_ptr<testsupport::TestProgramFolder> g_folder;

bool FillCustomers()
{
    g_folder = benchsupport::OpenProgram(testsupport::TestProgramFolder::Content::Empty,
                                         benchsupport::Databases::Business);
    return g_folder &&
           benchsupport::SeedRows(
               QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Telefon, dbl_Telefon, "
                              "txt_Natel, dbl_Natel) VALUES (?, ?, ?, ?, ?)"),
               kKunden, [](int i) {
                   return QVariantList{QStringLiteral("Kunde %1").arg(i),
                                       QStringLiteral("0%1").arg(qint64(kTelefon) + i), kTelefon + i,
                                       QStringLiteral("0%1").arg(qint64(kNatel) + i), kNatel + i};
               });
}

// Every step of the plan must search an index; a SCAN of the table fails the check.
bool UsesIndexes()
{
    QSqlQuery plan = core::MainConnection.Query(QStringLiteral("EXPLAIN QUERY PLAN ") +
                                                    masterdata::KundenIDByTelefonStatement(),
                                                {kTelefon, kTelefon});
    bool telefon = false;
    bool natel = false;
    bool scan = false;
    while (plan.next()) {
        const QString step = plan.value(3).toString();
        std::printf("plan: %s\n", qPrintable(step));
        telefon = telefon || step.contains(QLatin1String("INDEX idx_Kunden_Telefon"));
        natel = natel || step.contains(QLatin1String("INDEX idx_Kunden_Natel"));
        scan = scan || step.startsWith(QLatin1String("SCAN tbl_Verwaltung_Kunden"));
    }
    return telefon && natel && !scan;
}

void BM_GetKundenIDByTelefon(benchmark::State& state)
{
    const int kind = int(state.range(0)); // 0 telephone, 1 mobile, 2 unknown
    const double base = kind == 0 ? kTelefon : kind == 1 ? kNatel : 311000000;
    int i = 0;
    for (auto _ : state) {
        const qint32 id = masterdata::GetKundenIDByTelefon(base + (i * 7919) % kKunden);
        benchmark::DoNotOptimize(id);
        if ((kind == 2) != (id == -1)) {
            state.SkipWithError("the lookup gave a wrong answer");
            return;
        }
        ++i;
    }
}
BENCHMARK(BM_GetKundenIDByTelefon)
    ->ArgName("telefon0_natel1_unbekannt2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(9, 1))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!FillCustomers()) {
        return 1;
    }
    if (!UsesIndexes()) {
        std::fprintf(stderr, "GetKundenIDByTelefon does not search through the indexes\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::MainConnection.Close();
    g_folder.reset();
    return 0;
}
