// The real print system (CUPS) frozen or gone. A loopback socket that takes connections and never answers
// stands for a cupsd stopped with SIGSTOP; a closed port for a cupsd that is not running. Every question
// gives up at the time-out while the event loop keeps turning, and counts as no answer. A loopback print
// server that holds one answer until the program has given up stands for a cupsd that goes on again: what
// the program gave up never prints later, and what the print system took whole is told.

#include "platform/report/Output.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportJob.h"

#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(report::PrinterState)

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

// IPP operations the stand-in tells apart.
constexpr quint16 kCreateJob = 0x0005;
constexpr quint16 kSendDocument = 0x0006;
constexpr quint16 kCancelJob = 0x0008;
constexpr quint16 kGetPrinterAttributes = 0x000B;
constexpr quint16 kGetDefault = 0x4001;
constexpr quint16 kGetPrinters = 0x4002;

// A print server on 127.0.0.1 that speaks just enough IPP over HTTP for one job: Create-Job,
// Send-Document (its document taken once it has arrived whole, as cupsd prints it then) and Cancel-Job,
// with its queues (the one printer "Kasse", taking jobs and the default, unless the test sets others) for
// the questions about printers that come before a job.
// The answer to the operation held is kept back until Release(); the connection of the operation dropped
// is closed instead of answered, as by a print system killed then.
class LateIppServer : public QObject {
public:
    struct Queue {
        QByteArray name;
        int state = 3; // printer-state: 3 idle, 5 stopped
        bool accepting = true;
    };
    QList<Queue> queues{{"Kasse"}};
    QByteArray defaultQueue = "Kasse"; // empty: the print system has no default printer
    quint16 dropped = 0;
    bool refusesHeld = false; // the held operation is answered with a refusal (its document not taken)

