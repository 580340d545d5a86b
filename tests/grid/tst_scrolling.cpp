// Scrolling, the current cell and the visible range: current-cell moves and their notifications, the first
// visible row and column, band scrolling against repainting, the scroll-bar scale of large tables, making a
// cell visible, and the drop-down grid's states.
#include "support/GridTestKit.h"

#include "engine/GridInstance.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A 300 x 200 grid of four columns 80 pixels wide; rows are 17 pixels high.
struct Sheet {
    // Declared first so that it is destroyed last.
    EngineKit kit;
    FakeWindowServices window; // outlives the owner, which destroys the grid
    TestOwner owner;
    HWND grid = 0;

    // Options are sent only when nonzero. The rows are set before the size, so the first layout
    // already sees them.
    explicit Sheet(int rows, std::uint32_t style = 0, std::uint32_t options = 0)
    {
        grid = MakeGrid(owner.hwnd(), style, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 4);
        if (options) {
            Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        }
        Send(grid, TBM_SETROWCOUNT, 0, rows);
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        owner.received.clear();
    }
    GridInstance& Instance() { return *LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0))); }
    // Encodes each notification as its code and row * 100 + column, so row 3, column 1 becomes
    // 301.
    QList<QPair<int, int>> Moves() const
    {
        QList<QPair<int, int>> out;
        for (const Notification& n : owner.received) {
            out << qMakePair(int(n.code), int(n.row) * 100 + n.column);
        }
        return out;
    }
};

} // namespace

class TestScrolling : public QObject {
    Q_OBJECT

private slots:
    void currentCellMoveTellsTheOldCell();
    void currentCellLimits_data();
    void currentCellLimits();
    void rowsInsertedAndRemovedAtTheCurrentRow();
    void nearScrollMovesTheBandFarScrollRepaints();
    void largeTableScrollsInSteps();
    void verticalBarDisabledInsteadOfHidden_data();
    void verticalBarDisabledInsteadOfHidden();
    void firstVisibleColumnSkipsHiddenColumns();
    void makeCellVisible();
    void dropDownCollapsesAndDrops();
    void currentCellStaysInsideWhenRowsOrColumnsGo_data();
    void currentCellStaysInsideWhenRowsOrColumnsGo();
    void dropDownGridWithoutColumns_data();
    void dropDownGridWithoutColumns();
};

void TestScrolling::currentCellMoveTellsTheOldCell()
{
    Sheet t(10);
    // TBM_SETCURCELL takes the column in wParam and the row in lParam: column 1, row 3.
    Send(t.grid, TBM_SETCURCELL, 1, 3);
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 2, 4), LRESULT{0});
    // All three notifications carry the cell being left (row 3, column 1), not the new one.
    QCOMPARE(t.Moves(),
             (QList<QPair<int, int>>{qMakePair(int(TBN_ROWCHANGE), 301), qMakePair(int(TBN_COLCHANGE), 301),
                                     qMakePair(int(TBN_POSCHANGE), 301)}));
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{4});
    QCOMPARE(Send(t.grid, TBM_GETCURCOL), LRESULT{2});
    t.owner.received.clear();
    // Setting the cell it is already on sends nothing.
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 2, 4), LRESULT{0});
    QVERIFY(t.owner.received.empty());
    Send(t.grid, TBM_SETCURCELL, 3, 4); // the column alone
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_COLCHANGE, TBN_POSCHANGE}));
}

void TestScrolling::currentCellLimits_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("currentColumn");
    // Column 0xFFFF and row -1 resolve to the last column and row: 9 and 3 with 10 rows and 4
    // columns.
    QTest::newRow("last row and column") << 10 << 0xFFFF << -1 << 0 << 9 << 3;
    QTest::newRow("column past the last") << 10 << 4 << 2 << int(TBERR_BADCOL) << 0 << 0;
    QTest::newRow("row past the last") << 10 << 1 << 10 << int(TBERR_BADROW) << 0 << 0;
    // An empty table accepts row 0 and takes the column, yet the current row reads back as
    // TBERR_NONE; row 1 is refused and leaves column 0.
    QTest::newRow("row 0 of an empty table") << 0 << 2 << 0 << 0 << int(TBERR_NONE) << 2;
    QTest::newRow("row 1 of an empty table") << 0 << 2 << 1 << int(TBERR_BADROW) << int(TBERR_NONE) << 0;
}

