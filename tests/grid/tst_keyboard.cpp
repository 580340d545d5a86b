// Keyboard handling of the grid: the key map, TBN_KEYDOWN with its key replacement, Tab inside a dialog,
// automatic row insert, the Insert and Delete traps, check boxes and selection by Space, Shift with the
// arrows, clipboard shortcuts, F6 and the next and previous cell.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/Selection.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Tests the grid's keyboard handling by sending key messages straight to its window procedure and
// reading the current cell, row count, selection, values and the owner's notifications back. Keys
// builds each table: four TBT_INT4 columns, the given options and rows, the value row + 1 in
// column 0, a 300 x 200 size, and an empty notification list. Press sets the Shift and Control
// state in the window services, sends one message and clears the state again so it cannot leak
// into the next call. Go moves the current cell and clears notifications so a test sees only those
// of its key. These constants are TBM_SETOPTIONS bits named by what the tests expect of them.
constexpr std::uint32_t kTabToNextCell = 0x1;
constexpr std::uint32_t kMoveColMajor = 0x40;
constexpr std::uint32_t kAllowAutoRowInsert = 0x100;
constexpr std::uint32_t kTrapInsertKey = 0x400;
constexpr std::uint32_t kTrapDeleteKey = 0x800;

// A 300 x 200 grid of four 4-byte integer columns; row r holds r + 1 in column 0.
struct Keys {
    EngineKit kit;
    FakeWindowServices window; // outlives the owner, which destroys the grid
    TestOwner owner;
    HWND grid = 0;

    explicit Keys(int rows, std::uint32_t style = 0, std::uint32_t options = 0)
    {
        // The grid uses these window services, which record default handling, focus moves and
        // invalidations.
        grid = MakeGrid(owner.hwnd(), style, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 4);
        for (WPARAM c = 0; c < 4; ++c) {
            Send(grid, TBM_SETDATATYPE, c, TBT_INT4);
        }
        Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        Send(grid, TBM_SETROWCOUNT, 0, rows);
        for (std::int32_t row = 0; row < rows; ++row) {
            Set(row, 0, row + 1);
        }
        // The size gives the grid a visible page for paging and scrolling into view.
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        // Notifications from setting up the table are discarded.
        owner.received.clear();
    }
    void Set(std::int32_t row, std::uint16_t column, std::int32_t value)
    {
        // TBM_SETTARGET picks the cell with the column in wParam and the row in lParam; the value
        // goes by pointer.
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_SETVALUE, 0, Ptr(&value));
    }
    std::int32_t Get(std::int32_t row, std::uint16_t column)
    {
        std::int32_t value = 0;
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&value));
        return value;
    }
    LRESULT Press(std::uint32_t key, bool shift = false, bool ctrl = false, UINT message = WM_KEYDOWN)
    {
        // A key state with the high bit set, here -0x8000, counts as pressed.
        window.keys[VK_SHIFT] = shift ? std::int16_t(-0x8000) : std::int16_t(0);
        window.keys[VK_CONTROL] = ctrl ? std::int16_t(-0x8000) : std::int16_t(0);
        // lParam 1 is a repeat count of one.
        const LRESULT r = Send(grid, message, key, 1);
        window.keys.clear();
        return r;
    }
    void Go(std::int32_t row, std::uint16_t column)
    {
        Send(grid, TBM_SETCURCELL, column, row);
        owner.received.clear();
    }
    // Returns (column, row), the order the test data uses.
    QPoint Cell() { return QPoint(int(Send(grid, TBM_GETCURCOL)), int(Send(grid, TBM_GETCURROW))); }
    std::int32_t Rows() { return static_cast<std::int32_t>(Send(grid, TBM_GETROWCOUNT)); }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void keyMapMovesTheCurrentCell_data();
    void keyMapMovesTheCurrentCell();
    void pageDownMovesByAPage();
    void downOnTheLastRowAppends_data();
    void downOnTheLastRowAppends();
    void tabMovesOnOrLeavesTheGrid_data();
    void tabMovesOnOrLeavesTheGrid();
    void ownerReplacesOrSwallowsTheKey();
    void nextAndPreviousCell();
    void spaceTogglesACheckBox();
    void spaceTogglesTheSelection();
    void shiftWithArrowsSelects();
    void insertAndDeleteTraps();
    void functionKeysAndShortcuts();
};

