// Virtual-memory rows and data binding over SQLite. A table of 1,000,000 rows is shown in a virtual-memory
// grid of 1280 x 720 pixels, once unbound (the VMGet events answer each row request with one keyset
// statement) and once bound to the keyset-paging table model: 2,000 screens down, then a jump to 50 % and one
// to the end, each screen timed with its fetch and its paint (TBM_DRAW into an image). The row cache is
// watched from inside every row request, and the process's resident memory before and after. Then a
// 100,000 x 10 table is bound with all rows loaded, against a raw QSqlQuery read of the same rows in the
// same run (medians and the slowest of seven rounds each, wall and processor time); last, one page at the end
// of the million rows by OFFSET against the same page by key.

#include "KeysetTableModel.h"
#include "ShortRun.h"

#include "GridBenchMain.h"
#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/ObjectAccess.h"
#include "control/QPainterDeviceContext.h"
#include "engine/DataTypes.h"
#include "engine/Messages.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tabulon;
using Clock = std::chrono::steady_clock;

// Measures a grid in virtual-memory mode over a SQLite database that is built once, on the first
// call of Db(). Rows reach the grid either through EventRows, which answers each VMGet signal with
// one prepared statement and writes the row into the grid's target row, or through a
// test::KeysetTableModel set as the data source. Scroll drives both the same way with WM_VSCROLL
// messages and paints each screen, storing its figures in g_figures. The 100,000 x 10 comparisons
// store every round in g_rounds through Timed. main prints both maps after all runs, so the keys
// written here must match the ones it reads.
const int kBigRows = benchsupport::Sized(1000000, 2000);
const int kWideRows = benchsupport::Sized(100000, 500);
constexpr int kWideColumns = 10;
const int kScreens = benchsupport::Sized(2000, 5);
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::map<std::string, double> g_figures;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The processor time of this thread: on a loaded machine the wall time of a step includes waiting.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // The second field of statm is the resident page count; the result is in mebibytes, e.g.
    // 25,600 pages of 4,096 bytes are 100.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Database {
    // The database file lies in a temporary folder that goes with this object.
    QTemporaryDir dir;
    QSqlDatabase db;
    Database()
    {
        // The connection has its own name, bench, and the destructor removes it under the same
        // name.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("vm.db")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("CREATE TABLE artikel (id INTEGER PRIMARY KEY, nr INTEGER, name VARCHAR(20), "
                              "preis REAL)"));
        // A recursive common table expression counts x from 1 to kBigRows and inserts nr = x, name
        // 'Artikel x' and preis x × 0.05; id is left to SQLite.
        q.exec(
            QStringLiteral("INSERT INTO artikel (nr, name, preis) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                           "SELECT x + 1 FROM c WHERE x < %1) SELECT x, 'Artikel ' || x, x * 0.05 FROM c")
                .arg(kBigRows));
        QString columns;
        QString values;
        for (int c = 1; c <= kWideColumns; ++c) {
            // c1..c5 are integers x × c and c6..c10 are texts such as 'R7C6' for x = 7. Each
            // values part starts with a comma, so the leading ', ' is cut off below with mid(2).
            columns += QStringLiteral(", c%1 %2")
                           .arg(c)
                           .arg(c <= 5 ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR(15)"));
            values +=
                c <= 5 ? QStringLiteral(", x * %1").arg(c) : QStringLiteral(", 'R' || x || 'C%1'").arg(c);
        }
        q.exec(QStringLiteral("CREATE TABLE breit (id INTEGER PRIMARY KEY%1)").arg(columns));
        QString names;
        for (int c = 1; c <= kWideColumns; ++c) {
            // The name list has no leading comma: c1, c2, up to c10.
            names += QStringLiteral("%1c%2").arg(c == 1 ? QString() : QStringLiteral(", ")).arg(c);
        }
        q.exec(
            QStringLiteral("INSERT INTO breit (%1) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                           "FROM c WHERE x < %2) SELECT %3 FROM c")
                .arg(names)
                .arg(kWideRows)
                .arg(values.mid(2)));
    }
    ~Database()
    {
        db.close();
        // The handle is emptied before removeDatabase, so no QSqlDatabase held here still refers
        // to the connection when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
};