    explicit LateIppServer(quint16 held = 0) : m_held(held)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    bool Holding() const { return !m_heldAnswer.second.isEmpty(); }
    void Release()
    {
        if (m_heldAnswer.first)
            m_heldAnswer.first->write(m_heldAnswer.second);
        m_heldAnswer = {};
        m_held = 0;
    }
    // Jobs whose document arrived whole and that were not cancelled: what comes out of the printer.
    int Printed() const { return m_documents - m_cancelledAfterDocument; }
    int Cancelled() const { return m_cancelled; }

private:
    void Read(QTcpSocket* socket)
    {
        QByteArray& data = m_buffers[socket];
        data += socket->readAll();
        for (;;) {
            const qsizetype headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray header = data.left(headerEnd).toLower();
            if (header.contains("expect: 100-continue") && !m_continued.contains(socket)) {
                m_continued.insert(socket);
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            QByteArray body;
            qsizetype end = headerEnd + 4;
            if (header.contains("transfer-encoding: chunked")) {
                for (;;) {
                    const qsizetype line = data.indexOf("\r\n", end);
                    if (line < 0)
                        return;
                    bool ok = false;
                    const qsizetype size =
                        data.mid(end, line - end).split(';').value(0).trimmed().toLongLong(&ok, 16);
                    if (!ok || data.size() < line + 2 + size + 2)
                        return;
                    body += data.mid(line + 2, size);
                    end = line + 2 + size + 2;
                    if (size == 0)
                        break;
                }
            } else {
                const qsizetype at = header.indexOf("content-length:");
                const qsizetype length =
                    at < 0 ? 0
                           : header.mid(at + 15, header.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                if (data.size() < end + length)
                    return;
                body = data.mid(end, length);
                end += length;
            }
            data.remove(0, end);
            m_continued.remove(socket);
            Answer(socket, body);
        }
    }

    void Answer(QTcpSocket* socket, const QByteArray& request)
    {
        if (request.size() < 9)
            return;
        const quint16 operation = qFromBigEndian<quint16>(request.constData() + 2);
        if (operation == dropped) {
            socket->abort();
            return;
        }
        const int jobId = JobId(request);
        QByteArray status("\x00\x00", 2);
        QByteArray jobGroup;
        if (operation == kGetPrinters) {
            for (const Queue& queue : std::as_const(queues))
                jobGroup += PrinterGroup(queue);
        } else if (operation == kGetPrinterAttributes || operation == kGetDefault) {
            const QByteArray uri = Value(request, "printer-uri");
            const QByteArray name =
                operation == kGetDefault ? defaultQueue : uri.mid(uri.lastIndexOf('/') + 1);
            for (const Queue& queue : std::as_const(queues)) {
                if (!name.isEmpty() && queue.name == name)
                    jobGroup = PrinterGroup(queue);
            }
            if (jobGroup.isEmpty())
                status = QByteArray("\x04\x06", 2); // client-error-not-found
        } else if (operation == kCreateJob) {
            jobGroup = QByteArray(1, '\x02') + Attribute('\x21', "job-id", Int(++m_lastJob)) +
                       Attribute('\x23', "job-state", Int(3));
        } else if (operation == kSendDocument && !(operation == m_held && refusesHeld)) {
            ++m_documents;
            m_taken.insert(jobId);
        } else if (operation == kCancelJob) {
            ++m_cancelled;
            if (m_taken.contains(jobId))
                ++m_cancelledAfterDocument;
        }
        if (operation == m_held && refusesHeld)
            status = QByteArray("\x05\x06", 2); // server-error-not-accepting-jobs
        const QByteArray body = request.left(2) + status + request.mid(4, 4) + QByteArray(1, '\x01') +
                                Attribute('\x47', "attributes-charset", "utf-8") +
                                Attribute('\x48', "attributes-natural-language", "en") + jobGroup +
                                QByteArray(1, '\x03');
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body;
        if (operation == m_held)
            m_heldAnswer = {socket, answer};
        else
            socket->write(answer);
    }

    static QByteArray PrinterGroup(const Queue& queue)
    {
        return QByteArray(1, '\x04') + Attribute('\x42', "printer-name", queue.name) +
               Attribute('\x45', "printer-uri-supported", "ipp://localhost/printers/" + queue.name) +
               Attribute('\x45', "device-uri", "file:///dev/null") +
               Attribute('\x23', "printer-state", Int(queue.state)) +
               Attribute('\x22', "printer-is-accepting-jobs",
                         QByteArray(1, queue.accepting ? '\x01' : '\x00')) +
               Attribute('\x23', "printer-type", Int(0));
    }

    // The job an operation names: its job-id, or the number at the end of its job-uri.
    static int JobId(const QByteArray& request)
    {
        const QByteArray id = Value(request, "job-id");
        if (id.size() == 4)
            return qFromBigEndian<qint32>(id.constData());
        const QByteArray uri = Value(request, "job-uri");
        return uri.mid(uri.lastIndexOf('/') + 1).toInt();
    }
    // The value of the request's attribute of this name; empty when it has none.
    static QByteArray Value(const QByteArray& request, const QByteArray& wanted)
    {
        qsizetype at = 8;
        while (at < request.size()) {
            const char tag = request.at(at++);
            if (tag == '\x03')
                break;
            if (quint8(tag) < 0x10 || at + 2 > request.size())
                continue;
            const quint16 nameLength = qFromBigEndian<quint16>(request.constData() + at);
            const QByteArray name = request.mid(at + 2, nameLength);
            at += 2 + nameLength;
            const quint16 valueLength = qFromBigEndian<quint16>(request.constData() + at);
            const QByteArray value = request.mid(at + 2, valueLength);
            at += 2 + valueLength;
            if (name == wanted)
                return value;
        }
        return {};
    }
    static QByteArray Int(int value)
    {
        QByteArray bytes(4, '\0');
        qToBigEndian<qint32>(value, bytes.data());
        return bytes;
    }
    static QByteArray Attribute(char tag, const QByteArray& name, const QByteArray& value)
    {
        QByteArray bytes(1, tag);
        QByteArray length(2, '\0');
        qToBigEndian<quint16>(quint16(name.size()), length.data());
        bytes += length + name;
        qToBigEndian<quint16>(quint16(value.size()), length.data());
        return bytes + length + value;
    }

    QTcpServer m_server;
    quint16 m_held;
    QPair<QPointer<QTcpSocket>, QByteArray> m_heldAnswer;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSet<QTcpSocket*> m_continued;
    QSet<int> m_taken;
    int m_lastJob = 0;
    int m_documents = 0;
    int m_cancelled = 0;
    int m_cancelledAfterDocument = 0;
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

    void aJobGivenUpNeverPrintsLater_data()
    {
        QTest::addColumn<int>("held");     // the operation the print system answers only after the time-out
        QTest::addColumn<bool>("refused"); // ... and then with a refusal
        QTest::addColumn<int>("printed");  // jobs that come out in the end
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<QString>("error"); // said when the program stops waiting
        QTest::addColumn<QString>("late");  // said once the print system answers; "": nothing
        const QString title = QStringLiteral("Bestellung 1034");
        QTest::newRow("job created late: cancelled")
            << int(kCreateJob) << false << 0 << 1 << report::PrintSystemSilentText() << QString();
        // The document had left: not "nothing received", and the late word names the print.
        QTest::newRow("document taken, answer late: told")
            << int(kSendDocument) << false << 1 << 0 << report::PrintUndecidedText()
            << report::PrintedAfterAllText(title, QStringLiteral("Kasse"));
        QTest::newRow("document refused, answer late: told")
            << int(kSendDocument) << true << 0 << 1 << report::PrintUndecidedText()
            << report::NotPrintedAfterAllText(title, QStringLiteral("Kasse"));
    }
    void aJobGivenUpNeverPrintsLater()
    {
        QFETCH(int, held);
        QFETCH(bool, refused);
        QFETCH(int, printed);
        QFETCH(int, cancelled);
        QFETCH(QString, error);
        QFETCH(QString, late);
        // Long enough that the held request has arrived when the program gives up.
        report::SetPrintSystemTimeout(1500);
        const auto restore = qScopeGuard([] { report::SetPrintSystemTimeout(kTimeoutMs); });
        LateIppServer server{quint16(held)};
        server.refusesHeld = refused;
        QVERIFY(server.port() > 0);
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(server.port()));
        testsupport::ScriptedDialogsGuard dialogs;

        QString said;
        QVERIFY(!report::SubmitPrintJob(QStringLiteral("Kasse"), QByteArrayLiteral("%PDF-1.4\n%%EOF\n"),
                                        QStringLiteral("Bestellung 1034"), 1, said));
        QCOMPARE(said, error);
        QVERIFY(server.Holding());
        server.Release(); // the print system goes on

        if (!late.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(dialogs->Questions().size(), 1, 5000);
            QCOMPARE(dialogs->Last().text, late);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(server.Cancelled(), cancelled, 5000);
        }
        QTest::qWait(300); // room for anything the worker would still do
        QCOMPARE(server.Printed(), printed);
        QCOMPARE(server.Cancelled(), cancelled);
        QCOMPARE(dialogs->Questions().size(), late.isEmpty() ? 0 : 1);
    }

    // A queue as the print system reports it, and what a print on it is told: a stopped queue (paused by
    // hand or by the print system when its printer failed) takes the job, which waits there.
    void aQueueIsToldAsThePrintSystemReportsIt_data()
    {
        QTest::addColumn<int>("printerState");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<report::PrinterState>("state");
        QTest::addColumn<int>("jobs");      // jobs the print system took
        QTest::addColumn<QString>("error"); // "": printed
        QTest::addColumn<QString>("told");  // the warning after the job; "": none
        const QString refused = report::PrinterRefusedText(QStringLiteral("Kasse"));
        QTest::newRow("taking jobs") << 3 << true << report::PrinterState::Accepting << 1 << QString()
                                     << QString();
        QTest::newRow("paused") << 5 << true << report::PrinterState::Paused << 1 << QString()
                                << report::PrinterPausedText(QStringLiteral("Kasse"));
        QTest::newRow("refusing") << 3 << false << report::PrinterState::Refusing << 0 << refused
                                  << QString();
        QTest::newRow("paused and refusing")
            << 5 << false << report::PrinterState::Refusing << 0 << refused << QString();
    }
    void aQueueIsToldAsThePrintSystemReportsIt()
    {
        QFETCH(int, printerState);
        QFETCH(bool, accepting);
        QFETCH(report::PrinterState, state);
        QFETCH(int, jobs);
        QFETCH(QString, error);
        QFETCH(QString, told);
        LateIppServer server;
        server.queues = {{"Kasse", printerState, accepting}};
        QVERIFY(server.port() > 0);
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(server.port()));
        testsupport::ScriptedDialogsGuard dialogs;

        const std::optional<report::PrinterAnswer> answer = report::AskPrinter(QStringLiteral("Kasse"));
        QVERIFY(answer);
        QCOMPARE(answer->state, state);
        QString said;
        const bool printed = report::PrintOnPrinter(
            QStringLiteral("Kasse"),
            [](QString& reason) {
                return report::SubmitPrintJob(QStringLiteral("Kasse"), QByteArrayLiteral("%PDF-1.4\n%%EOF\n"),
                                              QStringLiteral("Bestellung 1034"), 1, reason);
            },
            said);
        QCOMPARE(said, error);
        QCOMPARE(printed, error.isEmpty());
        QCOMPARE(server.Printed(), jobs);
        QCOMPARE(dialogs->Questions().size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QCOMPARE(dialogs->Last().text, told);
            QCOMPARE(dialogs->Last().icon, forms::Icon::Warning);
        }
    }