void TestKeyboard::keyMapMovesTheCurrentCell_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down") << uint(VK_DOWN) << false << QPoint(1, 2) << QPoint(1, 3);
    QTest::newRow("up") << uint(VK_UP) << false << QPoint(1, 2) << QPoint(1, 1);
    QTest::newRow("up from the first row") << uint(VK_UP) << false << QPoint(1, 0) << QPoint(1, 0);
    QTest::newRow("right") << uint(VK_RIGHT) << false << QPoint(1, 2) << QPoint(2, 2);
    QTest::newRow("right at the last column") << uint(VK_RIGHT) << false << QPoint(3, 2) << QPoint(3, 2);
    QTest::newRow("left at the first column") << uint(VK_LEFT) << false << QPoint(0, 2) << QPoint(0, 2);
    QTest::newRow("ctrl left") << uint(VK_LEFT) << true << QPoint(2, 2) << QPoint(0, 2);
    QTest::newRow("ctrl right") << uint(VK_RIGHT) << true << QPoint(1, 2) << QPoint(3, 2);
    // Ctrl+Up goes to row 0 and keeps the column.
    QTest::newRow("ctrl up") << uint(VK_UP) << true << QPoint(1, 5) << QPoint(1, 0);
    QTest::newRow("home") << uint(VK_HOME) << false << QPoint(2, 5) << QPoint(0, 5);
    QTest::newRow("end") << uint(VK_END) << false << QPoint(1, 5) << QPoint(3, 5);
    QTest::newRow("ctrl home") << uint(VK_HOME) << true << QPoint(2, 5) << QPoint(0, 0);
    // Ctrl+End goes to the last column and the last of the 40 rows.
    QTest::newRow("ctrl end") << uint(VK_END) << true << QPoint(1, 5) << QPoint(3, 39);
}

void TestKeyboard::keyMapMovesTheCurrentCell()
{
    QFETCH(uint, key);
    QFETCH(bool, ctrl);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Keys t(40);
    t.Go(from.y(), static_cast<std::uint16_t>(from.x()));
    QCOMPARE(t.Press(key, false, ctrl), LRESULT{0}); // used: no default handling
    QVERIFY(t.window.defaulted.empty());
    QCOMPARE(t.Cell(), to);
    // The first notification of every key is TBN_KEYDOWN.
    QCOMPARE(t.owner.received.front().code, std::uint16_t(TBN_KEYDOWN));
    // The cell moved to is scrolled into view.
    const auto first = static_cast<int>(Send(t.grid, TBM_GETFIRSTVISROW));
    // The target row must lie in the visible range, first up to first + visible count.
    QVERIFY(to.y() >= first && to.y() < first + Send(t.grid, TBM_GETVISROWCOUNT));
}

void TestKeyboard::pageDownMovesByAPage()
{
    Keys t(40);
    const auto page = static_cast<int>(Send(t.grid, TBM_GETVISROWCOUNT));
    t.Go(1, 0);
    t.Press(VK_NEXT);
    // The last full row became the first; the current row keeps its place on the page.
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{page - 1});
    // The current row moves by page - 1 as well; with a page of 10, row 1 becomes row 10 and the
    // first visible row becomes 9.
    QCOMPARE(t.Cell(), QPoint(0, page));
    t.Press(VK_PRIOR);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{0});
    QCOMPARE(t.Cell(), QPoint(0, 1));
    // Page Up at the top of the table goes to row 0.
    t.Press(VK_PRIOR);
    QCOMPARE(t.Cell(), QPoint(0, 0));
}

void TestKeyboard::downOnTheLastRowAppends_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<uint>("options");
    QTest::addColumn<bool>("lastRowZero");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("rowsAfter");
    // A row is appended only with the option on, without Shift and when the last row is not all
    // zeros; an empty table gets its first row.
    QTest::newRow("appends") << 3 << uint(kAllowAutoRowInsert) << false << false << 4;
    QTest::newRow("option off") << 3 << 0u << false << false << 3;
    QTest::newRow("last row all zero") << 3 << uint(kAllowAutoRowInsert) << true << false << 3;
    QTest::newRow("with shift") << 3 << uint(kAllowAutoRowInsert) << false << true << 3;
    QTest::newRow("first row of an empty table") << 0 << uint(kAllowAutoRowInsert) << false << false << 1;
    QTest::newRow("empty table, option off") << 0 << 0u << false << false << 0;
}