Database& Db()
{
    // Built on the first call and kept until the program ends; each benchmark calls Db() before
    // its timing, so the tables are filled outside it.
    static Database database;
    return database;
}

// A control with the columns nr, name, preis (Bound) in virtual-memory mode.
std::unique_ptr<CTabulonCtrl> MakeControl()
{
    auto ctrl = std::make_unique<CTabulonCtrl>();
    ctrl->resize(kWidth, kHeight);
    const CTabulon& g = ctrl->grid();
    g.send(WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(kWidth, kHeight)));
    g.send(TBM_SETSTYLE, 0,
           static_cast<LPARAM>(g.style() | TBS_NUMBERS | TBS_ROWNUMBERS | TBS_HGRID | TBS_VGRID));
    g.send(TBM_SETCOLCOUNT, 3);
    g.send(TBM_SETDATATYPE, 0, TBT_INT4);
    g.send(TBM_SETDATATYPE, 1, TBT_ZSTRING);
    // 21 bytes, terminator included, for the name texts.
    g.send(TBM_SETDATALEN, 1, 21);
    g.send(TBM_SETDATATYPE, 2, TBT_REAL8);
    const char* names[] = {"nr", "name", "preis"};
    for (WPARAM c = 0; c < 3; ++c) {
        g.send(TBM_SETCOLNAME, c, names[c]);
        g.send(TBM_SETHEADING, c, names[c]);
        // Bound columns are matched by name, so the names equal the SQL columns nr, name and
        // preis.
        g.send(TBM_SETCOLFLAGS, c, TBCS_BOUNDCOL);
        g.send(TBM_SETCOLWIDTH, c, 120);
    }
    // The mode is switched on only after the columns are set up.
    ctrl->setVirtualMemType(1);
    return ctrl;
}

