/*
 * Tests a caller ID source that reads a call monitor's semicolon-separated text lines over TCP and
 * emits incomingCall for each ring. Each test gets a fresh program folder for the configuration
 * and a loopback monitor. StartSource writes host and port to the folder, then builds, times and
 * starts the source; Connected waits until both ends see the connection. ParseMonitorLine and
 * NationalNumber are tested by table, and the rest checks line splitting, length limits, the
 * growing retry wait and release.
 */
#include "platform/callerid/Source.h"
#include "tests/support/LoopbackCallMonitor.h"
#include "tests/support/TestProgramFolder.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using callerid::Source;
using testsupport::LoopbackCallMonitor;

namespace {

// The waiting times of the source, short enough for a test and still in their order.
Source::Timing ShortTiming()
{
    // The wait doubles from the first step up to the cap, giving 40, 80, 160, then 160 again. A
    // connection that lasts longer than heldMs sets it back to 40.
    Source::Timing timing;
    timing.firstRetryMs = 40;
    timing.maxRetryMs = 160;
    timing.heldMs = 300;
    timing.connectMs = 2000;
    return timing;
}

// Argument 1 of incomingCall is the caller; the tests read argument 0 as the called number and
// argument 2 as the line.
QStringList Callers(const QSignalSpy& spy)
{
    QStringList callers;
    for (const QList<QVariant>& call : spy) {
        callers << call.at(1).toString();
    }
    return callers;
}

} // namespace

class TestCallerId : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh folder per test, so one test's configuration does not reach the next.
        m_folder = std::make_unique<testsupport::TestProgramFolder>();
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->error()));
        m_monitor = std::make_unique<LoopbackCallMonitor>();
        QVERIFY(m_monitor->isListening());
    }
    void cleanup()
    {
        // The source is reset first, so it never outlives the monitor it is connected to.
        m_source.reset();
        m_monitor.reset();
        m_folder.reset();
    }

    void parsesMonitorLines_data();
    void parsesMonitorLines();
    void readsNumbersAsTheProgramKeepsThem_data();
    void readsNumbersAsTheProgramKeepsThem();
    void startsOnlyWithAConfiguredMonitor_data();
    void startsOnlyWithAConfiguredMonitor();
    void splitsTheStreamIntoCallsInOrder();
    void dropsOverlongLinesAndLinesCutByALoss();
    void unreachableMonitorIsRetriedWithAGrowingWait();
    void aConnectionThatHeldStartsTheWaitAnew();
    void nothingAfterRelease();

private:
    bool StartSource(quint16 port)
    {
        // The configuration is written before Initialize, whose result depends on it; the short
        // timing is set before Start.
        if (!m_folder->writeConfig({{QStringLiteral("CallerId/Host"), QStringLiteral("127.0.0.1")},
                                    {QStringLiteral("CallerId/Port"), port}})) {
            return false;
        }
        m_source = std::make_unique<Source>();
        m_source->SetTiming(ShortTiming());
        return m_source->Initialize() && m_source->Start();
    }
    bool Connected()
    {
        // Both sides must agree: the source's state reads Connected, and the monitor has accepted
        // its one client.
        return QTest::qWaitFor([this] { return m_source->state() == Source::State::Connected; }, 5000) &&
               m_monitor->waitForClients(1);
    }

    std::unique_ptr<testsupport::TestProgramFolder> m_folder;
    std::unique_ptr<LoopbackCallMonitor> m_monitor;
    std::unique_ptr<Source> m_source;
};