void TestKeyboard::downOnTheLastRowAppends()
{
    QFETCH(int, rows);
    QFETCH(uint, options);
    QFETCH(bool, lastRowZero);
    QFETCH(bool, shift);
    QFETCH(int, rowsAfter);
    Keys t(rows, 0, options);
    if (rows > 0) {
        if (lastRowZero) {
            t.Set(rows - 1, 0, 0);
        }
        // The move starts in column 2 of the last row.
        t.Go(rows - 1, 2);
    }
    t.Press(VK_DOWN, shift);
    QCOMPARE(t.Rows(), rowsAfter);
    if (rowsAfter > rows) {
        // The new row becomes current, and the owner hears TBN_INSERTEDROW once.
        QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{rowsAfter - 1});
        QVERIFY(t.owner.Count(TBN_INSERTEDROW) == 1);
    }
}

void TestKeyboard::tabMovesOnOrLeavesTheGrid_data()
{
    QTest::addColumn<uint>("options");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("focusMoves");
    // From the last column, column 3 of row 1: the next cell wraps to (0, 2) and Shift goes back
    // to (2, 1); Ctrl reverses the option, so with it on Tab leaves the grid and with it off
    // Ctrl+Tab moves on.
    QTest::newRow("next cell") << uint(kTabToNextCell) << false << false << QPoint(0, 2) << 0;
    QTest::newRow("previous cell") << uint(kTabToNextCell) << true << false << QPoint(2, 1) << 0;
    QTest::newRow("ctrl leaves the grid") << uint(kTabToNextCell) << false << true << QPoint(3, 1) << 1;
    QTest::newRow("leaves the grid") << 0u << false << false << QPoint(3, 1) << 1;
    QTest::newRow("ctrl moves on") << 0u << false << true << QPoint(0, 2) << 0;
}

void TestKeyboard::tabMovesOnOrLeavesTheGrid()
{
    QFETCH(uint, options);
    QFETCH(bool, shift);
    QFETCH(bool, ctrl);
    QFETCH(QPoint, to);
    QFETCH(int, focusMoves);
    Keys t(5, 0, options);
    t.Go(1, 3);
    QCOMPARE(t.Press(VK_TAB, shift, ctrl), LRESULT{0});
    QCOMPARE(t.Cell(), to);
    QCOMPARE(int(t.window.focusMoves.size()), focusMoves);
    // Tab as a character is left to the default handling: the key did the work.
    t.Press(VK_TAB, shift, ctrl, WM_CHAR);
    QCOMPARE(t.window.defaulted, (std::vector<UINT>{WM_CHAR}));
}

void TestKeyboard::ownerReplacesOrSwallowsTheKey()
{
    Keys t(5);
    t.Go(2, 1);
    std::vector<LRESULT> keysSeen;
    // During TBN_KEYDOWN the owner reads the key and replaces it with VK_RIGHT.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_KEYDOWN) {
            keysSeen.push_back(Send(t.grid, TBM_GETEDITKEY));
            Send(t.grid, TBM_SETEDITKEY, VK_RIGHT);
        }
    };
    t.Press(VK_DOWN);
    QCOMPARE(t.Cell(), QPoint(2, 2)); // went right instead of down
    QCOMPARE(keysSeen, (std::vector<LRESULT>{VK_DOWN}));
    // The notification names the cell before the move, row 2 and column 1.
    QCOMPARE(t.owner.received.front().row, 2);
    QCOMPARE(t.owner.received.front().column, std::uint16_t(1));
    t.owner.onNotify = nullptr;
    // Replying 1 to TBN_KEYDOWN swallows the key: no move, no other notification, and the message
    // goes to the default handling.
    t.owner.replies[TBN_KEYDOWN] = 1;
    t.owner.received.clear();
    t.Press(VK_DOWN);
    QCOMPARE(t.Cell(), QPoint(2, 2));
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_KEYDOWN}));
    QCOMPARE(t.window.defaulted, (std::vector<UINT>{WM_KEYDOWN}));
}

