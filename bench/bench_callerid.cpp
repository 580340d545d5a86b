// Caller identification in the running program, with 100,000 customers and 100,000 logged calls:
// - ring: from a RING line written by the call monitor on loopback to its row committed in the caller
//   list and the number showing in the caller panel (p95 asked under 50 ms);
// - burst: 200 RINGs in one write, until all are logged, checked in order;
// - click: from the caller panel's click to the program's own order window showing the caller's new order
//   (header filled, address shown; p95 asked under 100 ms).
// - flood: 100,000 RING lines written at once by the call monitor, until every call is logged, with the
//   longest gap between two ticks of a 10 ms timer of the user interface while it lasts.
// Anchors in the same run: the same count of bare INSERTs in one transaction, the bare INSERT of one call on
// the same durable connection (what the disk's commit costs), a bare line sent and read back over loopback by
// two QTcpSockets, and the bare statements a click needs (mark the calls, find the customer, read the
// address, the last order number).

#include "ShortRun.h"
#include "app/core/StartUp.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/core/modMDI.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCells.h"
#include "control/CTabulonCtrl.h"
#include "platform/forms/FormRegistry.h"
#include "tests/support/LoopbackCallMonitor.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kRows = benchsupport::Sized(100000, 200);

struct World {
    testsupport::TestProgramFolder folder{testsupport::TestProgramFolder::Content::Demo};
    testsupport::ScriptedDialogsGuard dialogs;
    std::unique_ptr<testsupport::LoopbackCallMonitor> monitor;
    std::unique_ptr<core::Program> program;
};
std::unique_ptr<World> g_world;

// 100,000 customers and 100,000 logged calls, written in two statements.
bool Fill(const QString& path)
{
    db::Connection connection;
    connection.Open(path);
    connection.Execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_Telefon, dbl_Telefon, txt_Natel, dbl_Natel) "
            "SELECT 'Kunde ' || i, '0' || (431000000 + i), 431000000 + i, '0' || (781000000 + i), 781000000 "
            "+ i "
            "FROM n")
            .arg(kRows - 1));
    connection.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, "
                       "lng_Datum, flag_Kunde) "
                       "SELECT '0' || (431000000 + i % 5000), '12:00:00', '01/12/2026', 46357.5 + i / "
                       "10000.0, i % 2 FROM n")
            .arg(kRows - 1));
    connection.Execute(QStringLiteral("ANALYZE"));
    return true;
}

bool Start()
{
    g_world = std::make_unique<World>();
    if (!g_world->folder.isValid()) {
        std::fprintf(stderr, "program folder: %s\n", qPrintable(g_world->folder.error()));
        return false;
    }
    Fill(g_world->folder.databasePath(QStringLiteral("DBTellaro")));
    g_world->monitor = std::make_unique<testsupport::LoopbackCallMonitor>();
    g_world->folder.writeConfig({{QStringLiteral("Module/ISDNModulAktiv"), 1},
                                 {QStringLiteral("CallerId/Host"), QStringLiteral("127.0.0.1")},
                                 {QStringLiteral("CallerId/Port"), g_world->monitor->port()}});
    g_world->program = std::make_unique<core::Program>();
    if (!g_world->program->Start() || !g_world->monitor->waitForClients(1)) {
        std::fprintf(stderr, "the program or its call monitor did not start\n");
        return false;
    }
    return true;
}

QToolButton* Panel()
{
    return g_world->program->MainWindow()->findChild<QToolButton*>(QStringLiteral("ShowISDNNr"));
}

int LoggedCalls()
{
    return core::MainConnection.Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Verwaltung_AnruferListe"))
        .toInt();
}