void TestCallerId::parsesMonitorLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isCall");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("called");
    QTest::addColumn<QString>("format");
    // Fields are time, event, a connection index, caller, called number and line; only RING lines
    // are calls.
    QTest::newRow("ring") << QByteArray("12.12.26 20:15:07;RING;0;0442011122;0449876543;SIP0;") << true
                          << "0442011122"
                          << "0449876543"
                          << "SIP0";
    // A withheld caller is an empty field, not a missing one.
    QTest::newRow("withheld") << QByteArray("12.12.26 20:15:07;RING;1;;0449876543;SIP1;") << true << ""
                              << "0449876543"
                              << "SIP1";
    // The line field may be missing, and it then reads empty.
    QTest::newRow("no line field") << QByteArray("12.12.26 20:15:07;RING;0;0442011122;0449876543") << true
                                   << "0442011122"
                                   << "0449876543"
                                   << "";
    QTest::newRow("outgoing") << QByteArray("12.12.26 20:16:00;CALL;2;0;0449876543;0791234567;SIP0;") << false
                              << ""
                              << ""
                              << "";
    QTest::newRow("connect") << QByteArray("12.12.26 20:16:03;CONNECT;0;0;0442011122;") << false << ""
                             << ""
                             << "";
    QTest::newRow("disconnect") << QByteArray("12.12.26 20:19:00;DISCONNECT;0;177;") << false << ""
                                << ""
                                << "";
    // With only four fields the called number is missing, so the line is no call.
    QTest::newRow("too few fields") << QByteArray("12.12.26 20:15:07;RING;0;0442011122") << false << ""
                                    << ""
                                    << "";
    QTest::newRow("empty") << QByteArray() << false << ""
                           << ""
                           << "";
    // Bytes that are not valid UTF-8 are expected to read as QString::fromUtf8 reads them, so a
    // bad byte does not lose the call.
    QTest::newRow("invalid UTF-8") << QByteArray("x;RING;0;04\xff\xfe"
                                                 "42;\xc3(;SIP0;")
                                   << true
                                   << QString::fromUtf8("04\xef\xbf\xbd\xef\xbf\xbd"
                                                        "42")
                                   << QString::fromUtf8("\xef\xbf\xbd(") << "SIP0";
}

void TestCallerId::parsesMonitorLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isCall);
    QFETCH(QString, caller);
    QFETCH(QString, called);
    QFETCH(QString, format);
    const std::optional<callerid::Ring> ring = callerid::ParseMonitorLine(line);
    QCOMPARE(ring.has_value(), isCall);
    if (ring) {
        QCOMPARE(ring->caller, caller);
        QCOMPARE(ring->called, called);
        QCOMPARE(ring->line, format);
    }
}

void TestCallerId::readsNumbersAsTheProgramKeepsThem_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("countryCode");
    QTest::addColumn<QString>("number");
    // Numbers come back in national form for the home country code: a leading + or 00 with the
    // home code becomes 0, and blanks are removed.
    QTest::newRow("national") << "0442011122" << 41 << "0442011122";
    QTest::newRow("plus home") << "+41442011122" << 41 << "0442011122";
    QTest::newRow("plus home with blanks") << "+41 44 201 11 22" << 41 << "0442011122";
    QTest::newRow("00 home") << "0041442011122" << 41 << "0442011122";
    // A number from another country keeps its code behind 00.
    QTest::newRow("other country") << "+49301234567" << 41 << "0049301234567";
    QTest::newRow("other country with 00") << "0049301234567" << 41 << "0049301234567";
    QTest::newRow("home is Germany") << "+49301234567" << 49 << "0301234567";
    QTest::newRow("withheld") << "" << 41 << "";
    // Fifteen digits after the plus still make a number: 41 is the home code, so 0 and the rest
    // remain. Sixteen or more digits give an empty result.
    QTest::newRow("15 digits") << "+413456789012345" << 41 << "03456789012345";
    QTest::newRow("16 digits") << "+4134567890123456" << 41 << "";
    QTest::newRow("20 digits") << "12345678901234567890" << 41 << "";
    // Text that is not a number comes back unchanged, quotes and all.
    QTest::newRow("text stays") << "anonymous" << 41 << "anonymous";
    QTest::newRow("injection stays") << "0'; DELETE FROM tbl_Verwaltung_Kunden; --" << 41
                                     << "0'; DELETE FROM tbl_Verwaltung_Kunden; --";
    // A plus anywhere but first makes it no number, so it stays as given.
    QTest::newRow("plus inside is no number") << "044+1" << 41 << "044+1";
}

void TestCallerId::readsNumbersAsTheProgramKeepsThem()
{
    QFETCH(QString, caller);
    QFETCH(int, countryCode);
    QFETCH(QString, number);
    QCOMPARE(callerid::NationalNumber(caller, countryCode), number);
}

void TestCallerId::startsOnlyWithAConfiguredMonitor_data()
{
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<bool>("starts");
    // A host and a port in range are enough to start; the state then leaves Idle.
    QTest::newRow("host and port") << QVariantMap{{"CallerId/Host", "127.0.0.1"}, {"CallerId/Port", 9}}
                                   << true;
    QTest::newRow("no host") << QVariantMap{{"CallerId/Port", 9}} << false;
    QTest::newRow("no port") << QVariantMap{{"CallerId/Host", "127.0.0.1"}} << false;
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("port out of range")
        << QVariantMap{{"CallerId/Host", "127.0.0.1"}, {"CallerId/Port", 70000}} << false;
    QTest::newRow("port not a number")
        << QVariantMap{{"CallerId/Host", "127.0.0.1"}, {"CallerId/Port", "x"}} << false;
}