void TestKeyboard::nextAndPreviousCell()
{
    {
        Keys t(2, 0, kAllowAutoRowInsert);
        // From the last column of row 0 the next cell is the first of row 1, and the previous one
        // leads back.
        t.Go(0, 3);
        QCOMPARE(Send(t.grid, TBM_MOVETONEXT), LRESULT{0});
        QCOMPARE(t.Cell(), QPoint(0, 1));
        QCOMPARE(Send(t.grid, TBM_MOVETOPREV), LRESULT{0});
        QCOMPARE(t.Cell(), QPoint(3, 0));
        t.Go(1, 3);
        Send(t.grid, TBM_MOVETONEXT); // past the last cell: a new row
        QCOMPARE(t.Rows(), 3);
        QCOMPARE(t.Cell(), QPoint(0, 2));
        Send(t.grid, TBM_SETCURCELL, 3, 2);
        Send(t.grid, TBM_MOVETONEXT); // the new row holds only zeros: no further row
        QCOMPARE(t.Rows(), 3);
        QCOMPARE(t.Cell(), QPoint(3, 2));
        Send(t.grid, TBM_SETCURCELL, 0, 0);
        Send(t.grid, TBM_MOVETOPREV); // nothing before the first cell
        QCOMPARE(t.Cell(), QPoint(0, 0));
    }
    // Column-major order walks down a column and then to the top of the next one: (1, 1), (1, 2),
    // then (2, 0) with three rows.
    Keys t(3, 0, kMoveColMajor);
    t.Go(1, 1);
    Send(t.grid, TBM_MOVETONEXT);
    QCOMPARE(t.Cell(), QPoint(1, 2));
    Send(t.grid, TBM_MOVETONEXT);
    QCOMPARE(t.Cell(), QPoint(2, 0));
    Send(t.grid, TBM_MOVETOPREV);
    QCOMPARE(t.Cell(), QPoint(1, 2));
}

void TestKeyboard::spaceTogglesACheckBox()
{
    Keys t(3, TBS_EDIT);
    Send(t.grid, TBM_SETDATATYPE, 2, TBT_CHECKBOX);
    t.Go(1, 2);
    // The check-box cell is made NULL first, so the toggle can be seen to clear it.
    Send(t.grid, TBM_SETNULLFLAG, 1, 1);
    t.owner.received.clear();
    t.Press(VK_SPACE);
    QCOMPARE(t.Get(1, 2), 1);
    Send(t.grid, TBM_SETTARGET, 2, 1);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG), LRESULT{0}); // checked: no longer NULL
    // Space runs a full edit cycle, with its notifications in this order.
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_KEYDOWN, TBN_BEFOREBEGINEDIT, TBN_BEGINEDIT,
                                                          TBN_BEFOREENDEDIT, TBN_UPDATECELL, TBN_CHANGE}));
    QCOMPARE(t.Press(VK_SPACE, false, false, WM_CHAR), LRESULT{0}); // the character was the key's
    QVERIFY(t.window.defaulted.empty());
    // Replying 1 to TBN_UPDATECELL rejects the toggle, so the value stays 1.
    t.owner.replies[TBN_UPDATECELL] = 1;
    t.Press(VK_SPACE);
    QCOMPARE(t.Get(1, 2), 1);
    t.owner.replies.clear();
    // With no reply set the toggle goes through and the value goes back to 0.
    t.Press(VK_SPACE);
    QCOMPARE(t.Get(1, 2), 0);
    // A protected check box is not toggled.
    Send(t.grid, TBM_SETCOLFLAGS, 2, TBCS_PROTECT);
    t.Press(VK_SPACE);
    QCOMPARE(t.Get(1, 2), 0);
}

void TestKeyboard::spaceTogglesTheSelection()
{
    Keys t(5, TBS_MULTIROW | TBS_MULTICOL);
    t.Go(3, 2);
    // Shift+Space selects the current row 3, Ctrl+Space the current column 2, and Shift+Space
    // again deselects the row.
    t.Press(VK_SPACE, true);
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 3), LRESULT{1});
    t.Press(VK_SPACE, false, true);
    QCOMPARE(Send(t.grid, TBM_GETCOLSELECTED, 2), LRESULT{1});
    t.Press(VK_SPACE, true);
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{0});
    t.Press(VK_SPACE, true, true); // both: nothing
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLSELCOUNT), LRESULT{1});
}

