// The shop upload over loopback: 200 pictures of 100 KB and a 5 MB export through inet::Ftp (the worker
// thread with results as queued signals), with the user-interface thread's largest timer gap during the
// upload as a counter (a 10 ms timer runs throughout; the gap shows how long the thread was blocked). The
// anchor uploads the same files with plain libcurl on one thread, one handle, no event loop.

#include "ShortRun.h"
#include "platform/inet/Ftp.h"
#include "tests/support/LoopbackFtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace {

const int kPictures = benchsupport::Sized(200, 3);
constexpr int kPictureBytes = 100 * 1024;
const int kExportBytes = benchsupport::Sized(5 * 1024 * 1024, 100 * 1024);

// The server lives from Prepare to the end of main and is reset while the application object still
// exists.
std::unique_ptr<testsupport::LoopbackFtpServer> g_server;
std::unique_ptr<QTemporaryDir> g_local;
QStringList g_files; // local paths; the last is the export

bool Prepare()
{
    g_server = std::make_unique<testsupport::LoopbackFtpServer>();
    if (!g_server->isRunning()) {
        std::fprintf(stderr, "FTP server: %s\n", qPrintable(g_server->error()));
        return false;
    }
    // Every picture goes to this folder (see RemoteOf), so it must exist on the server before the
    // first upload.
    QDir(g_server->root()).mkpath(QStringLiteral("shop/ProduktPics/Large"));
    g_local = std::make_unique<QTemporaryDir>();
    auto write = [](const QString& path, int size, int seed) {
        // The buffer starts uninitialized; the loop below writes every byte.
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 31 + seed) % 251);
        QFile file(path);
        // Succeeds only when the file opens and all size bytes are written.
        return file.open(QIODevice::WriteOnly) && file.write(data) == size;
    };
    for (int i = 0; i < kPictures; ++i) {
        g_files << g_local->filePath(QStringLiteral("bild %1.jpg").arg(i));
        if (!write(g_files.last(), kPictureBytes, i))
            return false;
    }
    // The export is appended last, so its index equals kPictures, which RemoteOf depends on.
    g_files << g_local->filePath(QStringLiteral("DBOnlineShop.db"));
    return write(g_files.last(), kExportBytes, 7);
}

// Any index from kPictures upward maps to the export target, e.g. index 3 with 200 pictures gives
// "shop/ProduktPics/Large/bild 3.jpg".
QString RemoteOf(int index)
{
    return index < kPictures ? QStringLiteral("shop/ProduktPics/Large/bild %1.jpg").arg(index)
                             : QStringLiteral("shop/TellaroShopDB.asp");
}

inet::FtpAccount Account()
{
    inet::FtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = g_server->port();
    account.user = QStringLiteral("shop");
    account.password = QStringLiteral("geheim");
    return account;
}

void BM_FtpWorkerThread(benchmark::State& state)
{
    double worstGapMs = 0;
    int failures = 0;
    for (auto _ : state) {
        inet::Ftp ftp;
        QEventLoop loop;
        int done = 0;
        // Once connected, every Put is queued at once, in file order; a failed connect counts one
        // failure and ends the loop with no uploads.
        QObject::connect(&ftp, &inet::Ftp::connected, &loop, [&](bool ok, const QString&) {
            if (!ok) {
                ++failures;
                loop.quit();
                return;
            }
            for (int i = 0; i < g_files.size(); ++i)
                ftp.Put(RemoteOf(i), g_files[i]);
        });
        // Successes and failures both count toward done, so the loop ends after exactly one answer
        // per file.
        QObject::connect(&ftp, &inet::Ftp::putFinished, &loop, [&](const QString&, bool ok, const QString&) {
            failures += ok ? 0 : 1;
            if (++done == g_files.size())
                loop.quit();
        });
        QTimer ticker;
        QElapsedTimer sinceTick;
        double gap = 0;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, &loop,
                         [&] { gap = std::max(gap, double(sinceTick.restart()) - 10.0); });
        // The clock starts just before the ticker, so the first interval is measured from the
        // start of the upload.
        sinceTick.start();
        ticker.start();
        ftp.Connect(Account());
        loop.exec();
        ticker.stop();
        // The counter keeps the worst gap across all iterations, not an average.
        worstGapMs = std::max(worstGapMs, gap);
        // A second loop waits for disconnected, so the connection is closed before this
        // iteration's Ftp is destroyed.
        QEventLoop closing;
        QObject::connect(&ftp, &inet::Ftp::disconnected, &closing, &QEventLoop::quit);
        ftp.Disconnect();
        closing.exec();
    }
    state.counters["ui_gap_max_ms"] = worstGapMs;
    state.counters["failures"] = failures;
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* data)
{
    // libcurl calls its read callback with size 1, so fread's item count is the byte count curl
    // expects; 0 at end of file ends the upload.
    return std::fread(buffer, size, count, static_cast<FILE*>(data));
}

// The anchor: the same uploads with libcurl alone, blocking the calling thread.
void BM_PlainLibcurl(benchmark::State& state)
{
    int failures = 0;
    for (auto _ : state) {
        // One handle serves every file of an iteration, so libcurl can reuse its connection
        // between uploads.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_USERNAME, "shop");
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "geheim");
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadFile);
        for (int i = 0; i < g_files.size(); ++i) {
            // Only the file name is escaped, e.g. "bild 3.jpg" becomes "bild%203.jpg"; the folder
            // part goes into the URL unescaped.
            char* escaped =
                curl_easy_escape(curl, RemoteOf(i).section(QLatin1Char('/'), -1).toUtf8().constData(), 0);
            const QByteArray folder = RemoteOf(i).section(QLatin1Char('/'), 0, -2).toUtf8();
            const QByteArray url =
                "ftp://127.0.0.1:" + QByteArray::number(g_server->port()) + '/' + folder + '/' + escaped;
            curl_free(escaped);
            FILE* file = std::fopen(QFile::encodeName(g_files[i]).constData(), "rb");
            curl_easy_setopt(curl, CURLOPT_URL, url.constData());
            curl_easy_setopt(curl, CURLOPT_READDATA, file);
            // The upload's size is given up front, taken from the local file.
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(QFile(g_files[i]).size()));
            failures += curl_easy_perform(curl) == CURLE_OK ? 0 : 1;
            std::fclose(file);
        }
        curl_easy_cleanup(curl);
    }
    state.counters["failures"] = failures;
}

// Real time is measured because the upload runs on the worker thread while this thread waits in
// its event loop.
BENCHMARK(BM_FtpWorkerThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::Sized(3, 1));
BENCHMARK(BM_PlainLibcurl)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchsupport::Sized(3, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!Prepare())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
