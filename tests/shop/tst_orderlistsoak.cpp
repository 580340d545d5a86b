/*
 * Runs the order-list soak check and the soak tool's argument parsing under QtTest. The soak test
 * calls SoakOrderListParser for each seed and needs no failures, plus both accepted and refused
 * replies. The command-line test passes argument lists to ParseSoakArguments. It then compares
 * either the options it returns or the fact that none were returned.
 */
#include "tools/orderlistsoak/OrderListSoak.h"

#include <QtTest>

// The order-list parser against seeded random and mutated replies (tools/orderlistsoak runs the same for
// as long as asked).
class TestOrderListSoak : public QObject {
    Q_OBJECT
private slots:
    void randomAndMutatedRepliesKeepTheRules_data()
    {
        QTest::addColumn<quint64>("seed");
        // Fixed seeds keep every run reproducible, and each row is named by its seed, so a failing
        // row tells which seed to replay with the tool.
        for (quint64 seed : {1ULL, 2ULL, 20261212ULL})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomAndMutatedRepliesKeepTheRules()
    {
        QFETCH(quint64, seed);
        const soak::OrderListSoakResult result =
            soak::SoakOrderListParser(seed, 600, std::chrono::seconds(10));
        // All failures are joined one per line into the message, so a failing seed shows every
        // broken rule at once.
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        // Both sides were reached: lists taken and lists refused.
        QVERIFY(result.accepted > 0);
        // Together with the check above, this fails a run that accepted every reply or none. At
        // least one reply must have been refused.
        QVERIFY(result.accepted < result.replies);
    }

    // The tool's command line: an option without its value is refused, never run with the default.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<quint64>("seed");
        // An empty list is taken and gives the defaults: 60 seconds and seed 1.
        QTest::newRow("none") << QStringList{} << true << qint64(60) << quint64(1);
        QTest::newRow("both") << QStringList{"--seconds", "600", "--seed", "7"} << true << qint64(600)
                              << quint64(7);
        QTest::newRow("seconds without value")
            << QStringList{"--seconds"} << false << qint64(0) << quint64(0);
        QTest::newRow("seed without value")
            << QStringList{"--seconds", "5", "--seed"} << false << qint64(0) << quint64(0);
        QTest::newRow("value missing, next option")
            << QStringList{"--seconds", "--seed", "7"} << false << qint64(0) << quint64(0);
        // A duration of zero is refused just like a missing one.
        QTest::newRow("zero seconds") << QStringList{"--seconds", "0"} << false << qint64(0) << quint64(0);
        QTest::newRow("unknown option") << QStringList{"--minutes", "5"} << false << qint64(0) << quint64(0);
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, taken);
        const std::optional<soak::SoakOptions> options = soak::ParseSoakArguments(arguments);
        QCOMPARE(options.has_value(), taken);
        // Seconds and seed are fetched only for taken rows. The zeros in refused rows are never
        // compared.
        if (taken) {
            QFETCH(qint64, seconds);
            QFETCH(quint64, seed);
            QCOMPARE(options->seconds, seconds);
            QCOMPARE(options->seed, seed);
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderListSoak)
#include "tst_orderlistsoak.moc"
