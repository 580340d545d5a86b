// Row labels and heights: the height of a row and of the heading, the rows that move when a height changes,
// the row resize attribute in the hit test, and the label texts in their compact pool.
#include "support/GridTestKit.h"

#include "engine/Layout.h"

#include <QtTest>

#include <array>

using namespace tabulon;
using namespace tabulon::test;

namespace {

constexpr std::int32_t kRowHeight = 20;

// A grid with headings, row numbers, two integer columns, eight rows of 20 pixels.
struct Grid {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    Grid()
    {
        grid = MakeGrid(owner.hwnd(), TBS_NUMBERS | TBS_ROWNUMBERS);
        Send(grid, TBM_SETCOLCOUNT, 2);
        Send(grid, TBM_SETCOLWIDTH, 0, 100); // 200 pixels right of the 40-pixel labels
        Send(grid, TBM_SETROWCOUNT, 0, 8);
        Send(grid, TBM_SETDEFROWHEIGHT, kRowHeight);
        Send(grid, WM_SIZE, 0, MAKELONG(300, 200));
        owner.received.clear();
    }
    LRESULT At(std::int32_t row, UINT message, LPARAM lParam = 0)
    {
        Send(grid, TBM_SETTARGET, 0, row);
        return Send(grid, message, 0, lParam);
    }
    // The row and region at a point of the first column (x 60).
    std::pair<std::int32_t, int> RowAt(std::int32_t y)
    {
        std::uint16_t pane = 0;
        std::int32_t row = 0;
        std::uint16_t column = 0;
        CellAtPointRecord r{60, static_cast<std::int16_t>(y), &pane, &row, &column};
        const auto region = static_cast<int>(Send(grid, TBM_GETCELLATPOINT, 0, Ptr(&r)));
        return {row, region};
    }
    std::string Label(std::int32_t row)
    {
        std::array<char, kTextBufferSize> buffer{};
        buffer[0] = 'x';
        At(row, TBM_GETROWLABEL, Ptr(buffer.data()));
        return buffer.data();
    }
    AttributeStore& Store()
    {
        return LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)))->attrs.store;
    }
};

} // namespace

class TestRowLabels : public QObject {
    Q_OBJECT

private slots:
    void ownHeightAndTheDefault();
    void changedHeightMovesTheRowsBelow_data();
    void changedHeightMovesTheRowsBelow();
    void headingHeightThroughRowMinus4();
    void resizeAttributeDecidesTheHitTest_data();
    void resizeAttributeDecidesTheHitTest();
    void labelsKeepTheirPoolCompact();
    void copiedAndRemovedRowsKeepLabelsApart();
    void refusedArguments();
};

void TestRowLabels::ownHeightAndTheDefault()
{
    Grid g;
    QCOMPARE(g.At(3, TBM_GETROWHEIGHT), LRESULT{kRowHeight});
    QCOMPARE(g.At(3, TBM_SETROWHEIGHT, 30), 0);
    QCOMPARE(g.At(3, TBM_GETROWHEIGHT), 30);
    QCOMPARE(g.Store().rows.LiveCount(), 1u);
    // Back to 0: the entry that held only the height goes, and the row has the default height again.
    QCOMPARE(g.At(3, TBM_SETROWHEIGHT, 0), 0);
    QCOMPARE(g.At(3, TBM_GETROWHEIGHT), LRESULT{kRowHeight});
    QCOMPARE(g.Store().rows.LiveCount(), 0u);
    // A height kept with a label stays when the label goes.
    g.At(5, TBM_SETROWHEIGHT, 25);
    g.At(5, TBM_SETROWLABEL, Ptr("Fünf"));
    g.At(5, TBM_SETROWLABEL, 0);
    QCOMPARE(g.At(5, TBM_GETROWHEIGHT), 25);
    // The default follows its setting for rows without their own height.
    Send(g.grid, TBM_SETDEFROWHEIGHT, 12);
    QCOMPARE(g.At(4, TBM_GETROWHEIGHT), 12);
    QCOMPARE(g.At(5, TBM_GETROWHEIGHT), 25);
}