void TestScrolling::currentCellLimits()
{
    QFETCH(int, rows);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, result);
    QFETCH(int, currentRow);
    QFETCH(int, currentColumn);
    Sheet t(rows);
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, static_cast<WPARAM>(column), row), LRESULT{result});
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{currentRow});
    QCOMPARE(Send(t.grid, TBM_GETCURCOL), LRESULT{currentColumn});
    // A refused move must send no notification.
    if (result < 0) {
        QVERIFY(t.owner.received.empty());
    }
}

void TestScrolling::rowsInsertedAndRemovedAtTheCurrentRow()
{
    Sheet t(5);
    Send(t.grid, TBM_SETCURCELL, 0, 3);
    t.owner.received.clear();
    // The row is inserted at the current row 3 and its index is returned, with the usual before
    // and after notifications.
    QCOMPARE(Send(t.grid, TBM_INSERTATCURROW), LRESULT{3});
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{6});
    QCOMPARE(t.owner.received.back().row, 3);
    // The current row is removed with a question and an after notification.
    QCOMPARE(Send(t.grid, TBM_REMOVECURROW), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{5});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFOREINSERTROW, TBN_INSERTEDROW,
                                                          TBN_BEFOREDELETEROW, TBN_DELETEDROW}));
}

void TestScrolling::nearScrollMovesTheBandFarScrollRepaints()
{
    Sheet t(40);
    const int whole = t.window.wholeInvalidations;
    // Moving the first row from 0 to 2 scrolls the band up by 2 × 17 = 34 pixels without
    // repainting the whole client area.
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, 2), LRESULT{0});
    QCOMPARE(t.window.scrolled.size(), std::size_t{1});
    QCOMPARE(t.window.scrolled[0].dy, -34);
    QCOMPARE(t.window.scrolled[0].dx, 0);
    QCOMPARE(t.window.wholeInvalidations, whole);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{2});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_VSCROLL}));
    QCOMPARE(Send(t.grid, TBM_GETNOTIFYAREA), LRESULT{2}); // row pane 0, column pane 2
    // 18 rows of 17 pixels are more than the 200 pixels of the client area: repainted, not scrolled.
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, 20), LRESULT{0});
    QCOMPARE(t.window.scrolled.size(), std::size_t{1});
    QVERIFY(t.window.wholeInvalidations > whole);
    // Back up by one row moves the band down.
    Send(t.grid, TBM_SETFIRSTVISROW, 0, 19);
    QCOMPARE(t.window.scrolled.back().dy, 17);
    t.owner.received.clear();
    // Setting the same first row again sends no TBN_VSCROLL.
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, 19), LRESULT{0});
    QVERIFY(t.owner.received.empty());
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, 40), TBERR_BADROW);
    // Row -1 puts the last row, 39, first.
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, -1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{39});
}

void TestScrolling::largeTableScrollsInSteps()
{
    Sheet t(100000, TBS_VSCROLLBARS);
    // The number of whole rows in view.
    const auto whole = static_cast<std::int32_t>(Send(t.grid, TBM_GETVISROWCOUNT));
    QVERIFY(whole > 0);
    // The largest useful first row shows the last row at the bottom; four rows make one step.
    const std::int32_t largest = 100000 - whole;
    const FakeScrollBars::Bar bar = t.kit.platform.scrollBars.ById(0);
    // The bar's range is the largest first row divided by 4, which keeps it within the 16-bit
    // limit of 32767 that the check asserts.
    QCOMPARE(bar.maximum, largest / 4);
    QVERIFY(bar.maximum <= 32767);
    Send(t.grid, TBM_SETFIRSTVISROW, 0, 60000);
    // First row 60000 maps to position 60000 / 4 = 15000, allowing for rounding.
    QVERIFY(qAbs(t.kit.platform.scrollBars.ById(0).pos - 15000) <= 1);
    Send(t.grid, TBM_SETFIRSTVISROW, 0, largest);
    // The largest first row lands exactly on the bar's maximum.
    QCOMPARE(t.kit.platform.scrollBars.ById(0).pos, bar.maximum);
}

