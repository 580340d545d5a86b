// The grid against Qt's own table: 100,000 rows x 10 columns filled through TBM_SETVALUE, read back through
// TBM_GETVALUE, and the visible part of the table painted into a 1920 x 1080 image; the same work with a
// QTableView over a QStandardItemModel. After the runs it prints each pair of times and their ratio
// (grid / Qt; below 1.0 the grid is faster). Last, a table of 100 rows grows to 8,000 columns in one
// TBM_SETCOLCOUNT, against QStandardItemModel::setColumnCount.
//
// Painting: the grid paints through TBM_DRAW into the image (headings, row numbers, grid lines, every cell's
// background and formatted text, the focus mark); the view renders itself into an image of the same size
// with the same heading height, label width, column widths and row height, so both paint the same cells.

#include "GridBenchMain.h"
#include "ShortRun.h"
#include "control/GridModule.h"
#include "control/GridWindow.h"
#include "control/QPainterDeviceContext.h"
#include "engine/DataTypes.h"
#include "engine/DirectRead.h"
#include "engine/Messages.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tabulon;

// Compares the grid engine, driven through window messages on a hidden GridWindow, with Qt's model
// and view on the same data: filling, reading back, painting, growing the column count and
// sorting. Every benchmark times only its own work with steady_clock. It stores the mean seconds
// per iteration in g_seconds under a name such as "fill grid" or "sort int std", and main reads
// those names back after all runs to print the comparison tables. The grid is addressed by first
// setting a target column and row with TBM_SETTARGET, then sending the value, find or rectangle
// message that works on that target. Setup and teardown inside a loop run with timing paused.
const int kRows = benchsupport::Sized(100000, 500);
constexpr int kColumns = 10;
constexpr int kTextColumns = 5; // columns 5..9 hold texts, 0..4 whole numbers
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::map<std::string, double> g_seconds; // mean seconds per iteration of each benchmark

void Record(const std::string& name, std::chrono::steady_clock::duration total, benchmark::State& state)
{
    // For example, 3 iterations totalling 1.5 s store 0.5.
    g_seconds[name] = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

void Text(char* out, int row, int column)
{
    // 16 bytes with the terminator, the data length set for the text columns; the longest label
    // here, R99999C9, needs 9.
    std::snprintf(out, 16, "R%dC%d", row, column);
}

std::unique_ptr<GridWindow> MakeGrid()
{
    auto grid =
        std::make_unique<GridWindow>(nullptr, 0, TBS_NUMBERS | TBS_ROWNUMBERS | TBS_HGRID | TBS_VGRID);
    grid->resize(kWidth, kHeight);
    // A hidden widget gets its resize event only when shown: the engine is told its size directly.
    grid->send(WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(kWidth, kHeight)));
    grid->send(TBM_SETCOLCOUNT, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        // The last kTextColumns columns hold texts of 16 bytes and the others hold 4-byte
        // integers; FillGrid, BM_GridRead and the sort tests rely on this split.
        const bool text = c >= kColumns - kTextColumns;
        grid->send(TBM_SETDATATYPE, static_cast<WPARAM>(c), text ? TBT_ZSTRING : TBT_INT4);
        if (text) {
            grid->send(TBM_SETDATALEN, static_cast<WPARAM>(c), 16);
        }
        grid->send(TBM_SETCOLWIDTH, static_cast<WPARAM>(c), 80);
        const std::string heading = "Spalte " + std::to_string(c + 1);
        grid->send(TBM_SETHEADING, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(heading.c_str()));
    }
    return grid;
}

void FillGrid(GridWindow& grid)
{
    // Redraw is switched off while filling so no cell change paints, and switched back on at the
    // end.
    grid.send(WM_SETREDRAW, 0);
    // The row count goes in lParam, with wParam left 0.
    grid.send(TBM_SETROWCOUNT, 0, kRows);
    char text[16] = {};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // TBM_SETTARGET takes the column in wParam and the row in lParam; the TBM_SETVALUE
            // that follows writes to that cell.
            grid.send(TBM_SETTARGET, static_cast<WPARAM>(c), r);
            if (c >= kColumns - kTextColumns) {
                // The buffer is cleared first, so all 16 bytes handed over hold the label and then
                // zeros, not bytes left from a longer earlier label.
                std::memset(text, 0, sizeof text);
                Text(text, r, c);
                grid.send(TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(text));
            } else {
                // The integer is the cell's index in row order: row 3, column 2 holds 32.
                std::int32_t v = r * kColumns + c;
                grid.send(TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(&v));
            }
        }
    }
    grid.send(WM_SETREDRAW, 1);
}