void TestRowLabels::changedHeightMovesTheRowsBelow_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("taller") << 30;
    QTest::newRow("shorter") << 8;
    QTest::newRow("same") << kRowHeight;
}

void TestRowLabels::changedHeightMovesTheRowsBelow()
{
    QFETCH(int, height);
    Grid g;
    const auto heading = static_cast<std::int32_t>(g.At(-4, TBM_GETROWHEIGHT));
    QCOMPARE(g.At(3, TBM_SETROWHEIGHT, height), 0);
    QCOMPARE(g.owner.Count(TBN_ROWSIZE), 1);
    QCOMPARE(g.owner.received.back().row, 3);
    const std::int32_t row4Top = heading + 3 * kRowHeight + height;
    QCOMPARE(g.RowAt(row4Top - 1).first, 3);
    QCOMPARE(g.RowAt(row4Top + 1).first, 4);
    QCOMPARE(g.RowAt(row4Top + kRowHeight + 1).first, 5);
}

void TestRowLabels::headingHeightThroughRowMinus4()
{
    Grid g;
    const auto fromFont = g.At(-4, TBM_GETROWHEIGHT);
    QVERIFY(fromFont > 0);
    QCOMPARE(g.At(-4, TBM_SETROWHEIGHT, 40), 0);
    QCOMPARE(g.owner.received.back().code, TBN_ROWSIZE);
    QCOMPARE(g.owner.received.back().row, -4);
    // The layout keeps the setting through later changes.
    Send(g.grid, TBM_SETDEFROWHEIGHT, 18);
    Send(g.grid, TBM_SETCOLCOUNT, 3);
    QCOMPARE(g.At(-4, TBM_GETROWHEIGHT), 40);
    QCOMPARE(g.RowAt(39).first, -4);
    QCOMPARE(g.RowAt(41).first, 0);
    // Until the table is reset.
    Send(g.grid, TBM_RESETTABLE);
    QCOMPARE(g.At(-4, TBM_GETROWHEIGHT), fromFont);
}

void TestRowLabels::resizeAttributeDecidesTheHitTest_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<bool>("rowResizeOption");
    QTest::addColumn<int>("region");

    QTest::newRow("as the table says, option off") << 0 << false << int(kHitCell);
    QTest::newRow("as the table says, option on") << 0 << true << int(kHitRowBorder);
    QTest::newRow("resizable, option off") << 1 << false << int(kHitRowBorder);
    QTest::newRow("not resizable, option on") << 2 << true << int(kHitCell);
}

void TestRowLabels::resizeAttributeDecidesTheHitTest()
{
    QFETCH(int, attribute);
    QFETCH(bool, rowResizeOption);
    QFETCH(int, region);
    Grid g;
    Send(g.grid, TBM_SETOPTIONS, 0, rowResizeOption ? 0x200 : 0);
    QCOMPARE(g.At(2, TBM_SETROWRESIZE, attribute), 0);
    QCOMPARE(g.At(2, TBM_GETROWRESIZE), LRESULT{attribute});
    QCOMPARE(g.Store().rows.LiveCount(), attribute != 0 ? 1u : 0u);
    const auto heading = static_cast<std::int32_t>(g.At(-4, TBM_GETROWHEIGHT));
    // Row 2's bottom edge.
    QCOMPARE(g.RowAt(heading + 3 * kRowHeight - 1).second, region);

    // The heading keeps an attribute of its own.
    QCOMPARE(g.At(-4, TBM_SETROWRESIZE, 2), 0);
    QCOMPARE(g.At(-4, TBM_GETROWRESIZE), 2);
    QCOMPARE(g.At(2, TBM_GETROWRESIZE), LRESULT{attribute});
    QCOMPARE(g.RowAt(heading - 1).second, int(kHitHeading));
}