    // A printer deleted while it was the default one is missing, and the print system then has no
    // default printer; a new default printer counts from the next question on.
    void aPrinterThatIsGoneIsMissing()
    {
        LateIppServer server;
        server.queues = {{"Bon"}, {"Kueche"}};
        server.defaultQueue = "Bon";
        QVERIFY(server.port() > 0);
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(server.port()));
        const QByteArray printer = qgetenv("PRINTER");
        const QByteArray lpdest = qgetenv("LPDEST");
        const auto restore = qScopeGuard([printer, lpdest] {
            if (!printer.isNull())
                qputenv("PRINTER", printer);
            if (!lpdest.isNull())
                qputenv("LPDEST", lpdest);
        });
        qunsetenv("PRINTER"); // the print system's default printer, not one of the environment
        qunsetenv("LPDEST");
        QCOMPARE(report::AskCurrentPrinter().value_or(report::PrinterInfo{}).name, QStringLiteral("Bon"));

        server.queues = {{"Kueche"}};
        server.defaultQueue.clear();
        const std::optional<report::PrinterAnswer> bon = report::AskPrinter(QStringLiteral("Bon"));
        QVERIFY(bon);
        QCOMPARE(bon->state, report::PrinterState::Missing);
        QVERIFY(bon->printer.isNull());
        const std::optional<report::PrinterInfo> none = report::AskCurrentPrinter();
        QVERIFY(none);
        QVERIFY2(none->isNull(), qPrintable(none->name));