void TestScrolling::verticalBarDisabledInsteadOfHidden_data()
{
    QTest::addColumn<bool>("disable");
    QTest::newRow("hidden") << false;
    QTest::newRow("disabled") << true;
}

void TestScrolling::verticalBarDisabledInsteadOfHidden()
{
    QFETCH(bool, disable);
    // The nonzero options value is the disabled-instead-of-hidden case.
    Sheet t(3, TBS_VSCROLLBARS, disable ? 0x20000 : 0);
    const FakeScrollBars::Bar bar = t.kit.platform.scrollBars.ById(0);
    // Three rows need no scrolling. Hidden: the bar stays enabled and the layout does not show it.
    // Disabled: it is shown but not enabled.
    QCOMPARE(bar.enabled, !disable);
    QCOMPARE(t.Instance().layout.rowPanes[0].barShown, disable);
    // Enough rows to scroll: shown and enabled either way.
    Send(t.grid, TBM_SETROWCOUNT, 0, 50);
    QVERIFY(t.kit.platform.scrollBars.ById(0).enabled);
    QVERIFY(t.kit.platform.scrollBars.ById(0).maximum > 0);
    QVERIFY(t.Instance().layout.rowPanes[0].barShown);
}

void TestScrolling::firstVisibleColumnSkipsHiddenColumns()
{
    Sheet t(3);
    Send(t.grid, TBM_SETCOLFLAGS, 1, TBCS_HIDDEN);
    // Column 1 is hidden, so the first visible column becomes 2.
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISCOL, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISCOL), LRESULT{2});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_HSCROLL}));
    QCOMPARE(t.window.scrolled.back().dx, -80); // column 0's width; the hidden column has none
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISCOL, 4), TBERR_BADCOL);
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 1, 0), TBERR_FAIL); // a hidden column cannot be shown
}

void TestScrolling::makeCellVisible()
{
    Sheet t(40);
    const auto whole = static_cast<std::int32_t>(Send(t.grid, TBM_GETVISROWCOUNT));
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 0, 25), LRESULT{0});
    // A row below the view is brought in as the last row. With 10 whole rows in view, for example,
    // row 16 becomes first.
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{25 - whole + 1}); // row 25 stands last
    // A row above the view is brought in as the first row.
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 0, 3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{3}); // row 3 stands first
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 0, 4), LRESULT{0}); // already in view
    QVERIFY(t.owner.received.empty());
    // Column 3 ends past the 300-pixel width, so the grid scrolls horizontally and sends
    // TBN_HSCROLL alone.
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 3, 4), LRESULT{0});
    QVERIFY(Send(t.grid, TBM_GETFIRSTVISCOL) > 0);
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_HSCROLL}));
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 0, 40), TBERR_BADROW);
    QCOMPARE(Send(t.grid, TBM_MAKEVISIBLE, 4, 0), TBERR_BADCOL);
}

void TestScrolling::dropDownCollapsesAndDrops()
{
    {
        Sheet plain(5);
        // A grid without the drop-down style refuses to collapse and always reads as dropped (1).
        QCOMPARE(Send(plain.grid, TBM_SETDROPPEDSTATE, 0, 0), TBERR_FAIL);
        QCOMPARE(Send(plain.grid, TBM_GETDROPPEDSTATE), LRESULT{1});
    }
    Sheet t(30, TBS_DROPDOWN);
    Send(t.grid, TBM_SETCURCELL, 0, 12);
    t.owner.received.clear();
    // Collapsing shrinks the window to one 17-pixel row, puts the current row 12 first, and sends
    // TBN_DROPDOWN.
    QCOMPARE(Send(t.grid, TBM_SETDROPPEDSTATE, 0, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDROPPEDSTATE), LRESULT{0});
    QCOMPARE(t.window.heights, (std::vector<int>{17})); // one row, no heading
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{12});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_DROPDOWN}));
    // Scrolling a collapsed grid carries the current cell along.
    Send(t.grid, TBM_SETFIRSTVISROW, 0, 14);
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{14});
    QCOMPARE(Send(t.grid, TBM_SETDROPPEDSTATE, 0, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDROPPEDSTATE), LRESULT{1});
    QCOMPARE(t.window.heights.back(), 200); // the height it was created with
}