std::unique_ptr<QStandardItemModel> MakeModel()
{
    auto model = std::make_unique<QStandardItemModel>(0, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("Spalte %1").arg(c + 1));
    }
    return model;
}

void FillModel(QStandardItemModel& model)
{
    // All rows are created in one call before any cell is set.
    model.setRowCount(kRows);
    char text[16] = {};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const QModelIndex index = model.index(r, c);
            if (c >= kColumns - kTextColumns) {
                // No clearing here, because fromLatin1 reads only up to the terminator.
                Text(text, r, c);
                model.setData(index, QString::fromLatin1(text));
            } else {
                model.setData(index, r * kColumns + c);
            }
        }
    }
}

void BM_GridFill(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        // Building and destroying the grid run with timing paused and outside the steady_clock
        // span, so only FillGrid counts.
        state.PauseTiming();
        auto grid = MakeGrid();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        FillGrid(*grid);
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    Record("fill grid", total, state);
}

void BM_QtFill(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        auto model = MakeModel();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        FillModel(*model);
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    Record("fill qt", total, state);
}

void BM_GridRead(benchmark::State& state)
{
    auto grid = MakeGrid();
    FillGrid(*grid);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        char text[16];
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                grid->send(TBM_SETTARGET, static_cast<WPARAM>(c), r);
                if (c >= kColumns - kTextColumns) {
                    grid->send(TBM_GETVALUE, 0, reinterpret_cast<LPARAM>(text));
                    // The text's second character, the first digit of the row, is added so the
                    // reads cannot be dropped as unused; the integer cells add their value.
                    sum += text[1];
                } else {
                    std::int32_t v = 0;
                    grid->send(TBM_GETVALUE, 0, reinterpret_cast<LPARAM>(&v));
                    sum += v;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::steady_clock::now() - start;
    }
    Record("read grid", total, state);
}

// The same read back through the direct read of in-process callers: one lock of the grid for all cells.
void BM_GridReadDirect(benchmark::State& state)
{
    auto grid = MakeGrid();
    FillGrid(*grid);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        // One reader per iteration, built inside the timed span so its cost counts.
        const GridReader reader(grid->hwnd());
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const std::optional<StoredCell> cell = reader.At(r, static_cast<std::uint16_t>(c));
                if (c >= kColumns - kTextColumns) {
                    sum += cell->value[1];
                } else {
                    std::int32_t v = 0;
                    // memcpy reads the four stored bytes without assuming any alignment of the
                    // cell's byte buffer.
                    std::memcpy(&v, cell->value, sizeof v);
                    sum += v;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::steady_clock::now() - start;
    }
    Record("direct grid", total, state);
}

void BM_QtRead(benchmark::State& state)
{
    auto model = MakeModel();
    FillModel(*model);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Each cell goes through a QModelIndex and a QVariant.
                const QVariant v = model->data(model->index(r, c));
                if (c >= kColumns - kTextColumns) {
                    sum += v.toString().at(1).unicode();
                } else {
                    sum += v.toInt();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::steady_clock::now() - start;
    }
    Record("read qt", total, state);
}

void BM_GridPaint(benchmark::State& state)
{
    auto grid = MakeGrid();
    FillGrid(*grid);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The painter is made and ended inside the timed span, so finishing the paint into the
        // image is counted.
        QPainter painter(&image);
        QPainterDeviceContext dc(painter);
        RECT all{0, 0, kWidth, kHeight};
        // TBM_DRAW takes the device context in wParam and the rectangle to paint in lParam, here
        // the whole image.
        grid->send(TBM_DRAW, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&all));
        painter.end();

        total += std::chrono::steady_clock::now() - start;
    }
    Record("paint grid", total, state);
}

