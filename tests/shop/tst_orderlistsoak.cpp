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
        for (quint64 seed : {1ULL, 2ULL, 20261212ULL})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomAndMutatedRepliesKeepTheRules()
    {
        QFETCH(quint64, seed);
        const soak::OrderListSoakResult result =
            soak::SoakOrderListParser(seed, 600, std::chrono::seconds(10));
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        // Both sides were reached: lists taken and lists refused.
        QVERIFY(result.accepted > 0);
        QVERIFY(result.accepted < result.replies);
    }
};

QTEST_GUILESS_MAIN(TestOrderListSoak)
#include "tst_orderlistsoak.moc"
