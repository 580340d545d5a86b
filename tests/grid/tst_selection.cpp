// Selection: single and multiple rows and columns, the block, the owner's before-notifications, the walks
// over selected rows and columns, and what a style or option change and the current cell do to them.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/Selection.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A grid of four 4-byte integer columns and ten rows under a selection style.
struct Grid {
    // Engine setup for the test; it is constructed before the owner and the grid, so it is in
    // place whenever MakeGrid runs.
    EngineKit kit;
    // Receives the grid's notifications: its received list, replies map and onNotify hook are what
    // every test reads and steers.
    TestOwner owner;
    HWND grid = 0;
    std::vector<BlockRecord> blocks; // the block argument of each block notification

    // Builds four columns and `rows` rows, applies options only when nonzero, then installs the
    // block hook and clears received, so each test sees only the notifications its own calls
    // caused.
    explicit Grid(std::uint32_t style, std::uint32_t options = 0, int rows = 10)
    {
        grid = MakeGrid(owner.hwnd(), style);
        Send(grid, TBM_SETCOLCOUNT, 4);
        Send(grid, TBM_SETROWCOUNT, 0, rows);
        // Under TBO_BLOCKSELECT this already makes the current cell the active block; the hook
        // below is not installed yet, so that first block never enters blocks.
        if (options) {
            Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        }
        // The block is read back while the notification is still being delivered. Tests that
        // assign their own onNotify replace this hook, and blocks then stays empty.
        owner.onNotify = [this](const Notification& n) {
            if (n.code == TBN_BEFOREBLOCKSEL || n.code == TBN_BLOCKSEL || n.code == TBN_BLOCKUNSEL) {
                BlockRecord b;
                Send(grid, TBM_GETNOTIFYBLOCK, 0, Ptr(&b));
                blocks.push_back(b);
            }
        };
        owner.received.clear();
    }
    // Codes with the row (or column) argument each carried.
    QList<QPair<int, int>> Rows() const
    {
        QList<QPair<int, int>> out;
        for (const Notification& n : owner.received) {
            out << qMakePair(int(n.code), int(n.row));
        }
        return out;
    }
    // Same as Rows but with the column field, for column selection sequences.
    QList<QPair<int, int>> Columns() const
    {
        QList<QPair<int, int>> out;
        for (const Notification& n : owner.received) {
            out << qMakePair(int(n.code), int(n.column));
        }
        return out;
    }
    // Sends the corners exactly as given, unordered, with wParam 1 to select. Corners (9, 3, 2, 1)
    // read back as top 2, left 1, bottom 9, right 3.
    LRESULT SelectBlock(std::int32_t top, std::uint16_t left, std::int32_t bottom, std::uint16_t right)
    {
        BlockRecord b;
        b.top = top;
        b.left = left;
        b.bottom = bottom;
        b.right = right;
        return Send(grid, TBM_SELECTBLOCK, 1, Ptr(&b));
    }
};

using Seq = QList<QPair<int, int>>;
QPair<int, int> N(int code, int arg)
{
    return qMakePair(code, arg);
}

bool SameBlock(const BlockRecord& b, std::int32_t top, std::uint16_t left, std::int32_t bottom,
               std::uint16_t right)
{
    return b.top == top && b.left == left && b.bottom == bottom && b.right == right;
}

} // namespace

// Each slot ending in _data fills the QTest table for the slot of the same name, which then runs
// once per table row.
class TestSelection : public QObject {
    Q_OBJECT

private slots:
    void singleRowMovesTheCurrentCell();
    void singleRowGoesWithTheCurrentCell_data();
    void singleRowGoesWithTheCurrentCell();
    void multipleRowsExtendFromTheAnchor();
    void anchorBeyondRemovedRows();
    void multipleRowsAskOnlyWhenSelecting();
    void selectAllRowsCountsWhatTheOwnerAllowed();
    void walksOverSelectedRows();
    void columnsAskBothWaysAndWalk();
    void selectedRowsAsRowReferences();
    void wrongSelectionTypeAnswersMinusOne_data();
    void wrongSelectionTypeAnswersMinusOne();
    void blockCornersAreOrdered();
    void blockReplacesTheOldOne();
    void blockFollowsTheCurrentCell();
    void styleChangeDropsTheSelection();
    void ownerDestroysGridInsideSelection_data();
    void ownerDestroysGridInsideSelection();
};