// Answers the row requests of an unbound control: each row by one keyset statement on the primary key.
class EventRows {
public:
    explicit EventRows(CTabulonCtrl& ctrl) : ctrl_(ctrl)
    {
        // The smallest and largest id are read once; the first, last and percent requests are
        // computed from them.
        QSqlQuery range(Db().db);
        range.exec(QStringLiteral("SELECT MIN(id), MAX(id) FROM artikel"));
        range.next();
        first_ = range.value(0).toLongLong();
        last_ = range.value(1).toLongLong();
        auto prepare = [](QSqlQuery& q, const char* where) {
            q = QSqlQuery(Db().db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT id, nr, name, preis FROM artikel %1 LIMIT 1")
                          .arg(QLatin1String(where)));
        };
        // Three statements, each returning at most one row: the next id above a key, the previous
        // one below it, and the row at or after it.
        prepare(next_, "WHERE id > ? ORDER BY id");
        prepare(prev_, "WHERE id < ? ORDER BY id DESC");
        prepare(from_, "WHERE id >= ? ORDER BY id");
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetFirst,
                         [this](qint32* a) { *a = deliver(from_, first_); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetLast,
                         [this](qint32* a) { *a = deliver(prev_, last_ + 1); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetNext, [this](qint32* a) { *a = deliver(next_, key()); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetPrev, [this](qint32* a) { *a = deliver(prev_, key()); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetRowData,
                         [this](qint32* a) { *a = deliver(from_, key()); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetPercent, [this](qint32* a) {
            *a = deliver(from_, first_ + (last_ - first_ + 1) * key() / 100);
        });
    }
    // The largest row count seen at any request; Scroll reads it through a pointer.
    int largestCache = 0;

private:
    qint64 key() const { return ctrl_.vmDataKey(); }
    qint32 deliver(QSqlQuery& q, qint64 key)
    {
        const CTabulon& g = ctrl_.grid();
        // The row count is sampled at every request, before the statement runs, which tracks how
        // large the grid's row cache grows.
        largestCache = std::max(largestCache, static_cast<int>(g.send(TBM_GETROWCOUNT)));
        q.bindValue(0, key);
        if (!q.exec() || !q.next()) {
            // 1 tells the control that the statement failed or found no row; 0 tells it the row
            // was stored.
            return 1;
        }
        // The values go into whichever row the control has made the target for this request.
        const auto row = static_cast<std::int32_t>(g.send(TBM_GETTARGETROW));
        SetCellValueAt(g, 0, row, q.value(1));
        SetCellValueAt(g, 1, row, q.value(2));
        SetCellValueAt(g, 2, row, q.value(3));
        // The row's id becomes the control's key, so the next VMGetNext or VMGetPrev continues
        // from it.
        ctrl_.setVmDataKey(q.value(0).toInt());
        // finish releases the result, so the same prepared statement can be bound and run again at
        // the next request.
        q.finish();
        return 0;
    }

    CTabulonCtrl& ctrl_;
    QSqlQuery next_;
    QSqlQuery prev_;
    QSqlQuery from_;
    qint64 first_ = 0;
    qint64 last_ = 0;
};

void Paint(CTabulonCtrl& ctrl, QImage& image)
{
    QPainter painter(&image);
    QPainterDeviceContext dc(painter);
    RECT all{0, 0, kWidth, kHeight};
    // The painter ends when it goes out of scope after this draw.
    ctrl.grid().send(TBM_DRAW, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&all));
}

// The thumb position in the middle of the grid's vertical bar (whose range follows the row count).
int MiddleOfTheBar(const CTabulonCtrl& ctrl)
{
    // Half the vertical bar's maximum; 50 when no vertical bar is found.
    for (const QScrollBar* bar : ctrl.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical) {
            return bar->maximum() / 2;
        }
    }
    return 50;
}

// 2,000 screens down, 50 %, the end; each step timed with its paint. The checks make sure the rows shown
// are the right ones (nr = key order).
void Scroll(const std::string& name, CTabulonCtrl& ctrl, benchmark::State& state, const int* largestCache)
{
    const CTabulon& g = ctrl.grid();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double before = ResidentMb();
    double worst = 0;
    double sum = 0;
    double worstCpu = 0;
    double sumCpu = 0;
    int screens = 0;
    // Times one action and the paint that follows it, in wall and in thread processor time. The
    // worst step is chosen by processor time and its index saved, while the wall time is returned
    // for the 50 % and end figures.
    auto step = [&](auto action) {
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        action();
        Paint(ctrl, image);
        const double ms = Ms(Clock::now() - start);
        const double cpuMs = ThreadCpuMs() - cpu;
        worst = std::max(worst, ms);
        sum += ms;
        if (cpuMs > worstCpu) {
            worstCpu = cpuMs;
            g_figures[name + " worst step"] = screens;
        }
        sumCpu += cpuMs;
        ++screens;
        return ms;
    };
    for (auto _ : state) {
        g.send(WM_VSCROLL, SB_TOP, 0);
        // The first paint loads the fonts; a grid on the screen has painted before it scrolls.
        Paint(ctrl, image);
        for (int i = 0; i < kScreens; ++i) {
            // Each page down is one step. screens counts every step of every iteration, kScreens +
            // 2 per iteration (2,002 for 2,000 screens), and the means divide by it.
            step([&] { g.send(WM_VSCROLL, SB_PAGEDOWN, 0); });
        }
        // The row count after the pages down is stored as the rows shown.
        const int rows = static_cast<int>(g.send(TBM_GETROWCOUNT));
        const int middle = MiddleOfTheBar(ctrl);
        // SB_THUMBTRACK goes in the low word and the thumb position in the high word.
        g_figures[name + " half"] = step([&] { g.send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, middle), 0); });
        // Row 0 must show nr kBigRows / 2 + 1, which is 500,001 for a million rows.
        if (CellValueAt(g, 0, 0).toInt() != kBigRows / 2 + 1) {
            state.SkipWithError("the middle shows the wrong rows");
        }
        g_figures[name + " end"] = step([&] { g.send(WM_VSCROLL, SB_BOTTOM, 0); });
        // The grid's last row must show the last nr, kBigRows.
        if (CellValueAt(g, 0, static_cast<int>(g.send(TBM_GETROWCOUNT)) - 1).toInt() != kBigRows) {
            state.SkipWithError("the end shows the wrong rows");
        }
        g_figures[name + " rows shown"] = rows;
    }
    g_figures[name + " mean"] = sum / screens;
    g_figures[name + " worst"] = worst;
    g_figures[name + " mean cpu"] = sumCpu / screens;
    g_figures[name + " worst cpu"] = worstCpu;
    g_figures[name + " cache"] = *largestCache;
    // Resident memory after all iterations minus that before the first; the difference is not
    // clamped and can be negative.
    g_figures[name + " memory"] = ResidentMb() - before;
}