        server.defaultQueue = "Kueche";
        QCOMPARE(report::AskCurrentPrinter().value_or(report::PrinterInfo{}).name, QStringLiteral("Kueche"));
    }

    // A print system killed during a job (its connection dropped) cannot be reached: that is said, not
    // the library's text of the broken connection.
    void aPrintSystemKilledDuringAJobCannotBeReached_data()
    {
        QTest::addColumn<int>("dropped");
        QTest::newRow("creating the job") << int(kCreateJob);
        QTest::newRow("taking the document") << int(kSendDocument);
    }
    void aPrintSystemKilledDuringAJobCannotBeReached()
    {
        QFETCH(int, dropped);
        LateIppServer server;
        server.dropped = quint16(dropped);
        QVERIFY(server.port() > 0);
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(server.port()));
        testsupport::ScriptedDialogsGuard dialogs;

        QString error;
        QVERIFY(!report::SubmitPrintJob(QStringLiteral("Kasse"), QByteArrayLiteral("%PDF-1.4\n%%EOF\n"),
                                        QStringLiteral("Bestellung 1034"), 1, error));
        QCOMPARE(error, report::PrintSystemSilentText());
        QTest::qWait(300); // room for anything the worker would still do
        QCOMPARE(server.Printed(), 0);
        QCOMPARE(dialogs->Questions().size(), 0);
    }

private:
    int m_timeout = 0;
};

QTEST_MAIN(tst_PrintSystem)
#include "tst_printsystem.moc"
