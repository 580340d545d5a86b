// The property pages on a control of 500 columns: opening them (every page reads its values, the Columns
// page fills its attribute grid of 500 rows and 22 cells each) and applying untouched, against the anchor of
// filling a QTableWidget with the same 500 x 22 texts.
#include "GridBenchMain.h"
#include "ShortRun.h"
#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/pages/PropertyPagesDialog.h"
#include "engine/Messages.h"

#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace tabulon;

namespace {

// The row count of the attribute grid, one row per column of the control; the same count sizes the
// anchor table.
const int kColumns = benchsupport::Sized(500, 20);
constexpr int kAttributes = 22;

// Mean seconds per iteration, stored under "pages" and "qt" by the two benchmarks and read by main
// once all have run; a benchmark left out by a filter leaves its key absent, and main's operator[]
// then prints 0.0.
std::map<std::string, double> g_seconds;

void BM_PagesOpenAndApply(benchmark::State& state)
{
    // The control and its columns are built once, outside the loop, so only opening and applying
    // the pages is timed.
    CTabulonCtrl control;
    control.setAmbientUserMode(false);
    control.grid().send(TBM_SETCOLCOUNT, kColumns);
    // The span is measured by hand, not taken from the library's own timing, so that main can
    // print it; it is divided by the iteration count at the end.
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The dialog is destroyed at the end of each iteration, after the stop time is taken, so
        // its teardown stays out of the total.
        PropertyPagesDialog dialog({&control});
        const bool ok = dialog.applyAll();
        total += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(ok);
    }
    g_seconds["pages"] =
        std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

void BM_QtTableFill(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTableWidget table(kColumns, kAttributes);
        for (int r = 0; r < kColumns; ++r) {
            for (int c = 0; c < kAttributes; ++c) {
                // The table owns the items; like the dialog, its destruction falls after the
                // measured span.
                table.setItem(r, c, new QTableWidgetItem(QStringLiteral("short integer")));
            }
        }
        total += std::chrono::steady_clock::now() - start;
    }
    g_seconds["qt"] = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

BENCHMARK(BM_PagesOpenAndApply)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));
BENCHMARK(BM_QtTableFill)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));

} // namespace

int main(int argc, char** argv)
{
    if (benchsupport::RunGridBenchmarks(argc, argv) != 0) {
        return 1;
    }
    // Seconds times 1000 gives milliseconds, e.g. 0.42 s prints 420.0; the text says 500 columns
    // whatever kColumns is.
    std::printf(
        "\nproperty pages of a 500-column control, opened and applied untouched: %.1f ms (goal under 1000)\n",
        g_seconds["pages"] * 1000.0);
    std::printf("anchor, a QTableWidget filled with 500 x 22 texts: %.1f ms\n", g_seconds["qt"] * 1000.0);
    StopGridEngine();
    return 0;
}