void TestSelection::singleRowMovesTheCurrentCell()
{
    Grid t(TBS_ROWSELECT);
    // A row reset leaves the current row selected under single-row selection.
    QCOMPARE(Send(t.grid, TBM_GETSINGLESELROW), LRESULT{0});
    // Selecting row 7 also moves the current row there. The expected order is: ask, unselect the
    // old row 0, report the move with the old row 0, select 7, report the change.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 1, 7), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{7});
    QCOMPARE(Send(t.grid, TBM_GETSINGLESELROW), LRESULT{7});
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 7), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 0), LRESULT{0});
    QCOMPARE(t.Rows(), (Seq{N(TBN_BEFOREROWSEL, 7), N(TBN_ROWUNSEL, 0), N(TBN_ROWCHANGE, 0),
                            N(TBN_POSCHANGE, 0), N(TBN_ROWSEL, 7), N(TBN_SELCHANGE, 7)}));
    t.owner.received.clear();
    // Reselecting the row that is already selected still asks the owner, but nothing follows the
    // request.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 1, 7), LRESULT{0});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFOREROWSEL}));
    t.owner.received.clear();
    // wParam 0 unselects; the notifications name row 7, the row that lost the selection.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 0, -3), LRESULT{0});
    QCOMPARE(t.Rows(), (Seq{N(TBN_ROWUNSEL, 7), N(TBN_SELCHANGE, 7)}));
    QCOMPARE(Send(t.grid, TBM_GETSINGLESELROW), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{0});
    // Row 10 lies past the ten rows 0 to 9.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 1, 10), TBERR_BADROW);
}

void TestSelection::singleRowGoesWithTheCurrentCell_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("selectedAfter");
    // A reply of 0 lets the selection happen; a nonzero reply refuses it.
    QTest::newRow("owner agrees") << 0 << 4;
    QTest::newRow("owner refuses") << 1 << int(TBERR_NONE);
}

void TestSelection::singleRowGoesWithTheCurrentCell()
{
    QFETCH(int, reply);
    QFETCH(int, selectedAfter);
    Grid t(TBS_ROWSELECT);
    // The old row 0 is unselected before the owner is asked about row 4, so a refusal leaves no
    // row selected and TBM_GETSINGLESELROW answers TBERR_NONE.
    t.owner.replies[TBN_BEFOREROWSEL] = reply;
    // wParam is the column (2) and lParam the row (4), matching the row 4 named in the expected
    // notifications.
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 2, 4), LRESULT{0});
    Seq expected{N(TBN_ROWUNSEL, 0), N(TBN_BEFOREROWSEL, 4)};
    if (reply == 0) {
        expected << N(TBN_ROWSEL, 4) << N(TBN_SELCHANGE, 4);
    }
    // The owner hears of the move last, with the old cell.
    expected << N(TBN_ROWCHANGE, 0) << N(TBN_COLCHANGE, 0) << N(TBN_POSCHANGE, 0);
    QCOMPARE(t.Rows(), expected);
    QCOMPARE(Send(t.grid, TBM_GETSINGLESELROW), LRESULT{selectedAfter});
}