void TestCallerId::startsOnlyWithAConfiguredMonitor()
{
    QFETCH(QVariantMap, config);
    QFETCH(bool, starts);
    QVERIFY(m_folder->writeConfig(config));
    Source source;
    source.SetTiming(ShortTiming());
    QCOMPARE(source.Initialize(), starts);
    QCOMPARE(source.Start(), starts);
    // A refused start leaves the source Idle.
    QCOMPARE(source.state() != Source::State::Idle, starts);
}

void TestCallerId::splitsTheStreamIntoCallsInOrder()
{
    QVERIFY(StartSource(m_monitor->port()));
    QSignalSpy calls(m_source.get(), &Source::incomingCall);
    QVERIFY(Connected());
    // Keep-alive probes watch the otherwise silent connection.
    auto* socket = m_source->findChild<QTcpSocket*>();
    QVERIFY(socket);
    // KeepAliveOption reads 1 on the source's socket once it is connected.
    QCOMPARE(socket->socketOption(QAbstractSocket::KeepAliveOption).toInt(), 1);

    // Two calls in one write (the second ended by CR LF), another event between them, then one call
    // split over two writes.
    m_monitor->sendRaw(
        LoopbackCallMonitor::RingLine(QStringLiteral("0441111111")) +
        "12.12.26 20:15:08;CONNECT;0;0;0441111111;\n" +
        LoopbackCallMonitor::RingLine(QStringLiteral("+41 44 222 22 22")).replace("\n", "\r\n"));
    // The CONNECT line between the two rings gives no call. The second caller, sent with +41 and
    // blanks, arrives in national form, and the CR before the LF does not spoil it.
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 2; }, 5000));
    const QByteArray third =
        LoopbackCallMonitor::RingLine(QStringLiteral("0443333333"), QStringLiteral("0449876543"), 7);
    // The first 20 bytes hold no line end, so after 50 ms there are still only two calls; the rest
    // of the line completes the third.
    m_monitor->sendRaw(third.left(20));
    QTest::qWait(50);
    QCOMPARE(calls.size(), 2);
    m_monitor->sendRaw(third.mid(20));
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 3; }, 5000));
    QCOMPARE(Callers(calls), (QStringList{"0441111111", "0442222222", "0443333333"}));
    // Argument 0 is the called number and argument 2 the line field.
    QCOMPARE(calls.at(2).at(0).toString(), QStringLiteral("0449876543"));
    QCOMPARE(calls.at(2).at(2).toString(), QStringLiteral("SIP0"));
}

void TestCallerId::dropsOverlongLinesAndLinesCutByALoss()
{
    QVERIFY(StartSource(m_monitor->port()));
    QSignalSpy calls(m_source.get(), &Source::incomingCall);
    QVERIFY(Connected());

    // 64 KiB without a line end, in several writes, then its end and a call: only the call counts.
    const QByteArray junk(16 * 1024, 'x');
    // 4 × 16 KiB makes 64 KiB with no line end; none of it gives a call, and neither does the
    // newline that ends it.
    for (int i = 0; i < 4; ++i) {
        m_monitor->sendRaw(junk);
    }
    m_monitor->sendRaw("\n" + LoopbackCallMonitor::RingLine(QStringLiteral("0441111111")));
    // A RING whose caller makes the line just longer than 1 KiB is dropped; one of exactly 1 KiB counts.
    const QByteArray head = "12.12.26 20:15:07;RING;0;";
    const QByteArray tail = ";0449876543;SIP0;";
    // head + fits + tail is exactly kMaxLine bytes. The first line sent has one digit more and is
    // dropped; the second fits and is emitted.
    const QByteArray fits(Source::kMaxLine - head.size() - tail.size(), '1');
    m_monitor->sendRaw(head + fits + "1" + tail + "\n" + head + fits + tail + "\r\n");
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 2; }, 5000));
    QCOMPARE(Callers(calls), (QStringList{"0441111111", QString()})); // 1,000-odd digits: unknown

    // The connection drops in the middle of a line; the fragment is not joined to the next connection's
    // first line.
    m_monitor->sendRaw("12.12.26 20:15:07;RING;0;0442");
    // The wait lets the fragment reach the source before the connection drops.
    QTest::qWait(50);
    m_monitor->dropClients();
    // Losing the connection sends the source to Waiting, and it reconnects without a restart.
    QVERIFY(QTest::qWaitFor([&] { return m_source->state() == Source::State::Waiting; }, 5000));
    QVERIFY(Connected());
    // The rest of the fragment arrives as a line of three fields, which is no call; only the full
    // RING after it counts.
    m_monitor->sendRaw("011122;0449876543;SIP0;\n" +
                       LoopbackCallMonitor::RingLine(QStringLiteral("0442011122")));
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 3; }, 5000));
    // A further wait, so that any extra call from the fragment would show up in the count.
    QTest::qWait(50);
    QCOMPARE(Callers(calls).mid(2), QStringList{"0442011122"});
}