void TestRowLabels::labelsKeepTheirPoolCompact()
{
    Grid g;
    QCOMPARE(g.Label(1), std::string());
    QCOMPARE(g.At(0, TBM_SETROWLABEL, Ptr("zehn Zeich")), 0);
    QCOMPARE(g.At(1, TBM_SETROWLABEL, Ptr("Crème brûlée")), 0);
    QCOMPARE(g.At(2, TBM_SETROWLABEL, Ptr("drei")), 0);
    const std::size_t before = g.Store().labelPool.size();
    // Shortening the first label moves the later ones 7 bytes to the front.
    QCOMPARE(g.At(0, TBM_SETROWLABEL, Ptr("neu")), 0);
    QCOMPARE(g.Store().labelPool.size(), before - 7);
    QCOMPARE(g.Label(0), std::string("neu"));
    QCOMPARE(g.Label(1), std::string("Crème brûlée"));
    QCOMPARE(g.Label(2), std::string("drei"));
    // A longer one moves them back, a removed one takes its bytes out.
    QCOMPARE(g.At(1, TBM_SETROWLABEL, Ptr("Ćevapčići mit Ajvar")), 0);
    QCOMPARE(g.At(0, TBM_SETROWLABEL, 0), 0);
    QCOMPARE(g.Store().labelPool.size(), std::string("Ćevapčići mit Ajvar").size() + 1 + 5);
    QCOMPARE(g.Label(0), std::string());
    QCOMPARE(g.Label(1), std::string("Ćevapčići mit Ajvar"));
    QCOMPARE(g.Label(2), std::string("drei"));
    QCOMPARE(g.Store().rows.LiveCount(), 2u);
    // An empty text removes the label as a null one does.
    QCOMPARE(g.At(2, TBM_SETROWLABEL, Ptr("")), 0);
    QCOMPARE(g.Store().rows.LiveCount(), 1u);
    QCOMPARE(g.Label(1), std::string("Ćevapčići mit Ajvar"));
}

void TestRowLabels::copiedAndRemovedRowsKeepLabelsApart()
{
    Grid g;
    g.At(0, TBM_SETROWLABEL, Ptr("null"));
    g.At(1, TBM_SETROWLABEL, Ptr("eins"));
    g.At(2, TBM_SETROWLABEL, Ptr("zwei"));
    // Row 1 copied to the end (row 8): the copy's label is its own.
    QCOMPARE(g.At(1, TBM_COPYROW, -2), 0);
    QCOMPARE(g.Label(8), std::string("eins"));
    QCOMPARE(g.At(1, TBM_SETROWLABEL, Ptr("die Eins")), 0);
    QCOMPARE(g.Label(8), std::string("eins"));
    QCOMPARE(g.At(8, TBM_SETROWLABEL, 0), 0);
    QCOMPARE(g.Label(1), std::string("die Eins"));
    QCOMPARE(g.Label(2), std::string("zwei"));
    // A removed row takes its label out of the pool.
    QCOMPARE(g.At(0, TBM_REMOVEROW), 0);
    QCOMPARE(g.Label(0), std::string("die Eins"));
    QCOMPARE(g.Label(1), std::string("zwei"));
    QCOMPARE(g.Store().labelPool, std::string("die Eins\0zwei\0", 14));
}

void TestRowLabels::refusedArguments()
{
    Grid g;
    QCOMPARE(g.At(1, TBM_GETROWLABEL, 0), TBERR_NULLARG);
    QCOMPARE(g.At(8, TBM_SETROWLABEL, Ptr("x")), TBERR_BADROW);
    QCOMPARE(g.At(8, TBM_SETROWHEIGHT, 30), TBERR_BADROW);
    QCOMPARE(g.At(-4, TBM_SETROWLABEL, Ptr("x")), TBERR_BADROW);
    QCOMPARE(g.owner.Count(TBN_ROWSIZE), 0);
    QCOMPARE(g.Store().rows.LiveCount(), 0u);
}

QTEST_GUILESS_MAIN(TestRowLabels)
#include "tst_rowlabels.moc"