void BM_VirtualRowsEvents(benchmark::State& state)
{
    Db();
    auto ctrl = MakeControl();
    // The handlers are connected before VMReady, so every row request that follows has an answer.
    EventRows rows(*ctrl);
    ctrl->VMReady(kBigRows);
    Scroll("events", *ctrl, state, &rows.largestCache);
}

void BM_VirtualRowsBound(benchmark::State& state)
{
    Db();
    auto ctrl = MakeControl();
    test::KeysetTableModel model(Db().db, QStringLiteral("artikel"), QStringLiteral("id"),
                                 {QStringLiteral("nr"), QStringLiteral("name"), QStringLiteral("preis")});
    // The row cache seen from the model: the grid reads a row only while it fills a cache slot.
    int largest = 0;
    QObject::connect(ctrl.get(), &CTabulonCtrl::VScroll, [&] {
        largest = std::max(largest, static_cast<int>(ctrl->grid().send(TBM_GETROWCOUNT)));
    });
    const auto start = Clock::now();
    // Only setDataSource is timed as the opening; the model is constructed before the clock
    // starts.
    ctrl->setDataSource(&model);
    g_figures["bound open"] = Ms(Clock::now() - start);
    Scroll("bound", *ctrl, state, &largest);
    g_figures["bound largest read"] = model.largestRead();
}

// The wall and processor times of each round of the 100,000 x 10 comparison, by way of reading.
struct Rounds {
    std::vector<double> wall;
    std::vector<double> cpu;
};
std::map<std::string, Rounds> g_rounds;

// Takes a copy so the caller's rounds keep their order; {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives
// (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each call appends one wall time and one processor time under the name, so seven iterations give
// seven rounds.
template <class Step> void Timed(const std::string& name, Step step)
{
    const auto start = Clock::now();
    const double cpu = ThreadCpuMs();
    step();
    g_rounds[name].wall.push_back(Ms(Clock::now() - start));
    g_rounds[name].cpu.push_back(ThreadCpuMs() - cpu);
}

QStringList WideNames()
{
    QStringList names;
    for (int c = 1; c <= kWideColumns; ++c) {
        names << QStringLiteral("c%1").arg(c);
    }
    return names;
}

