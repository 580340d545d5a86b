// A 50 MB installer download over loopback from a separate HTTP server process (Debian's python3
// http.server), and the check of its signature.
//   BM_CopyURLToFile: our streamed download (time, MB/s, growth of resident memory, p95 and longest lateness
//                     of a 10 ms timer on the user-interface thread)
//   BM_QtReadAll:     the anchor, Qt's QNetworkAccessManager with the whole reply read at its end
//   BM_VerifySignature / BM_Sha512: the Ed25519 check of the file beside a plain SHA-512 of it

#include "ShortRun.h"
#include "app/core/InstallerSignature.h"
#include "platform/inet/Http.h"
#include "platform/settings/Config.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Measures a loopback download of a random test file from a python3 http.server child process,
// done two ways, and the signature check of that file. Prepare builds everything once before any
// benchmark runs: the file and its detached Ed25519 signature in the served folder, signed copies
// under Internet with the public key written into the configuration, and the running server whose
// URL lands in g_url. Measure wraps each download with a 10 ms timer on this thread and a shared
// peak of resident memory. It then reports bytes, memory growth and timer lateness. main sets the
// order: Qt application, benchmark flags, Prepare, the runs, then stopping the server before the
// folder goes.
const qint64 kSize = benchsupport::Sized<qint64>(50 * 1000 * 1000, 1000 * 1000);

std::unique_ptr<testsupport::TestProgramFolder> g_folder;
QProcess* g_server = nullptr;
QString g_url;

// Reads the second field of /proc/self/statm, the resident page count, and turns it into megabytes
// of 10^6 bytes; e.g. 12,800 pages of 4,096 bytes give 52.4 MB. Returns 0 when the file cannot be
// opened.
double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

bool Prepare()
{
    // The folder is made first; every path below (served files, signed copies and the
    // configuration) lies inside it.
    g_folder = std::make_unique<testsupport::TestProgramFolder>();
    if (!g_folder->isValid() || sodium_init() < 0) {
        return false;
    }
    const QString served = g_folder->path() + QStringLiteral("/served");
    QDir().mkpath(served);
    QFile file(served + QStringLiteral("/Update.exe"));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // One 1 MiB block of random bytes is written over and over, and the last write is cut to what
    // remains: 50,000,000 bytes are 47 whole blocks and then 716,928 bytes.
    std::vector<char> block(1 << 20);
    randombytes_buf(block.data(), block.size());
    for (qint64 written = 0; written < kSize; written += qint64(block.size())) {
        file.write(block.data(), qint64(std::min<qint64>(qint64(block.size()), kSize - written)));
    }
    file.close();

    // The signature and its key, made here for the benchmark only.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // A fresh key pair on each run; the public half goes into the configuration below, so the
    // check verifies against this pair.
    crypto_sign_keypair(publicKey, secretKey);
    // The same QFile is reopened for reading so the whole file can be mapped and signed in one
    // call.
    file.open(QIODevice::ReadOnly);
    const uchar* bytes = file.map(0, file.size());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, bytes, quint64(file.size()), secretKey);
    QFile sig(served + QStringLiteral("/Update.exe.sig"));
    sig.open(QIODevice::WriteOnly);
    sig.write(reinterpret_cast<const char*>(signature), sizeof signature);
    sig.close();
    // BM_VerifySignature and BM_Sha512 read these copies under Internet, whose names differ from
    // the files the downloads write there.
    QFile::copy(served + QStringLiteral("/Update.exe"),
                g_folder->path() + QStringLiteral("/Internet/Signed.exe"));
    QFile::copy(served + QStringLiteral("/Update.exe.sig"),
                g_folder->path() + QStringLiteral("/Internet/Signed.exe.sig"));
    // The key is stored as Base64 of its raw bytes under Update/PublicKey, and Reload follows so
    // the new value is read.
    g_folder->writeConfig(
        {{QStringLiteral("Update/PublicKey"),
          QString::fromLatin1(
              QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64())}});
    settings::Config::Reload();

    const quint16 port = testsupport::LoopbackHttpServer::closedPort();
    g_server = new QProcess();
    // The server listens on loopback only and serves the folder, so g_url resolves to the file
    // written above.
    g_server->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                     QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("--directory"),
                     served});
    // Polls until the server accepts a connection: up to 100 tries, each waiting at most 100 ms
    // and then sleeping 50 ms, so about 15 s before Prepare gives up.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (probe.waitForConnected(100)) {
            g_url = QStringLiteral("http://127.0.0.1:%1/Update.exe").arg(port);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Collects how late each timer tick came, across all iterations of one benchmark.
