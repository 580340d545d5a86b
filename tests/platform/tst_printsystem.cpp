// The real print system (CUPS) frozen or gone. A loopback socket that takes connections and never answers
// stands for a cupsd stopped with SIGSTOP; a closed port for a cupsd that is not running. Every question
// gives up at the time-out while the event loop keeps turning, and counts as no answer.

#include "platform/report/Printers.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 300;

// A TCP socket on 127.0.0.1 that listens (and never accepts nor reads) or is closed again at once.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        if (listening) {
            if (::listen(m_fd, 64) != 0)
                m_port = 0;
        } else {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LoopbackPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

class tst_PrintSystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        report::Printers::install(nullptr); // the real print system
        m_timeout = report::SetPrintSystemTimeout(kTimeoutMs);
    }
    void cleanupTestCase()
    {
        report::SetPrintSystemTimeout(m_timeout);
        qunsetenv("CUPS_SERVER");
    }

    void everyQuestionGivesUpAtTheTimeout_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::newRow("cupsd stopped") << true;
        QTest::newRow("cupsd not running") << false;
    }
    void everyQuestionGivesUpAtTheTimeout()
    {
        QFETCH(bool, frozen);
        LoopbackPort server(frozen);
        QVERIFY(server.port() > 0);
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(server.port()));

        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();
        QElapsedTimer clock;
        clock.start();

        QVERIFY(!report::InstalledPrinters());
        QVERIFY(!report::AskPrinter(QStringLiteral("Kasse")));
        QVERIFY(!report::AskCurrentPrinter());
        QVERIFY(report::FindPrinter(QStringLiteral("Kasse")).isNull());
        QString error;
        QVERIFY(!report::SubmitPrintJob(QStringLiteral("Kasse"), QByteArrayLiteral("%PDF-1.4\n"),
                                        QStringLiteral("Test"), 1, error));
        QCOMPARE(error, report::PrintSystemSilentText());

        // Five questions, each given up at the time-out (a waiting libcups takes minutes), with room for
        // a loaded machine.
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < 5 * kTimeoutMs + 8000, qPrintable(QString::number(elapsed)));
        if (frozen)
            QVERIFY2(ticks >= 1, qPrintable(QString::number(ticks)));
    }

private:
    int m_timeout = 0;
};

QTEST_MAIN(tst_PrintSystem)
#include "tst_printsystem.moc"