void TestCallerId::unreachableMonitorIsRetriedWithAGrowingWait()
{
    // The port is kept so the monitor can reopen on it; while the monitor is closed, the port is
    // unreachable.
    const quint16 port = m_monitor->port();
    m_monitor->close();
    QVERIFY(StartSource(port)); // unreachable is no start failure
    QList<int> waits;
    // Each entry into Waiting records the wait chosen for the next attempt.
    connect(m_source.get(), &Source::stateChanged, this, [&](Source::State state) {
        if (state == Source::State::Waiting) {
            waits << m_source->retryDelayMs();
        }
    });
    QVERIFY(QTest::qWaitFor([&] { return waits.size() >= 5; }, 10000));
    // The wait doubles from 40 to the 160 cap, then stays there.
    QCOMPARE(waits.mid(0, 5), (QList<int>{40, 80, 160, 160, 160}));

    // The monitor comes up: the next attempt connects, and calls arrive.
    QSignalSpy calls(m_source.get(), &Source::incomingCall);
    // The next retry finds the monitor and connects without a restart.
    QVERIFY(m_monitor->reopen());
    QVERIFY(Connected());
    m_monitor->ring(QStringLiteral("0442011122"));
    QVERIFY(QTest::qWaitFor([&] { return calls.size() == 1; }, 5000));
}

void TestCallerId::aConnectionThatHeldStartsTheWaitAnew()
{
    const quint16 port = m_monitor->port();
    m_monitor->close();
    QVERIFY(StartSource(port));
    // Waits until the wait has grown to its 160 cap, so that a reset to 40 can be seen.
    QVERIFY(QTest::qWaitFor([&] { return m_source->retryDelayMs() == 160; }, 10000));
    QVERIFY(m_monitor->reopen());
    QVERIFY(Connected());

    // A connection that ends at once does not count as held: the wait grows on.
    m_monitor->dropClients();
    QVERIFY(QTest::qWaitFor([&] { return m_source->state() == Source::State::Waiting; }, 5000));
    // Still 160, because the connection dropped before heldMs had passed.
    QCOMPARE(m_source->retryDelayMs(), 160);

    // One that held: the wait starts again at the first step.
    QVERIFY(Connected());
    // 350 ms, past the heldMs of 300, so this connection counts as held.
    QTest::qWait(ShortTiming().heldMs + 50);
    m_monitor->dropClients();
    QVERIFY(QTest::qWaitFor([&] { return m_source->state() == Source::State::Waiting; }, 5000));
    QCOMPARE(m_source->retryDelayMs(), 40);
}

void TestCallerId::nothingAfterRelease()
{
    QVERIFY(StartSource(m_monitor->port()));
    QSignalSpy calls(m_source.get(), &Source::incomingCall);
    QVERIFY(Connected());
    // Release ends the connection, and the state reads Released at once.
    m_source->Release();
    QCOMPARE(m_source->state(), Source::State::Released);
    QVERIFY(QTest::qWaitFor([&] { return m_monitor->clientCount() == 0; }, 5000));
    m_monitor->ring(QStringLiteral("0442011122"));
    QTest::qWait(300); // longer than any retry wait: no reconnection either
    QCOMPARE(m_monitor->clientCount(), 0);
    QVERIFY(calls.isEmpty());
    // A released source cannot be started again.
    QVERIFY(!m_source->Start());
}

QTEST_MAIN(TestCallerId)
#include "tst_callerid.moc"