void TestSelection::multipleRowsExtendFromTheAnchor()
{
    Grid t(TBS_MULTIROW);
    Send(t.grid, TBM_SELECTROW, 1, 2);
    Send(t.grid, TBM_SELECTROW, 1, 3);
    Send(t.grid, TBM_SELECTROW, 0, 2); // the anchor is row 2, which is not selected
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{1});
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SELECTROWSTO, 1, 5), LRESULT{0});
    // Four is rows 2 to 5. Row 3 was already selected and is neither asked about nor announced
    // again.
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{4});
    // Rows 2, 4 and 5 change; every notification names the range's end.
    QCOMPARE(t.Rows(),
             (Seq{N(TBN_BEFOREROWSEL, 5), N(TBN_ROWSEL, 5), N(TBN_BEFOREROWSEL, 5), N(TBN_ROWSEL, 5),
                  N(TBN_BEFOREROWSEL, 5), N(TBN_ROWSEL, 5), N(TBN_SELCHANGE, 5)}));
    // The end is the new anchor: unselecting back to 4 takes rows 4 and 5.
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SELECTROWSTO, 0, 4), LRESULT{0});
    // Unselecting asks nothing: only two ROWUNSEL, for rows 5 and 4, each naming the end 4, then
    // one SELCHANGE.
    QCOMPARE(t.Rows(), (Seq{N(TBN_ROWUNSEL, 4), N(TBN_ROWUNSEL, 4), N(TBN_SELCHANGE, 4)}));
    // Zero-filled so that the compared third slot holds a known value.
    std::int32_t rows[10] = {};
    QCOMPARE(Send(t.grid, TBM_GETSELROWS, 0, Ptr(rows)), LRESULT{0});
    // Only rows 2 and 3 remain, returned in ascending order.
    QCOMPARE((QList<int>{rows[0], rows[1], rows[2]}), (QList<int>{2, 3, 0}));
}

void TestSelection::anchorBeyondRemovedRows()
{
    Grid t(TBS_MULTIROW);
    Send(t.grid, TBM_SELECTROW, 1, 8);
    Send(t.grid, TBM_SETROWCOUNT, 0, 5); // row 8, the anchor, is gone
    t.owner.received.clear();
    // With the anchor gone, extending to row 2 covers rows 2 to 4, the last row left. That gives
    // three requests and three selected rows, and the removed row 8 is no longer counted.
    QCOMPARE(Send(t.grid, TBM_SELECTROWSTO, 1, 2), LRESULT{0});
    QCOMPARE(t.owner.Count(TBN_BEFOREROWSEL), 3);
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{3});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELROW), LRESULT{2});
}

void TestSelection::multipleRowsAskOnlyWhenSelecting()
{
    Grid t(TBS_MULTIROW);
    t.owner.replies[TBN_BEFOREROWSEL] = 1;
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 1, 6), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 6), LRESULT{0});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFOREROWSEL}));
    t.owner.replies.clear();
    // After this call row 9 is selected: the unselect of row 9 below produces ROWUNSEL 9.
    Send(t.grid, TBM_SELECTROW, 1, -1);
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, -1), LRESULT{1});
    t.owner.replies[TBN_BEFOREROWSEL] = 1;
    t.owner.received.clear();
    // The refusing reply is still set, yet the unselect goes through, because TBN_BEFOREROWSEL is
    // not sent for it.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 0, 9), LRESULT{0});
    QCOMPARE(t.Rows(), (Seq{N(TBN_ROWUNSEL, 9), N(TBN_SELCHANGE, 9)}));
    // Nothing to change: no notification at all.
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 0, 9), LRESULT{0});
    QVERIFY(t.owner.received.empty());
}

void TestSelection::selectAllRowsCountsWhatTheOwnerAllowed()
{
    Grid t(TBS_MULTIROW);
    // Replaces the constructor's hook and refuses rows 3 and 8 by sending TBM_SETREPLY from inside
    // the notification instead of through the replies map.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_BEFOREROWSEL && (n.row == 3 || n.row == 8)) {
            Send(t.grid, TBM_SETREPLY, 0, 1);
        }
    };
    // All ten rows are asked in turn. The refusals skip rows 3 and 8, so eight rows are selected
    // and announced, followed by a single SELCHANGE naming the last row, 9.
    QCOMPARE(Send(t.grid, TBM_SELECTROW, 1, -3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{8});
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 3), LRESULT{0});
    QCOMPARE(t.owner.Count(TBN_ROWSEL), 8);
    QCOMPARE(t.owner.Count(TBN_SELCHANGE), 1);
    QCOMPARE(t.owner.received.back().row, 9);
    // wParam 0 clears every selected row at once.
    QCOMPARE(Send(t.grid, TBM_SELECTALLROWS, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{0});
}

