// Robustness: seeded random sequences of engine messages, keys and mouse messages with extreme and ordinary
// arguments must leave the engine sound (the sanitizers of the test build watch every access). Besides a few
// known sequences, each commit tries seeds of its own, derived from the commit's hash: a run of one commit
// repeats its seeds, the next commit tries new ones. A failing seed is named in the failure, or after a
// sanitizer's report with the last messages; `tabulon-msgfuzz --seed N` repeats it at length.
#include "support/GridTestKit.h"
#include "support/MessageFuzz.h"

#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/GridInstance.h"
#include "engine/Platform.h"

#include <QtTest>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#ifndef TABULON_FUZZ_COMMIT
#define TABULON_FUZZ_COMMIT ""
#endif

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Grids of one sequence: a few, so that many seeds fit the time.
constexpr std::uint32_t kGridsPerSeed = 6;
// The time the commit's seeds may take together.
constexpr std::chrono::milliseconds kCommitSeedTime{2000};

// The commit's first seed: FNV-1a of its hash, the same on every machine.
std::uint64_t CommitSeed(std::string_view commit)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : commit) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

// Three records of number fields; a write runs the owner's reaction before it is stored.
class ReactingSource final : public DataSource {
public:
    std::function<void()> onWrite;
    int writes = 0;

    std::int32_t Count() override { return 3; }
    LRESULT Position(std::int32_t record) override { return record < 1 || record > 3 ? kEndOfData : 0; }
    std::int32_t CurrentKey() override { return 0; }
    LRESULT BindField(std::string_view) override { return 0; }
    LRESULT FetchField(std::int32_t, std::uint16_t, std::uint8_t* value, std::uint16_t length) override
    {
        std::memset(value, 0, length);
        return 0;
    }
    LRESULT BeginUpdate(std::int32_t, std::int32_t) override { return 0; }
    LRESULT AddNew() override { return 0; }
    LRESULT WriteField(std::int32_t, std::uint16_t, const std::uint8_t*, std::uint16_t) override { return 0; }
    LRESULT SetFieldNull(std::int32_t) override { return 0; }
    LRESULT EndUpdate() override
    {
        ++writes;
        if (onWrite) {
            std::exchange(onWrite, nullptr)();
        }
        return 0;
    }
    void CancelUpdate() override {}
    LRESULT DeleteRecord(std::int32_t, std::int32_t) override { return 0; }
};

// One sequence: the engine must stay sound, and every grid with its instance block must be gone.
bool RunSequence(std::uint64_t seed, std::uint32_t grids, QByteArray& failure)
{
    EngineKit kit;
    MessageFuzzer fuzzer(seed);
    InstallTrailPrinter(&fuzzer);
    const FuzzResult result = fuzzer.RunGrids(grids);
    InstallTrailPrinter(nullptr);
    if (result.messages == 0 || LiveInstanceBlocks() != 0) {
        failure = "seed " + QByteArray::number(static_cast<qulonglong>(seed)) + ": " +
                  QByteArray::number(static_cast<qulonglong>(LiveInstanceBlocks())) +
                  " instance blocks left after " +
                  QByteArray::number(static_cast<qulonglong>(result.messages)) + " messages";
        return false;
    }
    return true;
}

} // namespace

class TestMessageFuzz : public QObject {
    Q_OBJECT

private slots:
    void knownSequences_data();
    void knownSequences();
    void seedsOfThisCommit();
    void tableResetWhileTheCurrentCellMoves();
};

void TestMessageFuzz::knownSequences_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : {1ull, 2ull, 3ull, 20261212ull}) {
        QTest::addRow("seed %llu", seed) << seed;
    }
}

void TestMessageFuzz::knownSequences()
{
    QFETCH(quint64, seed);
    QByteArray failure;
    QVERIFY2(RunSequence(seed, kGridsPerSeed, failure), failure.constData());
}

void TestMessageFuzz::seedsOfThisCommit()
{
    const std::uint64_t first = CommitSeed(TABULON_FUZZ_COMMIT);
    const auto end = std::chrono::steady_clock::now() + kCommitSeedTime;
    std::uint64_t seed = first;
    do {
        QByteArray failure;
        QVERIFY2(RunSequence(seed, kGridsPerSeed, failure), failure.constData());
        ++seed;
    } while (std::chrono::steady_clock::now() < end);
    qInfo("commit %s: seeds %llu to %llu", TABULON_FUZZ_COMMIT, static_cast<unsigned long long>(first),
          static_cast<unsigned long long>(seed - 1));
}

// The sequence of seed 4247 (its grid 409), reduced: a grid that ends the edit when the current cell moves,
// bound to a source whose owner resets the table while the pending change of another row is written. The
// move went on with a column the table no longer had.
void TestMessageFuzz::tableResetWhileTheCurrentCellMoves()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), TBS_EDIT);
    Send(grid, TBM_SETCOLCOUNT, 4);
    for (WPARAM c = 0; c < 4; ++c) {
        Send(grid, TBM_SETDATATYPE, c, TBT_INT4);
        Send(grid, TBM_SETCOLNAME, c, Ptr("a"));
        Send(grid, TBM_SETCOLFLAGS, c, TBCS_BOUNDCOL | TBCS_EDIT);
    }
    auto source = std::make_shared<ReactingSource>();
    SetGridDataSource(grid, source);
    Send(grid, TBM_DBATTACH, 0, 0);
    Send(grid, TBM_DBDETACH, kDetachWriteBack, 0); // the records are read
    QCOMPARE(Send(grid, TBM_GETROWCOUNT), LRESULT{3});
    Send(grid, TBM_SETOPTIONS, 0, Send(grid, TBM_GETOPTIONS) | TBO_ENDEDITCLICK);
    const auto edit = [grid](std::int32_t row, bool end) {
        Send(grid, TBM_SETCURCELL, 0, row);
        Send(grid, TBM_EDITCOMMAND, 1);
        Platform().editors->SetText(static_cast<HWND>(Send(grid, TBM_GETEDITHWND)), "5");
        if (end) {
            Send(grid, TBM_EDITCOMMAND, 2);
        }
    };
    edit(1, true);  // pending for row 1
    edit(0, false); // open in row 0
    source->onWrite = [grid] { Send(grid, TBM_RESETTABLE); };
    QCOMPARE(Send(grid, TBM_SETCURCELL, 3, 0), TBERR_BADCOL);
    QCOMPARE(source->writes, 1);
    QVERIFY(IsWindow(grid));
    DestroyWindow(grid);
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
}

QTEST_GUILESS_MAIN(TestMessageFuzz)
#include "tst_messagefuzz.moc"