// The pixel sizes the grid lays its table out with, so that the view shows the same cells in the same places.
struct GridGeometry {
    int labelWidth = 0;
    int headingHeight = 0;
    int columnWidth = 0;
    int rowHeight = 0;
};

GridGeometry MeasureGrid()
{
    auto grid = MakeGrid();
    // One row is enough to get a cell rectangle; the target is column 0, row 0.
    grid->send(TBM_SETROWCOUNT, 0, 1);
    grid->send(TBM_SETTARGET, 0, 0);
    RECT cell{};
    // The rectangle's left is the width of the row-number column and its top the heading height; a
    // cell from 40 to 119 across is 80 pixels wide.
    grid->send(TBM_GETCELLRECT, 0, reinterpret_cast<LPARAM>(&cell));
    // The cell rectangle includes its right and bottom edges.
    return GridGeometry{static_cast<int>(cell.left), static_cast<int>(cell.top),
                        static_cast<int>(cell.right - cell.left + 1),
                        static_cast<int>(cell.bottom - cell.top + 1)};
}

void BM_QtPaint(benchmark::State& state)
{
    // Measured on a separate grid before the view is set up, so that the view copies the grid's
    // layout.
    const GridGeometry geometry = MeasureGrid();
    auto model = MakeModel();
    FillModel(*model);
    QTableView view;
    view.setModel(model.get());
    view.resize(kWidth, kHeight);
    // The grid has no frame and no scroll bars in this size; its label column, heading row, column widths
    // and row heights are taken over, so both sides paint the same number of cells.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.verticalHeader()->setFixedWidth(geometry.labelWidth);
    // Lowered to 1 so a row height below the header's default minimum is taken as it is and not
    // raised to that minimum, which would show fewer rows than the grid.
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(geometry.rowHeight);
    view.horizontalHeader()->setFixedHeight(geometry.headingHeight);
    for (int c = 0; c < kColumns; ++c) {
        view.setColumnWidth(c, geometry.columnWidth);
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        // The view renders itself, headers included, into the image without ever being shown.
        view.render(&painter);
        painter.end();
        total += std::chrono::steady_clock::now() - start;
    }
    Record("paint qt", total, state);
}

// Sorting: column 0 gets integer keys with ties (1,000 values over 100,000 rows), or one value for all; the
// grid sorts with TBM_SORT on column 0, or on columns 0 and 5 (integer, text); the anchors sort the same
// keys with std::stable_sort and through a QSortFilterProxyModel over a QStandardItemModel of the same data.
// A sort takes milliseconds, so ten runs of each are averaged; on a loaded machine a single stall otherwise
// decides the figure.
enum class SortCase { IntegerTies, IntegerText, AllEqual };

std::int32_t SortKeyOf(int row, SortCase which)
{
    // One key per row in 0..999, with ties: row 1 gives 919, row 2 gives 838 and row 1001 gives
    // 919 again. The product is unsigned and, for 100,000 rows, stays below 2^32 at most
    // 791,892,081.
    return which == SortCase::AllEqual ? 7 : static_cast<std::int32_t>((row * 7919u) % 1000u);
}

void ScrambleKeys(GridWindow& grid, SortCase which)
{
    std::vector<std::int32_t> keys(kRows);
    for (int r = 0; r < kRows; ++r) {
        keys[static_cast<std::size_t>(r)] = SortKeyOf(r, which);
    }
    // TBM_SORT with 0 comes before the column is overwritten; BM_GridSort sends it with 1 to sort.
    grid.send(TBM_SORT, 0);
    grid.send(TBM_SETTARGET, 0, 0);
    // The array holds one key per row in row order, so each timed sort starts from the same
    // unsorted keys.
    grid.send(TBM_SETCOLDATA, 0, reinterpret_cast<LPARAM>(keys.data()));
}