void TestSelection::walksOverSelectedRows()
{
    {
        Grid empty(TBS_MULTIROW, 0, 0);
        // With zero rows there is no row to start a walk from, so it answers TBERR_BADROW.
        QCOMPARE(Send(empty.grid, TBM_GETFIRSTSELROW), TBERR_BADROW);
        QCOMPARE(Send(empty.grid, TBM_GETROWSELCOUNT), LRESULT{0});
    }
    Grid t(TBS_MULTIROW);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELROW), TBERR_BADROW); // nothing selected: -5, not -3
    Send(t.grid, TBM_SELECTROW, 1, 4);
    Send(t.grid, TBM_SELECTROW, 1, 7);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELROW), LRESULT{4});
    QCOMPARE(Send(t.grid, TBM_GETNEXTSELROW, 0, 4), LRESULT{7});
    // Past the last selected row the walk ends with TBERR_NONE, while a starting row outside 0 to
    // 9 gives TBERR_BADROW.
    QCOMPARE(Send(t.grid, TBM_GETNEXTSELROW, 0, 7), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_GETNEXTSELROW, 0, 10), TBERR_BADROW);
    QCOMPARE(Send(t.grid, TBM_GETSELROWS, 0, 0), TBERR_NULLARG);
}

void TestSelection::columnsAskBothWaysAndWalk()
{
    Grid t(TBS_MULTICOL);
    // For columns, wParam is the column and lParam the select flag, the reverse of TBM_SELECTROW.
    Send(t.grid, TBM_SELECTCOL, 1, 1);
    Send(t.grid, TBM_SELECTCOL, 3, 1);
    // Filled with 0xAAAA so the check shows that only the two selected columns are written and the
    // third slot is left untouched.
    std::uint16_t columns[5] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    QCOMPARE(Send(t.grid, TBM_GETSELCOLS, 0, Ptr(columns)), LRESULT{0});
    QCOMPARE((QList<int>{columns[0], columns[1], columns[2]}), (QList<int>{1, 3, 0xAAAA}));
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), LRESULT{2});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELCOL), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_GETNEXTSELCOL, 1), LRESULT{3});
    QCOMPARE(Send(t.grid, TBM_GETNEXTSELCOL, 3), TBERR_NONE);
    QCOMPARE(Send(t.grid, TBM_GETSELCOLS, 0, 0), TBERR_NULLARG);
    // Unselecting a column is offered to the owner as well.
    t.owner.replies[TBN_BEFORECOLSEL] = 1;
    t.owner.received.clear();
    // The refusal keeps column 3 selected, and only the request is sent. This differs from rows,
    // where an unselect is never offered to the owner.
    QCOMPARE(Send(t.grid, TBM_SELECTCOL, 3, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLSELECTED, 3), LRESULT{1});
    QCOMPARE(t.Columns(), (Seq{N(TBN_BEFORECOLSEL, 3)}));
    t.owner.replies.clear();
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SELECTCOLSTO, 0, 1), LRESULT{0}); // from the anchor 3 down to 0
    // Columns 0 to 3 are all selected now. Only 0 and 2 were new, so there are two
    // request-and-select pairs, each naming the end 0.
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), LRESULT{4});
    QCOMPARE(t.Columns(), (Seq{N(TBN_BEFORECOLSEL, 0), N(TBN_COLSEL, 0), N(TBN_BEFORECOLSEL, 0),
                               N(TBN_COLSEL, 0), N(TBN_SELCHANGE, 0)}));
    // Column 4 lies past the four columns 0 to 3.
    QCOMPARE(Send(t.grid, TBM_SELECTCOL, 4, 1), TBERR_BADCOL);
    // lParam 0 unselects every column, so the walk finds none and answers TBERR_BADCOL.
    QCOMPARE(Send(t.grid, TBM_SELECTALLCOLS, 0, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELCOL), TBERR_BADCOL);
}