// Runs the event loop until done() holds; false once the limit has passed.
template <class Done> bool RunUntil(Done done, qint64 limitMs = 5000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void Percentiles(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) { return ms[std::min(ms.size() - 1, std::size_t(p * double(ms.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = ms.back();
}

void BM_RingToLoggedAndShown(benchmark::State& state)
{
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString number = QStringLiteral("0%1").arg(431000000 + (i * 7919) % kRows);
        const int before = LoggedCalls();
        QElapsedTimer timer;
        timer.start();
        g_world->monitor->ring(number);
        // The handler shows and logs in one step: once the panel shows the number, the row is committed.
        if (!RunUntil([&] { return Panel()->text() == number && Panel()->isVisible(); })) {
            state.SkipWithError("the call did not arrive");
            return;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (LoggedCalls() != before + 1) {
            state.SkipWithError("the call was not logged once");
            return;
        }
        Panel()->setText(QString());
        ++i;
    }
    Percentiles(state, ms);
}
BENCHMARK(BM_RingToLoggedAndShown)->Iterations(benchsupport::Sized(300, 1))->Unit(benchmark::kMillisecond);

// Anchor: the same row written by a bare bound INSERT on the same durable connection.
void BM_Anchor_BareInsert(benchmark::State& state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        core::MainConnection.Execute(
            QStringLiteral(
                "INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, "
                "flag_Kunde) VALUES (?, ?, ?, ?, 0)"),
            {QStringLiteral("0431000001"), QStringLiteral("20:15:07"), QStringLiteral("12/12/2026"),
             46368.84383102});
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Percentiles(state, ms);
}
BENCHMARK(BM_Anchor_BareInsert)->Iterations(benchsupport::Sized(300, 1))->Unit(benchmark::kMillisecond);

// Anchor: one line over loopback between two bare sockets on the same event loop.
void BM_Anchor_LoopbackLine(benchmark::State& state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!RunUntil([&] {
            return server.hasPendingConnections() && client.state() == QAbstractSocket::ConnectedState;
        })) {
        state.SkipWithError("no loopback connection");
        return;
    }
    QTcpSocket* peer = server.nextPendingConnection();
    std::vector<double> ms;
    const QByteArray line = testsupport::LoopbackCallMonitor::RingLine(QStringLiteral("0431000001"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        peer->write(line);
        peer->flush();
        QByteArray got;
        if (!RunUntil([&] {
                got += client.readAll();
                return got.endsWith('\n');
            })) {
            state.SkipWithError("the line did not arrive");
            return;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Percentiles(state, ms);
}
BENCHMARK(BM_Anchor_LoopbackLine)->Iterations(benchsupport::Sized(300, 1))->Unit(benchmark::kMillisecond);

// The number of the i-th of the 100,000 customers, and that customer's key.
QString KundenNummer(int i)
{
    return QStringLiteral("0%1").arg(431000000 + i);
}

qint32 KundenID(const QString& number)
{
    return core::MainConnection
        .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Telefon = ?"), {number})
        .toInt();
}

// One call shown in the panel (outside the measurement), then the operator's click; the order window is
// open already after the first click, as during service. The click's work is synchronous: when click()
// returns, the window shows the order.
double ClickMs(const QString& number)
{
    g_world->program->MainWindow()->BasicCAPI32_IncomingCall(QStringLiteral("GerufeneNr"), number,
                                                             QStringLiteral("AnrufFormat"));
    // A call that rings within the event-loop turn of the one before waits for the next turn, as calls
    // arriving from the monitor do.
    RunUntil([&] { return Panel()->text() == number; });
    QElapsedTimer timer;
    timer.start();
    Panel()->click();
    return double(timer.nsecsElapsed()) / 1e6;
}

bool HeaderShows(const QString& number)
{
    auto* auftrag = forms::Existing<frmAuftragswesenAuftragserfassung>();
    return auftrag && auftrag->isVisible() &&
           auftrag->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt() == KundenID(number);
}

void BM_ClickToHeaderFilled(benchmark::State& state)
{
    // The first click of the run creates the window: reported apart.
    const QString first = KundenNummer(17);
    const double firstMs = ClickMs(first);
    if (!HeaderShows(first)) {
        state.SkipWithError("the first click did not fill the order window");
        return;
    }
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString number = KundenNummer((i * 7919 + 101) % kRows);
        ms.push_back(ClickMs(number));
        state.PauseTiming();
        if (!HeaderShows(number)) {
            state.SkipWithError("the click did not fill the order header with the caller");
            return;
        }
        state.ResumeTiming();
        ++i;
    }
    Percentiles(state, ms);
    state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_ClickToHeaderFilled)->Iterations(benchsupport::Sized(200, 1))->Unit(benchmark::kMillisecond);

// Anchor: the bare statements of one click on the same connection: the calls marked (a durable commit),
// the customer found by the number, the address read, the last order number read.
void BM_Anchor_ClickStatements(benchmark::State& state)
{
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString number = KundenNummer((i * 7919 + 101) % kRows);
        // The call to mark, logged outside the measurement as in the click's own run.
        state.PauseTiming();
        core::MainConnection.Execute(
            QStringLiteral(
                "INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, lng_Datum, "
                "flag_Kunde) VALUES (?, '20:15:07', '12/12/2026', 46368.84383102, 0)"),
            {number});
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Verwaltung_AnruferListe SET flag_Kunde = 1 WHERE txt_Telefon = ?"),
            {number});
        const QVariant id = core::MainConnection.Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE dbl_Telefon = ? OR dbl_Natel = ?"),
            {number.toDouble(), number.toDouble()});
        QSqlQuery kunde = core::MainConnection.Query(
            QStringLiteral("SELECT * FROM tbl_Verwaltung_Kunden WHERE lng_ID = ?"), {id});
        benchmark::DoNotOptimize(kunde.next());
        benchmark::DoNotOptimize(core::MainConnection.Scalar(
            QStringLiteral("SELECT Max(lng_TrxNr) FROM tbl_Auftragswesen_Bestellungen_Master")));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        ++i;
    }
    Percentiles(state, ms);
}
BENCHMARK(BM_Anchor_ClickStatements)->Iterations(benchsupport::Sized(200, 1))->Unit(benchmark::kMillisecond);

void BM_BurstOf200(benchmark::State& state)
{
    int burst = 0;
    for (auto _ : state) {
        QByteArray write;
        QStringList numbers;
        for (int i = 0; i < 200; ++i) {
            numbers << QStringLiteral("0%1").arg(791000000 + burst * 1000 + i);
            write += testsupport::LoopbackCallMonitor::RingLine(numbers.last());
        }
        const QString since =
            core::MainConnection.Scalar(QStringLiteral("SELECT Max(lng_ID) FROM tbl_Verwaltung_AnruferListe"))
                .toString();
        g_world->monitor->sendRaw(write);
        if (!RunUntil([&] { return Panel()->text() == numbers.last(); })) {
            state.SkipWithError("the burst did not arrive");
            return;
        }
        state.PauseTiming();
        QStringList logged;
        QSqlQuery rows = core::MainConnection.Query(
            QStringLiteral(
                "SELECT txt_Telefon FROM tbl_Verwaltung_AnruferListe WHERE lng_ID > ? ORDER BY lng_ID"),
            {since});
        while (rows.next()) {
            logged << rows.value(0).toString();
        }
        if (logged != numbers) {
            state.SkipWithError("the burst was not logged whole and in order");
            return;
        }
        ++burst;
        state.ResumeTiming();
    }
    state.counters["calls"] = benchmark::Counter(200.0 * double(burst), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BurstOf200)->Iterations(benchsupport::Sized(5, 1))->Unit(benchmark::kMillisecond);

const int kFlood = benchsupport::Sized(100000, 200);

void BM_RingFlood(benchmark::State& state)
{
    int flood = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray write;
        write.reserve(kFlood * 64);
        QString last;
        for (int i = 0; i < kFlood; ++i) {
            last = QStringLiteral("0%1").arg(700000000 + flood * kFlood + i);
            write += testsupport::LoopbackCallMonitor::RingLine(last);
        }
        const int before = LoggedCalls();
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ui;
        ui.setInterval(10);
        QObject::connect(&ui, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        state.ResumeTiming();
        QElapsedTimer total;
        total.start();
        sinceTick.start();
        ui.start();
        g_world->monitor->sendRaw(write);
        // The panel shows the last call once the batch holding it is committed.
        if (!RunUntil([&] { return Panel()->text() == last; }, 600000)) {
            state.SkipWithError("the flood did not arrive");
            return;
        }
        const double totalMs = double(total.nsecsElapsed()) / 1e6;
        longestGap = std::max(longestGap, sinceTick.elapsed());
        ui.stop();
        state.PauseTiming();
        if (LoggedCalls() != before + kFlood) {
            state.SkipWithError("not every call was logged");
            return;
        }
        state.counters["total_ms"] = totalMs;
        state.counters["longest_ui_gap_ms"] = double(longestGap);
        state.counters["calls_per_s"] = double(kFlood) / (totalMs / 1000.0);
        ++flood;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RingFlood)->Iterations(benchsupport::Sized(1, 1))->Unit(benchmark::kMillisecond);

// Anchor: the same count of calls written by bare bound INSERTs in one transaction on the same
// connection, on the event loop's thread without a turn of it.
void BM_Anchor_BareInserts(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        core::MainConnection.BeginTrans();
        for (int i = 0; i < kFlood; ++i) {
            core::MainConnection.Execute(
                QStringLiteral("INSERT INTO tbl_Verwaltung_AnruferListe (txt_Telefon, txt_Zeit, txt_Datum, "
                               "lng_Datum, flag_Kunde) VALUES (?, ?, ?, ?, 0)"),
                {QStringLiteral("0%1").arg(600000000 + i), QStringLiteral("20:15:07"),
                 QStringLiteral("12/12/2026"), 46368.84383102});
        }
        core::MainConnection.CommitTrans();
        state.counters["total_ms"] = double(total.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_Anchor_BareInserts)->Iterations(benchsupport::Sized(1, 1))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    if (!Start()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world->program.reset();
    core::CloseDatabases();
    g_world.reset();
    return 0;
}