void BM_GridSort(benchmark::State& state, SortCase which, const char* name)
{
    auto grid = MakeGrid();
    FillGrid(*grid);
    // Column 0 becomes the first sort key; in the two-key case column 5, a text column, becomes
    // the second.
    grid->send(TBM_SORT, 0);
    grid->send(TBM_SETSORTKEY, 0, 1);
    if (which == SortCase::IntegerText) {
        grid->send(TBM_SETSORTKEY, 5, 2);
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        // Rewriting the keys runs with timing paused, so only the TBM_SORT with 1 below is
        // measured.
        ScrambleKeys(*grid, which);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        grid->send(TBM_SORT, 1);
        total += std::chrono::steady_clock::now() - start;
    }
    Record(std::string(name) + " grid", total, state);
}

// One row as the standard sort sees it: the key, the text of column 5 as the second key, and the
// original row number.
struct SortRecord {
    std::int32_t key;
    char text[16];
    std::int32_t row;
};

void BM_StdSort(benchmark::State& state, SortCase which, const char* name)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        // The records are built again in each iteration, which gives every sort the same unsorted
        // input and stays out of the timing.
        std::vector<SortRecord> rows(kRows);
        for (int r = 0; r < kRows; ++r) {
            SortRecord& s = rows[static_cast<std::size_t>(r)];
            s.key = SortKeyOf(r, which);
            Text(s.text, r, 5);
            s.row = r;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (which == SortCase::IntegerText) {
            std::stable_sort(rows.begin(), rows.end(), [](const SortRecord& a, const SortRecord& b) {
                // Ties on the key fall to the texts compared as bytes, not as numbers: rows 1 and
                // 1001 both have key 919, and R1001C5 sorts before R1C5 because '0' is below 'C'.
                return a.key != b.key ? a.key < b.key : std::strcmp(a.text, b.text) < 0;
            });
        } else {
            std::stable_sort(rows.begin(), rows.end(),
                             [](const SortRecord& a, const SortRecord& b) { return a.key < b.key; });
        }
        total += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(rows.data());
    }
    Record(std::string(name) + " std", total, state);
}

void BM_ProxySort(benchmark::State& state, SortCase which, const char* name)
{
    auto model = MakeModel();
    FillModel(*model);
    for (int r = 0; r < kRows; ++r) {
        // The model's column 0 gets the same keys as the grid's, before the loop and outside any
        // timing.
        model->setData(model->index(r, 0), SortKeyOf(r, which));
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        // A new proxy in each iteration, so every sort starts from the source order.
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Two keys: the second key first, then the stable sort by the first.
        if (which == SortCase::IntegerText) {
            proxy.sort(5);
        }
        proxy.sort(0);
        total += std::chrono::steady_clock::now() - start;
    }
    Record(std::string(name) + " proxy", total, state);
}

// 100,000 searches of keys on the sorted integer key column, all in one timing.
void BM_GridFindSorted(benchmark::State& state)
{
    auto grid = MakeGrid();
    FillGrid(*grid);
    ScrambleKeys(*grid, SortCase::IntegerTies);
    grid->send(TBM_SETSORTKEY, 0, 1);
    grid->send(TBM_SORT, 1);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t found = 0;
        for (int i = 0; i < kRows; ++i) {
            // Keys from 0 to 999 in steps of 31, wrapping around: i = 40 looks for 240.
            std::int32_t key = (i * 31) % 1000;
            // Each search starts from the same target, column 0 and row 0.
            grid->send(TBM_SETTARGET, 0, 0);
            // TBM_FINDTEXT gets a pointer to the integer key; its results are summed so the
            // searches cannot be dropped.
            found += grid->send(TBM_FINDTEXT, 0, reinterpret_cast<LPARAM>(&key));
        }
        benchmark::DoNotOptimize(found);
        total += std::chrono::steady_clock::now() - start;
    }
    Record("find grid", total, state);
}