void TestSelection::selectedRowsAsRowReferences()
{
    Grid t(TBS_MULTIROW);
    for (std::int32_t row : {0, 1, 5}) {
        Send(t.grid, TBM_SELECTROW, 1, row);
    }
    // Removing the first selected row and then the next ones walks on over the rows that moved up.
    QCOMPARE(Send(t.grid, TBM_REMOVEROW, 2), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_REMOVEROW, 3), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_REMOVEROW, 3), LRESULT{0});
    // Three removals take ten rows to seven and leave nothing selected, so the removed rows are
    // exactly the selected rows 0, 1 and 5.
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{7});
    QCOMPARE(Send(t.grid, TBM_GETFIRSTSELROW), TBERR_BADROW);
    // With no selected row left, one more removal of this kind finds nothing and answers
    // TBERR_NONE.
    QCOMPARE(Send(t.grid, TBM_REMOVEROW, 3), TBERR_NONE);
}

void TestSelection::wrongSelectionTypeAnswersMinusOne_data()
{
    // Each table row pairs a style with a message that style does not support.
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("message");
    QTest::addColumn<qintptr>("wParam");
    QTest::addColumn<qintptr>("lParam");
    QTest::newRow("row selected, no row type")
        << uint(TBS_COLSELECT) << int(TBM_GETROWSELECTED) << qintptr(0) << qintptr(1);
    QTest::newRow("select row, no row type") << uint(0) << int(TBM_SELECTROW) << qintptr(1) << qintptr(1);
    QTest::newRow("extend rows, single row")
        << uint(TBS_ROWSELECT) << int(TBM_SELECTROWSTO) << qintptr(1) << qintptr(3);
    QTest::newRow("all rows, single row")
        << uint(TBS_ROWSELECT) << int(TBM_SELECTALLROWS) << qintptr(1) << qintptr(0);
    QTest::newRow("selected rows, single row")
        << uint(TBS_ROWSELECT) << int(TBM_GETSELROWS) << qintptr(0) << qintptr(0);
    QTest::newRow("first row, single row")
        << uint(TBS_ROWSELECT) << int(TBM_GETFIRSTSELROW) << qintptr(0) << qintptr(0);
    QTest::newRow("single row, multiple rows")
        << uint(TBS_MULTIROW) << int(TBM_GETSINGLESELROW) << qintptr(0) << qintptr(0);
    QTest::newRow("column count, no column type")
        << uint(TBS_MULTIROW) << int(TBM_GETCOLSELCOUNT) << qintptr(0) << qintptr(0);
    QTest::newRow("extend columns, single column")
        << uint(TBS_COLSELECT) << int(TBM_SELECTCOLSTO) << qintptr(2) << qintptr(1);
    // Block selection is an option, not a style, so style 0 with no options leaves it off.
    QTest::newRow("block, block selection off")
        << uint(0) << int(TBM_GETSELBLOCK) << qintptr(0) << qintptr(0);
    QTest::newRow("cell, block selection off")
        << uint(0) << int(TBM_GETCELLSELECTED) << qintptr(0) << qintptr(0);
    QTest::newRow("edit selection, no editor") << uint(0) << int(TBM_GETEDITSEL) << qintptr(0) << qintptr(0);
}

void TestSelection::wrongSelectionTypeAnswersMinusOne()
{
    QFETCH(uint, style);
    QFETCH(int, message);
    QFETCH(qintptr, wParam);
    QFETCH(qintptr, lParam);
    Grid t(style);
    // Every mismatch answers TBERR_FAIL and notifies nobody, so a rejected call leaves no trace
    // for the owner.
    QCOMPARE(Send(t.grid, static_cast<UINT>(message), static_cast<WPARAM>(wParam), lParam), TBERR_FAIL);
    QVERIFY(t.owner.received.empty());
}

