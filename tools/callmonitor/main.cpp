// tellaro-callmonitor [port]: a call monitor on 127.0.0.1 (port 50120 unless given) for trying caller
// identification by hand. Each line typed on the console rings as an incoming call from that number
// (an empty line is a withheld caller); "q" or the end of input stops it.

#include "tests/support/LoopbackCallMonitor.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const int port = args.size() > 1 ? args.at(1).toInt(&ok) : 50120;
    if (!ok || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: tellaro-callmonitor [port]\n");
        return 2;
    }
    testsupport::LoopbackCallMonitor monitor{quint16(port)};
    if (!monitor.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d: %s\n", port, qPrintable(monitor.errorString()));
        return 1;
    }
    std::printf("Call monitor on 127.0.0.1:%d. Type a number and Enter to ring; an empty line rings "
                "withheld; q ends.\n",
                port);
    std::fflush(stdout);
    QObject::connect(&monitor, &testsupport::LoopbackCallMonitor::clientConnected, [&monitor] {
        std::printf("client connected (%d)\n", monitor.clientCount());
        std::fflush(stdout);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        static std::string pending;
        pending.append(buffer, std::size_t(n));
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const QString number = QString::fromUtf8(pending.data(), qsizetype(end)).trimmed();
            pending.erase(0, end + 1);
            if (number == QLatin1String("q")) {
                app.quit();
                return;
            }
            monitor.ring(number);
            std::printf("RING %s -> %d client(s)\n",
                        qPrintable(number.isEmpty() ? QStringLiteral("(withheld)") : number),
                        monitor.clientCount());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
