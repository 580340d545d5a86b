/*
 * Runs work on a std::thread while this thread spins a local event loop, whose timer reports the
 * shared atomic progress until the worker posts a queued quit.
 */
#include "app/core/BackgroundWork.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <thread>

namespace core {

bool RunInBackground(const std::function<bool(std::atomic<int>& progress)>& work,
                     const std::function<void(int percent)>& onProgress, int intervalMs)
{
    std::atomic<int> progress{0};
    bool result = false;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(intervalMs);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (onProgress) {
            onProgress(progress.load());
        }
    });
    ticker.start();
    std::thread worker([&] {
        result = work(progress);
        // Queued, so quit runs on the loop's own thread; if posted before exec starts, it still
        // ends the loop.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker holds these locals by reference.
    worker.join();
    ticker.stop();
    if (onProgress) {
        onProgress(progress.load());
    }
    return result;
}

} // namespace core