void TestSelection::blockCornersAreOrdered()
{
    Grid t(0, TBO_BLOCKSELECT);
    QCOMPARE(t.SelectBlock(9, 3, 2, 1), LRESULT{0});
    BlockRecord b;
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), LRESULT{0});
    QVERIFY(SameBlock(b, 2, 1, 9, 3));
    // TBM_GETCELLSELECTED takes the column in wParam and the row in lParam. (3, 9) is the
    // bottom-right corner; column 0 lies left of the block and row 10 lies below it.
    QCOMPARE(Send(t.grid, TBM_GETCELLSELECTED, 3, 9), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_GETCELLSELECTED, 0, 9), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCELLSELECTED, 1, 10), LRESULT{0});
    // Corners are checked against the grid size: row 10 of ten rows and column 4 of four columns
    // are both refused.
    QCOMPARE(t.SelectBlock(2, 1, 10, 3), TBERR_BADROW);
    QCOMPARE(t.SelectBlock(2, 1, 9, 4), TBERR_BADCOL);
    // The same block again changes nothing and tells nobody.
    t.owner.received.clear();
    // The column corners are swapped, but after ordering this is the same block as before.
    QCOMPARE(t.SelectBlock(2, 3, 9, 1), LRESULT{0});
    QVERIFY(t.owner.received.empty());
}

void TestSelection::blockReplacesTheOldOne()
{
    Grid t(0, TBO_BLOCKSELECT);
    // Turning block selection on made the current cell the active block.
    BlockRecord b;
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), LRESULT{0});
    QVERIFY(SameBlock(b, 0, 0, 0, 0));
    // The request carries the new block, the unselect carries the old single cell at 0,0, and the
    // select carries the new block again; blocks holds exactly these three.
    QCOMPARE(t.SelectBlock(1, 1, 2, 3), LRESULT{0});
    QCOMPARE(t.owner.Codes(),
             (std::vector<std::uint16_t>{TBN_BEFOREBLOCKSEL, TBN_BLOCKUNSEL, TBN_BLOCKSEL, TBN_SELCHANGE}));
    QCOMPARE(t.blocks.size(), std::size_t{3});
    QVERIFY(SameBlock(t.blocks[0], 1, 1, 2, 3));
    QVERIFY(SameBlock(t.blocks[1], 0, 0, 0, 0));
    QVERIFY(SameBlock(t.blocks[2], 1, 1, 2, 3));
    // A refused block leaves the old one.
    t.owner.replies[TBN_BEFOREBLOCKSEL] = 1;
    t.owner.received.clear();
    QCOMPARE(t.SelectBlock(5, 0, 6, 0), LRESULT{0});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFOREBLOCKSEL}));
    // Column 3, row 2 is a corner of the old block, so the old block is still selected.
    QCOMPARE(Send(t.grid, TBM_GETCELLSELECTED, 3, 2), LRESULT{1});
    // Unselecting needs no consent.
    t.owner.received.clear();
    // A null block with wParam 1 unselects the current block.
    QCOMPARE(Send(t.grid, TBM_SELECTBLOCK, 1, 0), LRESULT{0});
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BLOCKUNSEL, TBN_SELCHANGE}));
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), TBERR_NONE);
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_SELECTBLOCK, 0, 0), LRESULT{0});
    QVERIFY(t.owner.received.empty());
    // Switching block selection off and on again starts from the current cell.
    Send(t.grid, TBM_SETOPTIONS, 0, 0);
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), TBERR_FAIL);
    Send(t.grid, TBM_SETCURCELL, 2, 6);
    Send(t.grid, TBM_SETOPTIONS, 0, TBO_BLOCKSELECT);
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), LRESULT{0});
    // Record order is top, left, bottom, right, so row 6 and column 2 give (6, 2, 6, 2).
    QVERIFY(SameBlock(b, 6, 2, 6, 2));
}