void TestKeyboard::shiftWithArrowsSelects()
{
    {
        Keys t(6, TBS_MULTIROW);
        t.Go(1, 0);
        // Row 1 is selected first and becomes where the Shift extension starts.
        Send(t.grid, TBM_SELECTROW, 1, 1);
        t.Press(VK_DOWN, true);
        t.Press(VK_DOWN, true);
        std::int32_t rows[6] = {};
        Send(t.grid, TBM_GETSELROWS, 0, Ptr(rows));
        // Two Shift+Down moves extend the selection to rows 1, 2 and 3.
        QCOMPARE((QList<int>{rows[0], rows[1], rows[2]}), (QList<int>{1, 2, 3}));
        t.Press(VK_DOWN); // without Shift the selection stays
        QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{3});
    }
    // With block selection the block runs from row 2, column 1: Down, Right, Up and Up end at
    // column 2, row 1, giving rows 1..2 by columns 1..2.
    Keys t(6, 0, TBO_BLOCKSELECT);
    t.Go(2, 1);
    t.Press(VK_DOWN, true);
    t.Press(VK_RIGHT, true);
    t.Press(VK_UP, true);
    t.Press(VK_UP, true);
    BlockRecord b;
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), LRESULT{0});
    QCOMPARE((QList<int>{b.top, b.left, b.bottom, b.right}), (QList<int>{1, 1, 2, 2}));
    QCOMPARE(t.Cell(), QPoint(2, 1));
    t.Press(VK_END, false, true); // a plain move out of the block leaves the new cell alone selected
    Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b));
    // Ctrl+End moves to column 3, row 5, and the block shrinks to that cell.
    QCOMPARE((QList<int>{b.top, b.left, b.bottom, b.right}), (QList<int>{5, 3, 5, 3}));
}

void TestKeyboard::insertAndDeleteTraps()
{
    {
        // With the insert trap even an empty table gets its first row.
        Keys empty(0, 0, kTrapInsertKey);
        empty.Press(VK_INSERT);
        QCOMPARE(empty.Rows(), 1);
    }
    {
        Keys t(3);
        t.Go(1, 0);
        // Without the trap Insert returns 0, adds no row and is passed to the default handling.
        QCOMPARE(t.Press(VK_INSERT), LRESULT{0});
        QCOMPARE(t.Rows(), 3);
        QCOMPARE(t.window.defaulted, (std::vector<UINT>{WM_KEYDOWN})); // left alone
    }
    Keys t(3, 0, kTrapInsertKey | kTrapDeleteKey);
    t.Go(1, 0);
    // The new all-zero row goes in at row 1, and the row holding 2 moves down to row 2.
    t.Press(VK_INSERT);
    QCOMPARE(t.Rows(), 4);
    QCOMPARE(t.Get(1, 0), 0);
    QCOMPARE(t.Get(2, 0), 2);
    QCOMPARE(Send(t.grid, TBM_GETCURROW), LRESULT{2}); // the current row moved down with its row
    // Delete removes the current row 2, the one holding 2, leaving 1, 0, 3 in column 0.
    t.Press(VK_DELETE);
    QCOMPARE(t.Rows(), 3);
    QCOMPARE(t.Get(1, 0), 0);
    QCOMPARE(t.Get(2, 0), 3);
}

void TestKeyboard::functionKeysAndShortcuts()
{
    {
        // F6 without splits: from the scrolling columns into the locked ones, and no further.
        Keys t(3);
        Send(t.grid, TBM_SETCOLFLAGS, 0, TBCS_LOCKED);
        t.Go(1, 2);
        QCOMPARE(t.Press(VK_F6), LRESULT{0});
        // F6 lands on column 0, row 0, and TBM_GETPANE then reports pane 1.
        QCOMPARE(t.Cell(), QPoint(0, 0));
        QCOMPARE(Send(t.grid, TBM_GETPANE), LRESULT{1});
        t.Go(2, 0);
        t.Press(VK_F6);
        QCOMPARE(t.Cell(), QPoint(0, 2));
    }
    {
        Keys t(3);
        t.Go(1, 2);
        // Shift+F6 with no locked columns leaves the cell where it was.
        t.Press(VK_F6, true);
        QCOMPARE(t.Cell(), QPoint(2, 1));
    }
    {
        Keys t(3, TBS_ROWSELECT);
        t.Go(2, 0);
        // A plain C copies nothing; Ctrl+C copies the current row, where row 2 holds 3 and zeros
        // separated by tabs.
        t.Press('C');
        QVERIFY(!t.kit.platform.clipboard.text);
        t.Press('C', false, true);
        QCOMPARE(t.kit.platform.clipboard.text.value_or(""), std::string("3\t0\t0\t0"));
    }
    Keys t(8, TBS_DROPDOWN);
    // With a drop-down style, Alt+Down leaves the dropped state at 0 and Alt+Up sets it to 1;
    // neither goes to the default handling.
    QCOMPARE(t.Press(VK_DOWN, false, false, WM_SYSKEYDOWN), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDROPPEDSTATE), LRESULT{0});
    t.Press(VK_UP, false, false, WM_SYSKEYDOWN);
    QCOMPARE(Send(t.grid, TBM_GETDROPPEDSTATE), LRESULT{1});
    QVERIFY(t.window.defaulted.empty());
}

QTEST_GUILESS_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
