// Robustness: seeded random sequences of engine messages, keys and mouse messages with extreme and ordinary
// arguments must leave the engine sound (the sanitizers of the test build watch every access). A failing
// seed is repeated with tools/gridfuzz (`tabulon-msgfuzz --seed N`).
#include "support/GridTestKit.h"
#include "support/MessageFuzz.h"

#include "engine/GridInstance.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

class TestMessageFuzz : public QObject {
    Q_OBJECT

private slots:
    void randomMessagesLeaveTheEngineSound_data();
    void randomMessagesLeaveTheEngineSound();
};

void TestMessageFuzz::randomMessagesLeaveTheEngineSound_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : {1ull, 2ull, 3ull, 20261212ull}) {
        QTest::addRow("seed %llu", seed) << seed;
    }
}

void TestMessageFuzz::randomMessagesLeaveTheEngineSound()
{
    QFETCH(quint64, seed);
    EngineKit kit;
    MessageFuzzer fuzzer(seed);
    InstallTrailPrinter(&fuzzer);
    const FuzzResult result = fuzzer.Run(std::chrono::milliseconds(1000));
    InstallTrailPrinter(nullptr);
    QVERIFY(result.messages > 0);
    // Every grid of the run is gone, and with it every instance block.
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
}

QTEST_GUILESS_MAIN(TestMessageFuzz)
#include "tst_messagefuzz.moc"