void TestSelection::blockFollowsTheCurrentCell()
{
    Grid t(0, TBO_BLOCKSELECT);
    t.SelectBlock(1, 1, 4, 2);
    t.owner.received.clear();
    Send(t.grid, TBM_SETCURCELL, 2, 3); // inside: the block stays
    QCOMPARE(t.owner.Count(TBN_BLOCKSEL), 0);
    t.owner.received.clear();
    // Column 3, row 8 lies outside rows 1 to 4 and columns 1 to 2.
    Send(t.grid, TBM_SETCURCELL, 3, 8); // outside: the block becomes the cell
    BlockRecord b;
    Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b));
    QVERIFY(SameBlock(b, 8, 3, 8, 3));
    // The four block notifications come first, ahead of the three move notifications, which come
    // last.
    QCOMPARE(t.owner.Codes(),
             (std::vector<std::uint16_t>{TBN_BEFOREBLOCKSEL, TBN_BLOCKUNSEL, TBN_BLOCKSEL, TBN_SELCHANGE,
                                         TBN_ROWCHANGE, TBN_COLCHANGE, TBN_POSCHANGE}));
}

void TestSelection::styleChangeDropsTheSelection()
{
    Grid t(TBS_MULTIROW | TBS_MULTICOL);
    Send(t.grid, TBM_SELECTROW, 1, 2);
    Send(t.grid, TBM_SELECTROW, 1, 8);
    Send(t.grid, TBM_SELECTCOL, 1, 1);
    t.owner.received.clear();
    Send(t.grid, TBM_MODIFYSTYLE, 0, TBS_MULTICOL);
    // Two ROWUNSEL, one for each selected row. Column 1 keeps its selection because column
    // selection remains in the style.
    QCOMPARE(t.owner.Count(TBN_ROWUNSEL), 2);
    QCOMPARE(t.owner.Count(TBN_COLUNSEL), 0);
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), LRESULT{1});
    // Coming back to a selection type starts from nothing.
    Send(t.grid, TBM_MODIFYSTYLE, 0, TBS_MULTIROW);
    // Dropping column selection unselects column 1 with one COLUNSEL. The rows unselected earlier
    // do not come back.
    QCOMPARE(t.owner.Count(TBN_COLUNSEL), 1);
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), TBERR_FAIL);
    Send(t.grid, TBM_MODIFYSTYLE, 0, TBS_MULTICOL);
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), LRESULT{0});
}

void TestSelection::ownerDestroysGridInsideSelection_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("message");
    QTest::addColumn<qintptr>("wParam");
    QTest::addColumn<qintptr>("lParam");
    QTest::newRow("single row, unselect")
        << uint(TBS_ROWSELECT) << int(TBN_ROWUNSEL) << int(TBM_SELECTROW) << qintptr(1) << qintptr(5);
    QTest::newRow("single row, row change")
        << uint(TBS_ROWSELECT) << int(TBN_ROWCHANGE) << int(TBM_SELECTROW) << qintptr(1) << qintptr(5);
    QTest::newRow("extend rows") << uint(TBS_MULTIROW) << int(TBN_ROWSEL) << int(TBM_SELECTROWSTO)
                                 << qintptr(1) << qintptr(6);
    QTest::newRow("all columns") << uint(TBS_MULTICOL) << int(TBN_BEFORECOLSEL) << int(TBM_SELECTALLCOLS)
                                 << qintptr(0) << qintptr(1);
    QTest::newRow("single column") << uint(TBS_COLSELECT) << int(TBN_COLUNSEL) << int(TBM_SELECTCOL)
                                   << qintptr(2) << qintptr(1);
}

void TestSelection::ownerDestroysGridInsideSelection()
{
    QFETCH(uint, style);
    QFETCH(int, code);
    QFETCH(int, message);
    QFETCH(qintptr, wParam);
    QFETCH(qintptr, lParam);
    Grid t(style);
    // Replaces the constructor's hook and destroys the grid the first time the chosen code
    // arrives.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == code) {
            DestroyWindow(t.grid);
        }
    };
    Send(t.grid, static_cast<UINT>(message), static_cast<WPARAM>(wParam), lParam);
    QVERIFY(!IsWindow(t.grid));
    // The chosen code arrived exactly once and the operation stopped there: no SELCHANGE followed,
    // and the kit's counts of live instance blocks and nesting depth both return to zero.
    QCOMPARE(t.owner.Count(static_cast<std::uint16_t>(code)), 1);
    QCOMPARE(t.owner.Count(TBN_SELCHANGE), 0);
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    QCOMPARE(NestingDepth(), 0);
}

// Runs the slots under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