// The table opened as the keyset model and bound to a grid with all rows loaded: the model's opening,
// attaching the columns, and every row fetched into the grid.
bool BindAllRows()
{
    auto ctrl = std::make_unique<CTabulonCtrl>();
    const CTabulon& g = ctrl->grid();
    // Redraw stays off for the whole run, so nothing is painted while the rows load.
    g.send(WM_SETREDRAW, 0);
    const QStringList names = WideNames();
    g.send(TBM_SETCOLCOUNT, kWideColumns);
    for (int c = 0; c < kWideColumns; ++c) {
        const QByteArray name = names[c].toLatin1();
        // c1..c5 as 4-byte integers and c6..c10 as texts of 16 bytes, the same split as the table
        // breit.
        g.send(TBM_SETDATATYPE, static_cast<WPARAM>(c), c < 5 ? TBT_INT4 : TBT_ZSTRING);
        if (c >= 5) {
            g.send(TBM_SETDATALEN, static_cast<WPARAM>(c), 16);
        }
        g.send(TBM_SETCOLNAME, static_cast<WPARAM>(c), name.constData());
        g.send(TBM_SETCOLFLAGS, static_cast<WPARAM>(c), TBCS_BOUNDCOL);
    }
    bool complete = false;
    Timed("bind all", [&] {
        // The model is built inside the timing, so opening the table counts.
        test::KeysetTableModel model(Db().db, QStringLiteral("breit"), QStringLiteral("id"), names);
        ctrl->setDataSource(&model);
        // The load counts as complete only if the grid has every row and its last cell reads the
        // last text, R100000C10 for 100,000 rows.
        complete = g.send(TBM_GETROWCOUNT) == kWideRows &&
                   CellValueAt(g, 9, kWideRows - 1).toString() == QStringLiteral("R%1C10").arg(kWideRows);
        // The grid lets go of the model before the model is destroyed at the end of the lambda.
        ctrl->setDataSource(nullptr);
    });
    return complete;
}

// The keyset model read cell by cell on its own, without a grid: what binding costs beyond the model.
bool ModelRead()
{
    qint64 cells = 0;
    Timed("model read", [&] {
        test::KeysetTableModel model(Db().db, QStringLiteral("breit"), QStringLiteral("id"), WideNames());
        qint64 sum = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < kWideColumns; ++c) {
                // Every cell is read through an index and turned into text; the summed lengths
                // keep the reads from being dropped.
                sum += model.index(r, c).data(Qt::EditRole).toString().size();
                ++cells;
            }
        }
        benchmark::DoNotOptimize(sum);
    });
    // 100,000 rows × 10 columns must give 1,000,000 cells read.
    return cells == qint64{kWideRows} * kWideColumns;
}

