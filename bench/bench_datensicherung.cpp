// Backup and restore of a business database with 100,000 orders and 500,000 order lines.
//   BM_Backup:        CreateBackup (SQLite's own copy, checks, fsync, rename), with MB/s of the live file
//   BM_PlainFileCopy: the anchor, a byte copy of the same file with fsync (std::filesystem)
//   BM_Restore:       StageRestore (check + copy + check) and SwapInRestore
//   BM_UiBlocked:     the longest gap between ticks of a 10 ms timer on the user-interface thread while
//                     a backup runs through RunInBackground, beside the same backup run on that thread

#include "ShortRun.h"
#include "app/core/BackgroundWork.h"
#include "app/core/BackupStore.h"
#include "platform/db/Connection.h"
#include "tests/support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// With kLinesPerOrder at 5 the live file holds five lines per order: for example, 100,000 orders
// give 500,000 order lines.
const int kOrders = benchsupport::Sized(100000, 200);
constexpr int kLinesPerOrder = 5;

std::unique_ptr<testsupport::TestProgramFolder> g_folder;
QString g_live;

// FillOrders returns false only when the program folder is invalid. Both inserts share one
// transaction, and g_live keeps the database path for every benchmark below.
bool FillOrders()
{
    g_folder =
        std::make_unique<testsupport::TestProgramFolder>(testsupport::TestProgramFolder::Content::Demo);
    if (!g_folder->isValid()) {
        std::fprintf(stderr, "program folder: %s\n", qPrintable(g_folder->error()));
        return false;
    }
    g_live = g_folder->databasePath(QStringLiteral("DBTellaro"));
    db::Connection connection;
    connection.Open(g_live, db::OpenMode::ReadWrite, true);
    db::Transaction transaction(connection);
    // n runs from 1 to kOrders, so order numbers run 1001 to 1000 + kOrders. Customers cycle
    // through 1 to 6, and the order day advances once every 300 orders.
    connection.Execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO tbl_Auftragswesen_Bestellungen_Master (lng_TrxNr, lng_KundenID, lng_KurierID, "
            "lng_BestellDatum, date_BestellDatum, time_BestellZeit, time_Lieferzeit, txt_Konditionen, "
            "lng_LieferDatum, txt_LieferDatum, dbl_SummeOhneMWSt, dbl_MWStBetrag, dbl_TotalMitMWSt) "
            "SELECT 1000 + i, 1 + i % 6, 1, 46000 + i / 300, 46000 + i / 300.0, '12:30', '13:15', "
            "'bar', 46000 + i / 300, '07/12/2026', 42.5, 3.44, 45.94 FROM n"),
        {kOrders});
    // n runs from 0 to kOrders * 5 - 1, and i / 5 groups five lines under one master number. For i
    // = 7: lng_TrxNrMaster = 1000 + 1 = 1001, and dbl_TrxNr = 1001 + (7 % 5 + 1) * 0.01 = 1001.03.
    connection.Execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO tbl_Auftragswesen_Bestellungen_Details (dbl_TrxNr, lng_TrxNrMaster, "
            "lng_ProduktID, flag_IsProdukt, dbl_Menge, dbl_MengeIntern, \"txt_Stückelung\", lng_Einheit, "
            "txt_Ccy, dbl_PreisMitMWSt, dbl_Rabatt, dbl_MWStSatz, dbl_PreisOhneMWSt) "
            "SELECT 1000 + i / ? + (i % ? + 1) * 0.01, 1000 + i / ?, 1 + i % 15, 1, 1, 1, "
            "'Pizza Margherita gross', 1, 'CHF', 18.5, 0, 8.1, 17.11 FROM n"),
        {kOrders * kLinesPerOrder - 1, kLinesPerOrder, kLinesPerOrder, kLinesPerOrder});
    transaction.Commit();
    // Truncating the write-ahead log after the commit moves every row into the main file. The
    // printed size and SetBytes then measure the whole database, and a plain copy of g_live alone
    // carries all the data.
    connection.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    connection.Close();
    std::printf("live database: %.1f MB, %d orders, %d lines\n", QFileInfo(g_live).size() / 1e6, kOrders,
                kOrders * kLinesPerOrder);
    return true;
}