BENCHMARK_CAPTURE(BM_GridSort, ties, SortCase::IntegerTies, "sort int")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
BENCHMARK_CAPTURE(BM_StdSort, ties, SortCase::IntegerTies, "sort int")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
// The proxy sorts run once, where the others run ten times.
BENCHMARK_CAPTURE(BM_ProxySort, ties, SortCase::IntegerTies, "sort int")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(1, 1));
BENCHMARK_CAPTURE(BM_GridSort, two, SortCase::IntegerText, "sort int+text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
BENCHMARK_CAPTURE(BM_StdSort, two, SortCase::IntegerText, "sort int+text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
BENCHMARK_CAPTURE(BM_ProxySort, two, SortCase::IntegerText, "sort int+text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(1, 1));
BENCHMARK_CAPTURE(BM_GridSort, equal, SortCase::AllEqual, "sort equal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
BENCHMARK_CAPTURE(BM_StdSort, equal, SortCase::AllEqual, "sort equal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(10, 1));
BENCHMARK_CAPTURE(BM_ProxySort, equal, SortCase::AllEqual, "sort equal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::Sized(1, 1));
BENCHMARK(BM_GridFindSorted)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));

// Growing a table of 100 rows to 8,000 columns in one TBM_SETCOLCOUNT, against setColumnCount of the model.
const int kManyColumns = benchsupport::Sized(8000, 100);
constexpr int kFewRows = 100;

void BM_GridColumns(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = MakeGrid();
        grid->send(TBM_SETROWCOUNT, 0, kFewRows);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Only the growth from 10 columns to kManyColumns is timed; the grid already has kFewRows
        // rows.
        grid->send(TBM_SETCOLCOUNT, kManyColumns);
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    Record("columns grid", total, state);
}

void BM_QtColumns(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        auto model = MakeModel();
        model->setRowCount(kFewRows);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        model->setColumnCount(kManyColumns);
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    Record("columns qt", total, state);
}

// Benchmarks run in the order they are registered, so the sorts and the find above run before
// these.
BENCHMARK(BM_GridColumns)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(4, 1));
BENCHMARK(BM_QtColumns)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(4, 1));
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(4, 1));
BENCHMARK(BM_QtFill)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(4, 1));
BENCHMARK(BM_GridRead)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));
BENCHMARK(BM_GridReadDirect)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));
BENCHMARK(BM_QtRead)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));
BENCHMARK(BM_GridPaint)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(200, 1));
BENCHMARK(BM_QtPaint)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(200, 1));

} // namespace

int main(int argc, char** argv)
{
    // A nonzero result from the shared runner ends the program before any table is printed.
    if (benchsupport::RunGridBenchmarks(argc, argv) != 0) {
        return 1;
    }
    std::printf("\n%-6s %12s %12s %8s\n", "work", "grid ms", "Qt ms", "ratio");
    for (const char* work : {"fill", "read", "direct", "paint", "columns"}) {
        // Times print in milliseconds; a work that did not run prints 0, since the map's
        // operator[] adds a zero entry.
        const double grid = g_seconds[std::string(work) + " grid"] * 1000.0;
        // The direct read is compared with the same model reads as the message read.
        const double qt =
            g_seconds[std::string(work == std::string("direct") ? "read" : work) + " qt"] * 1000.0;
        // Ratio of grid to Qt: 12 ms against 30 ms prints 0.40. It prints as 0 when the Qt figure
        // is missing.
        std::printf("%-6s %12.2f %12.2f %8.2f\n", work, grid, qt, qt > 0 ? grid / qt : 0.0);
    }
    std::printf("\n%-14s %10s %10s %10s %8s %8s\n", "sort", "grid ms", "std ms", "proxy ms", "/std",
                "proxy/");
    for (const char* work : {"sort int", "sort int+text", "sort equal"}) {
        const double grid = g_seconds[std::string(work) + " grid"] * 1000.0;
        const double std = g_seconds[std::string(work) + " std"] * 1000.0;
        const double proxy = g_seconds[std::string(work) + " proxy"] * 1000.0;
        // The /std column is grid over std::stable_sort and proxy/ is proxy over grid: grid 6 ms,
        // std 4 ms and proxy 120 ms print 1.50 and 20.0.
        std::printf("%-14s %10.2f %10.2f %10.2f %8.2f %8.1f\n", work, grid, std, proxy,
                    std > 0 ? grid / std : 0.0, grid > 0 ? proxy / grid : 0.0);
    }
    std::printf("100,000 TBM_FINDTEXT on the sorted key: %.2f ms\n", g_seconds["find grid"] * 1000.0);
    // The engine is stopped only after all grids are gone and every figure has been printed.
    StopGridEngine();
    return 0;
}