void TestScrolling::currentCellStaysInsideWhenRowsOrColumnsGo_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<qlonglong>("wParam");
    QTest::addColumn<qlonglong>("lParam");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("firstColumn");
    // The current cell starts at (4, 3), the last row and column, with column 2 first in view; -3 answers
    // for a table without rows or columns.
    QTest::newRow("column count shrinks") << int(TBM_SETCOLCOUNT) << 2LL << 0LL << 4 << 1 << 1;
    QTest::newRow("current last column removed") << int(TBM_REMOVECOL) << 1LL << 0LL << 4 << 2 << 2;
    // With no columns left, the current column reads -3 and the first visible column 0; the
    // current row stays 4.
    QTest::newRow("every column gone") << int(TBM_SETCOLCOUNT) << 0LL << 0LL << 4 << -3 << 0;
    QTest::newRow("table reset") << int(TBM_RESETTABLE) << 0LL << 0LL << -3 << -3 << 0;
    // Removing row 4 moves the current row up to 3.
    QTest::newRow("current last row removed") << int(TBM_REMOVEROW) << 1LL << 0LL << 3 << 3 << 2;
    // Two rows remain, so the current row becomes the last one, 1.
    QTest::newRow("row count shrinks") << int(TBM_SETROWCOUNT) << 0LL << 2LL << 1 << 3 << 2;
}

void TestScrolling::currentCellStaysInsideWhenRowsOrColumnsGo()
{
    QFETCH(int, message);
    QFETCH(qlonglong, wParam);
    QFETCH(qlonglong, lParam);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, firstColumn);
    Sheet t(5, TBS_EDIT);
    // Narrows the grid to 120 pixels.
    Send(t.grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(120, 200)));
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 3, 4), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETFIRSTVISCOL, 2), LRESULT{0});
    Send(t.grid, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{row});
    QCOMPARE(Send(t.grid, TBM_GETCURCOL), LRESULT{column});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISCOL), LRESULT{firstColumn});
    // The next moves and an edit start from there (the sanitizers watch the column array).
    Send(t.grid, WM_KEYDOWN, VK_RIGHT, 1);
    Send(t.grid, TBM_MOVETOPREV);
    Send(t.grid, TBM_EDITCOMMAND, 1);
    Send(t.grid, WM_CHAR, '7', 1);
    Send(t.grid, TBM_EDITCOMMAND, 2);
}

void TestScrolling::dropDownGridWithoutColumns_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<qlonglong>("wParam");
    QTest::addColumn<qlonglong>("lParam");
    QTest::addColumn<int>("dropped");
    // Each case sends one message to the columnless grid, expects 0 from it, and checks the
    // dropped state after it: losing the focus collapses the grid.
    QTest::newRow("losing the focus") << int(WM_KILLFOCUS) << 0LL << 0LL << 0;
    QTest::newRow("drop-down style switched on")
        << int(TBM_SETSTYLE) << 0LL << qlonglong(TBS_AUTODROPDN) << 1;
    QTest::newRow("collapsed by message") << int(TBM_SETDROPPEDSTATE) << 0LL << 0LL << 0;
}

void TestScrolling::dropDownGridWithoutColumns()
{
    QFETCH(int, message);
    QFETCH(qlonglong, wParam);
    QFETCH(qlonglong, lParam);
    QFETCH(int, dropped);
    // A grid that never had a column.
    EngineKit kit;
    FakeWindowServices window;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), TBS_AUTODROPDN, "", 7, kGridClassName, &window);
    Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
    // Clears the style, so the message under test turns the drop-down style back on.
    if (message == TBM_SETSTYLE) {
        Send(grid, TBM_SETSTYLE, 0, 0);
    }
    QCOMPARE(Send(grid, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)),
             LRESULT{0});
    QCOMPARE(Send(grid, TBM_GETDROPPEDSTATE), LRESULT{dropped});
}

QTEST_GUILESS_MAIN(TestScrolling)
#include "tst_scrolling.moc"