// Puts each benchmark's output file beside the live database in the program folder.
QString Target(const char* name)
{
    return g_folder->path() + QLatin1Char('/') + QLatin1String(name);
}

void SetBytes(benchmark::State& state)
{
    // Bytes come from the live file's size times the iteration count. For example, 3 iterations
    // over a 50 MB file report 150 MB, which gives the MB/s column.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(g_live).size());
}

void BM_Backup(benchmark::State& state)
{
    const QString target = Target("Backup_TellaroNET_07Dez2026");
    for (auto _ : state) {
        QString reason;
        // A failed backup ends the benchmark with CreateBackup's reason as the error.
        if (!core::CreateBackup(g_live, target, reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    SetBytes(state);
}
BENCHMARK(BM_Backup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(3, 1))
    ->Repetitions(benchsupport::Sized(3, 1))
    ->ReportAggregatesOnly(true);

void BM_PlainFileCopy(benchmark::State& state)
{
    const std::filesystem::path target = Target("plain-copy.db").toStdString();
    for (auto _ : state) {
        std::filesystem::copy_file(g_live.toStdString(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        // The copy is reopened read-only and fsynced so this anchor also waits for the disk, as
        // the backup's own fsync does.
        const int fd = ::open(target.c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
    SetBytes(state);
}
BENCHMARK(BM_PlainFileCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(3, 1))
    ->Repetitions(benchsupport::Sized(3, 1))
    ->ReportAggregatesOnly(true);

void BM_Restore(benchmark::State& state)
{
    const QString backup = Target("restore-source.db");
    QString reason;
    // The source backup is made once before the loop, outside the timing, so each iteration times
    // only staging and swapping in.
    if (!core::CreateBackup(g_live, backup, reason)) {
        state.SkipWithError(qPrintable(reason));
        return;
    }
    for (auto _ : state) {
        const QString staged = core::StageRestore(g_live, backup, reason);
        // An empty staged path means staging failed; the short-circuit then skips SwapInRestore,
        // and reason holds the message of whichever step failed.
        if (staged.isEmpty() || !core::SwapInRestore(g_live, staged, reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    SetBytes(state);
}
BENCHMARK(BM_Restore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(3, 1))
    ->Repetitions(benchsupport::Sized(3, 1))
    ->ReportAggregatesOnly(true);

// The longest pause of the user-interface thread's 10 ms timer during one backup.
void BM_UiBlocked(benchmark::State& state)
{
    // Argument 0 runs the backup directly on this thread; argument 1 runs it through
    // RunInBackground.
    const bool background = state.range(0) == 1;
    const QString target = Target("Backup_ui.db");
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        // Each tick records the time since the previous tick and keeps the largest such span.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gap = std::max(gap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start();
        clock.start();
        QString reason;
        int lastPercent = -1;
        int moves = 0;
        bool ok = false;
        if (background) {
            // The progress lambda counts only changes of the reported percent: reports 0, 0, 5, 5,
            // 10 give 3 moves.
            ok = core::RunInBackground(
                [&](std::atomic<int>& progress) {
                    return core::CreateBackup(g_live, target, reason, &progress);
                },
                [&](int percent) {
                    moves += percent != lastPercent ? 1 : 0;
                    lastPercent = percent;
                });
        } else {
            // On this branch no events are processed during CreateBackup, so no tick fires until
            // it returns.
            ok = core::CreateBackup(g_live, target, reason);
        }
        // The span after the final tick counts too. On the direct branch this is the whole time
        // the thread was blocked, since last may still be 0.
        gap = std::max(gap, clock.elapsed() - last);
        ticker.stop();
        if (!ok) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
        if (background) {
            // Each iteration overwrites this counter, so it reports the last run's count.
            state.counters["progress_steps"] = moves;
        }
        // The reported pause is the largest over all iterations, not their mean.
        longest = std::max(longest, double(gap));
    }
    state.counters["longest_ui_pause_ms"] = longest;
}
BENCHMARK(BM_UiBlocked)
    ->ArgName("worker")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(3, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The database is filled once before any benchmark runs; a failure exits with code 1.
    if (!FillOrders()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The folder is released only after every benchmark has finished, since all targets and the
    // live database lie inside it.
    g_folder.reset();
    return 0;
}
