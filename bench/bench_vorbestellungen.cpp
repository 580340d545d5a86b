// The pre-order due check that the main window runs every minute on the user-interface thread:
// CheckVorbestellungen (count panel, due search, alarm window) among 10,000 stored pre-orders, with no
// pre-order due and with one due. Before measuring it checks with EXPLAIN QUERY PLAN that the due search
// reads only the candidate days through the delivery-day index. Anchors in the same run: the count and the
// candidate query as raw prepared statements, and a raw read of every pre-order (what a check without the
// day filter would read each minute).

#include "BenchProgram.h"
#include "ShortRun.h"
#include "app/core/frmMDI.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/orders/VorbestellungPruefung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"

#include <QApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kVorbestellungen = benchsupport::Sized(10000, 100);
const QDateTime kJetzt(QDate(2026, 3, 15), QTime(11, 31));

std::unique_ptr<testsupport::TestProgramFolder> g_folder;

// 10,000 pre-orders over the 100 days from today on, 100 a day at times from 12:00 on: none is due at
// 11:31 with a lead of 30 minutes.
bool FillPreOrders()
{
    g_folder = benchsupport::OpenProgram(testsupport::TestProgramFolder::Content::Demo,
                                         benchsupport::Databases::Business);
    if (!g_folder) {
        return false;
    }
    core::SystemEinstellungen.lng_VorbestellungAutomatischZeit = 30;
    const int heute = util::OleDay(kJetzt.date());
    return benchsupport::SeedRows(
        QStringLiteral("INSERT INTO tbl_Auftragswesen_Vorbestellungen_Master (lng_KundenID, lng_KurierID, "
                       "lng_LieferDatum, txt_LieferDatum, time_Lieferzeit) VALUES (1, 1, ?, '', ?)"),
        kVorbestellungen, [heute](int i) {
            return QVariantList{heute + i % 100, QStringLiteral("%1:%2")
                                                     .arg(12 + (i / 100) % 10)
                                                     .arg((i / 1000) * 5, 2, 10, QLatin1Char('0'))};
        });
}

bool ReadsTheDayIndex()
{
    QSqlQuery plan = core::MainConnection.Query(QStringLiteral("EXPLAIN QUERY PLAN ") +
                                                    orders::FaelligeVorbestellungStatement(),
                                                {util::OleDay(kJetzt.date())});
    bool index = false;
    while (plan.next()) {
        const QString step = plan.value(3).toString();
        std::printf("plan: %s\n", qPrintable(step));
        index = index || step.contains(QLatin1String("INDEX idx_Vorbestellungen_LieferDatum"));
    }
    return index;
}

void BM_CheckVorbestellungen(benchmark::State& state)
{
    const bool faellig = state.range(0) == 1;
    // One tick before the first delivery (none due), or at its delivery time (due).
    util::SetNow(faellig ? kJetzt.addSecs(29 * 60 + 30 * 60) : kJetzt);
    for (auto _ : state) {
        orders::CheckVorbestellungen();
    }
    util::SetNow(QDateTime());
}
BENCHMARK(BM_CheckVorbestellungen)
    ->ArgName("faellig")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

// Anchor: the count and the candidate query of the same tick, as raw prepared statements.
void BM_RawCountAndCandidates(benchmark::State& state)
{
    QSqlQuery count(core::MainConnection.Database());
    count.prepare(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"));
    QSqlQuery candidates(core::MainConnection.Database());
    candidates.prepare(orders::FaelligeVorbestellungStatement());
    for (auto _ : state) {
        count.exec();
        count.next();
        benchmark::DoNotOptimize(count.value(0).toInt());
        count.finish();
        candidates.bindValue(0, util::OleDay(kJetzt.date()));
        candidates.exec();
        while (candidates.next()) {
            benchmark::DoNotOptimize(candidates.value(2).toString());
        }
    }
}
BENCHMARK(BM_RawCountAndCandidates)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

// Anchor: every pre-order read, as a check without the day filter would.
void BM_RawReadAll(benchmark::State& state)
{
    QSqlQuery all(core::MainConnection.Database());
    all.prepare(QStringLiteral(
        "SELECT lng_TrxNr, lng_LieferDatum, time_Lieferzeit FROM tbl_Auftragswesen_Vorbestellungen_Master"));
    for (auto _ : state) {
        all.exec();
        while (all.next()) {
            benchmark::DoNotOptimize(all.value(2).toString());
        }
    }
}
BENCHMARK(BM_RawReadAll)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchsupport::Sized(5, 1))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!FillPreOrders()) {
        return 1;
    }
    if (!ReadsTheDayIndex()) {
        std::fprintf(stderr, "the due search does not read through the delivery-day index\n");
        return 1;
    }
    {
        frmMDI mdi; // the count panel and the alarm's owner, as in the program
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    core::MainConnection.Close();
    g_folder.reset();
    return 0;
}