struct Jitter {
    std::vector<double> lateness;
    void Report(benchmark::State& state) const
    {
        if (lateness.empty()) {
            return;
        }
        std::vector<double> sorted = lateness;
        std::sort(sorted.begin(), sorted.end());
        // The 95th percentile by index into the sorted list: with 201 ticks, (201 − 1) × 0.95 =
        // 190, the 191st smallest.
        state.counters["timer_late_p95_ms"] = sorted[size_t(double(sorted.size() - 1) * 0.95)];
        state.counters["timer_late_max_ms"] = sorted.back();
    }
};

// Runs download with a 10 ms timer on this thread and records how late each tick came.
template <class Download> bool Measure(benchmark::State& state, Download download)
{
    double peak = 0;
    const double before = ResidentMB();
    Jitter jitter;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(10);
        // Lateness is the gap since the last tick beyond 10 ms, never negative: ticks at 10 and 23
        // ms give 0 and 3. Qt delivers a tick only while this thread's event loop runs, so a
        // download that blocks the loop shows up as one long late tick.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            jitter.lateness.push_back(std::max<double>(0, double(now - last - 10)));
            last = now;
        });
        clock.start();
        ticker.start();
        // The download gets peak by reference and raises it whenever it samples memory; peak lives
        // across iterations, so the reported growth is the largest of all of them.
        const bool ok = download(peak);
        ticker.stop();
        if (!ok) {
            state.SkipWithError("download failed");
            // Returning here leaves the counters unset; the failure shows through SkipWithError.
            return false;
        }
    }
    // Every iteration counts as kSize bytes, which gives the MB/s figure.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    // Growth against the resident size before the first iteration, clamped to 0 when memory fell.
    state.counters["rss_growth_MB"] = std::max(0.0, peak - before);
    jitter.Report(state);
    return true;
}

void BM_CopyURLToFile(benchmark::State& state)
{
    const QString target = g_folder->path() + QStringLiteral("/Internet/Update.exe");
    Measure(state, [&](double& peak) {
        inet::Http http;
        QString error;
        qint64 calls = 0;
        // The progress callback samples resident memory only on every 64th call, so reading /proc
        // stays a small part of the transfer.
        const bool ok = http.CopyURLToFile(g_url, target, error, [&](qint64, qint64) {
            if (++calls % 64 == 0) {
                peak = std::max(peak, ResidentMB());
            }
        });
        peak = std::max(peak, ResidentMB());
        // A last sample follows the transfer; success also needs the written file to hold exactly
        // kSize bytes.
        return ok && QFileInfo(target).size() == kSize;
    });
}
BENCHMARK(BM_CopyURLToFile)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));

void BM_QtReadAll(benchmark::State& state)
{
    const QString target = g_folder->path() + QStringLiteral("/Internet/ReadAll.exe");
    Measure(state, [&](double& peak) {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(g_url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Waits in a local event loop until the whole reply has arrived; the timer keeps ticking
        // because this loop processes events.
        loop.exec();
        const QByteArray body = reply->readAll();
        // Sampled while the whole body is held in one QByteArray.
        peak = std::max(peak, ResidentMB());
        QFile file(target);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(body) == kSize;
        // deleteLater rather than delete, since the reply is a child of the manager, which goes at
        // the end of this lambda.
        reply->deleteLater();
        return ok;
    });
}
BENCHMARK(BM_QtReadAll)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(3, 1));

void BM_VerifySignature(benchmark::State& state)
{
    const QString file = g_folder->path() + QStringLiteral("/Internet/Signed.exe");
    for (auto _ : state) {
        QString reason;
        // Any failure reason from the check becomes the skip message.
        if (!core::VerifyInstallerSignature(file, reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_VerifySignature)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(5, 1));

void BM_Sha512(benchmark::State& state)
{
    QFile file(g_folder->path() + QStringLiteral("/Internet/Signed.exe"));
    file.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        // The file is mapped and unmapped in each iteration, so mapping is timed along with
        // hashing.
        const uchar* bytes = file.map(0, file.size());
        unsigned char hash[crypto_hash_sha512_BYTES];
        crypto_hash_sha512(hash, bytes, quint64(file.size()));
        benchmark::DoNotOptimize(hash);
        file.unmap(const_cast<uchar*>(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_Sha512)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::Sized(5, 1));

} // namespace

int main(int argc, char** argv)
{
    // QCoreApplication must exist before QProcess, sockets and the network manager are used;
    // benchmark::Initialize removes its own flags from argv before anything else reads it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Prepare()) {
        std::fprintf(stderr, "the loopback server or the test file could not be prepared\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The server is killed and reaped before the folder it serves is released.
    g_server->kill();
    g_server->waitForFinished();
    delete g_server;
    g_folder.reset();
    return 0;
}