bool RawQueryRead()
{
    int rows = 0;
    Timed("raw read", [&] {
        QSqlQuery q(Db().db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT id, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 FROM breit ORDER BY id"));
        qint64 sum = 0;
        while (q.next()) {
            // Eleven values per row, the id and c1..c10, in the order the statement lists them.
            for (int c = 0; c <= kWideColumns; ++c) {
                const QVariant v = q.value(c);
                sum += v.toString().size();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    });
    return rows == kWideRows;
}

// Each way of reading repeats on its own: a step right after another meets the memory that one gave back
// and would pay for it.
template <bool (*Read)()> void BM_Repeat(benchmark::State& state)
{
    Db();
    for (auto _ : state) {
        if (!Read()) {
            state.SkipWithError("the rows read are not the table's");
        }
    }
}

void BM_PageAtTheEnd(benchmark::State& state)
{
    Db();
    double offset = 0;
    double keyset = 0;
    // 35 rows per page, the same for both statements.
    const int page = 35;
    for (auto _ : state) {
        QSqlQuery a(Db().db);
        a.setForwardOnly(true);
        auto start = Clock::now();
        // Preparing falls inside the timing for both statements, so each figure covers one full
        // query.
        a.prepare(QStringLiteral("SELECT id, nr, name, preis FROM artikel ORDER BY id LIMIT ? OFFSET ?"));
        a.addBindValue(page);
        // OFFSET skips kBigRows − 35 rows, 999,965 for a million, before returning the last page.
        a.addBindValue(kBigRows - page);
        a.exec();
        qint64 last = 0;
        while (a.next()) {
            last = a.value(0).toLongLong();
        }
        offset += Ms(Clock::now() - start);
        QSqlQuery b(Db().db);
        b.setForwardOnly(true);
        start = Clock::now();
        // The keyset statement starts after id 999,965, so it reads the same rows when the ids run
        // from 1 without gaps.
        b.prepare(QStringLiteral("SELECT id, nr, name, preis FROM artikel WHERE id > ? ORDER BY id LIMIT ?"));
        b.addBindValue(kBigRows - page);
        b.addBindValue(page);
        b.exec();
        while (b.next()) {
            last += b.value(0).toLongLong();
        }
        keyset += Ms(Clock::now() - start);
        benchmark::DoNotOptimize(last);
    }
    // Means per iteration, in milliseconds.
    g_figures["page offset"] = offset / static_cast<double>(state.iterations());
    g_figures["page keyset"] = keyset / static_cast<double>(state.iterations());
}

BENCHMARK(BM_VirtualRowsEvents)->Iterations(benchsupport::Sized(1, 1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualRowsBound)->Iterations(benchsupport::Sized(1, 1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat<BindAllRows>)
    ->Name("BM_BindAllRows")
    ->Iterations(benchsupport::Sized(7, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat<ModelRead>)
    ->Name("BM_ModelRead")
    ->Iterations(benchsupport::Sized(7, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat<RawQueryRead>)
    ->Name("BM_RawQueryRead")
    ->Iterations(benchsupport::Sized(7, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageAtTheEnd)->Iterations(benchsupport::Sized(20, 1))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (benchsupport::RunGridBenchmarks(argc, argv) != 0) {
        return 1;
    }
    // Missing figures print 0, since operator[] adds them as zero.
    auto f = [](const char* key) { return g_figures[key]; };
    std::printf("\nvirtual-memory grid %d x %d over %d rows, %d screens down then 50 %% and the end\n",
                kWidth, kHeight, kBigRows, kScreens);
    std::printf("%-8s %9s %9s %9s %9s %9s %9s %11s %11s %10s\n", "rows by", "mean ms", "worst ms", "mean cpu",
                "worst cpu", "50 % ms", "end ms", "cache rows", "rows shown", "memory MB");
    for (const char* n : {"events", "bound"}) {
        const std::string s(n);
        std::printf("%-8s %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %11.0f %11.0f %10.1f\n", n,
                    g_figures[s + " mean"], g_figures[s + " worst"], g_figures[s + " mean cpu"],
                    g_figures[s + " worst cpu"], g_figures[s + " half"], g_figures[s + " end"],
                    g_figures[s + " cache"], g_figures[s + " rows shown"], g_figures[s + " memory"]);
    }
    std::printf(
        "bound: opening (counting, noting every %dth key) %.1f ms; most rows one statement read: %.0f\n",
        test::KeysetTableModel::kAnchorStep, f("bound open"), f("bound largest read"));
    auto wall = [](const char* key) { return Median(g_rounds[key].wall); };
    auto cpu = [](const char* key) { return Median(g_rounds[key].cpu); };
    auto slowest = [](const char* key) {
        const std::vector<double>& v = g_rounds[key].wall;
        // The slowest round is the largest wall time; 0 when the benchmark did not run.
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::printf("\n%d x %d, all rows; %zu rounds each   median wall ms   median cpu ms   slowest wall ms\n",
                kWideRows, kWideColumns, g_rounds["bind all"].wall.size());
    for (const auto& [key, label] : {std::pair{"bind all", "bound grid (open, attach, load every row)"},
                                     std::pair{"raw read", "raw QSqlQuery read of the same rows"},
                                     std::pair{"model read", "the keyset model alone, cell by cell"}}) {
        std::printf("%-42s %15.1f %15.1f %17.1f\n", label, wall(key), cpu(key), slowest(key));
    }
    // Ratio of the medians: 600 ms bound against 200 ms raw prints 3.00.
    std::printf("binding / raw read (medians): %.2f wall, %.2f cpu\n", wall("bind all") / wall("raw read"),
                cpu("bind all") / cpu("raw read"));
    std::printf(
        "worst screen (processor time): events at step %.0f, bound at step %.0f (0 = the first page down)\n",
        f("events worst step"), f("bound worst step"));
    std::printf("one page of 35 rows at the end of %d rows: OFFSET %.3f ms, by key %.3f ms\n", kBigRows,
                f("page offset"), f("page keyset"));
    return 0;
}
