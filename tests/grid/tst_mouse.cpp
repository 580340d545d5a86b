// Mouse handling of the grid: clicks by region, check boxes, column and row resizing by their borders,
// selection drags with automatic scrolling, double and right clicks with the pop-up menu, and the cursor.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/Selection.h"

#include <QtTest>

#include <algorithm>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A 300 x 200 grid of four columns 80 pixels wide with a heading row 21 pixels high; rows are 17 pixels
// high, so row r lies from y = 21 + 17 r, and column c from x = 80 c (40 further right with row labels).
struct Mouse {
    // Declared first, so the engine is started before the window services and the owner are built
    // and is stopped only after both are gone; the owner goes first and takes the grid with it
    // while the engine still runs.
    EngineKit kit;
    FakeWindowServices window; // outlives the owner, which destroys the grid
    TestOwner owner;
    // The handle that every helper below sends its messages to; it stays 0 if MakeGrid fails.
    HWND grid = 0;

    explicit Mouse(int rows, std::uint32_t style = 0, std::uint32_t options = 0)
    {
        // Letter headings are always on, so row 0 of the cells starts under the 21-pixel heading
        // row that the coordinates below assume.
        grid = MakeGrid(owner.hwnd(), TBS_LETTERS | style, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 4);
        for (WPARAM c = 0; c < 4; ++c) {
            Send(grid, TBM_SETDATATYPE, c, TBT_INT4);
        }
        Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        Send(grid, TBM_SETROWCOUNT, 0, rows);
        // Gives the client area of 300 x 200 that every test position is counted in; a y of 195 or
        // 203 is placed against this height.
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        // Setup messages may already have reached the owner; clearing them lets front(), Codes()
        // and Count() in each test see only what its own mouse messages caused.
        owner.received.clear();
    }
    static LPARAM At(int x, int y)
    {
        // Packs x into the low and y into the high word as a mouse message does; a negative x such
        // as -50 goes in as 0xFFCE in the low word and leaves y untouched.
        return static_cast<LPARAM>(MAKELONG(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
    }
    void Down(int x, int y, WPARAM keys = MK_LBUTTON) { Send(grid, WM_LBUTTONDOWN, keys, At(x, y)); }
    // Records the position as the pointer before the message, so code that asks the window
    // services for the pointer later on (timer ticks, cursor queries) finds the last move.
    void Move(int x, int y)
    {
        window.pointer = POINT{x, y};
        Send(grid, WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
    }
    void Up(int x, int y) { Send(grid, WM_LBUTTONUP, 0, At(x, y)); }
    // A timer message carries no position, so the pointer must be set first; id 1 is the timer
    // whose interval the drag tests read from window.timers.
    void Tick(int x, int y)
    {
        window.pointer = POINT{x, y};
        Send(grid, WM_TIMER, 1);
    }
    // The current cell as (column, row), so QPoint(2, 3) means column 2, row 3.
    QPoint Cell() { return QPoint(int(Send(grid, TBM_GETCURCOL)), int(Send(grid, TBM_GETCURROW))); }
    std::int32_t Get(std::int32_t row, std::uint16_t column)
    {
        // Starts at 0 so a read that writes nothing gives 0; a 32-bit buffer fits the INT4 type
        // every column is given.
        std::int32_t value = 0;
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&value));
        return value;
    }
};

} // namespace

class TestMouse : public QObject {
    Q_OBJECT

private slots:
    void clickMovesTheCurrentCell_data();
    void clickMovesTheCurrentCell();
    void ownerCanIgnoreAClick();
    void clickOnACheckBox_data();
    void clickOnACheckBox();
    void columnResizeEndsOutsideTheWindow_data();
    void columnResizeEndsOutsideTheWindow();
    void resizeDragShowsItsTrackingLines();
    void rowResizeByTheLabelBorder();
    void rowDragSelectsAndScrolls();
    void blockDragStretchesFromTheAnchor();
    void doubleAndRightClicks_data();
    void doubleAndRightClicks();
    void cursorOverBorders();
    void lostFocusCancelsAResize();
};

void TestMouse::clickMovesTheCurrentCell_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<int>("region");
    // y = 21 + 51 + 5 = 77 lies in row 3 (72 to 88) and x = 170 in column 2 (160 to 239).
    QTest::newRow("cell") << 0u << QPoint(170, 21 + 17 * 3 + 5) << QPoint(2, 3) << 3;
    QTest::newRow("heading: the column") << 0u << QPoint(250, 5) << QPoint(3, 0) << 1;
    QTest::newRow("label: the row") << uint(TBS_ROWNUMBERS) << QPoint(10, 21 + 17 * 4 + 2) << QPoint(0, 4)
                                    << 4;
    // Eight rows end at y = 21 + 136 = 157, so y = 195 hits no row and the cell stays at (0, 0).
    QTest::newRow("below the rows") << 0u << QPoint(100, 195) << QPoint(0, 0) << 0;
}

void TestMouse::clickMovesTheCurrentCell()
{
    QFETCH(uint, style);
    QFETCH(QPoint, at);
    QFETCH(QPoint, cell);
    QFETCH(int, region);
    Mouse t(8, style);
    // The notify data and area are read from inside the TBN_LCLICK handler, while the grid is
    // still reporting the click.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_LCLICK) {
            QCOMPARE(Send(t.grid, TBM_GETNOTIFYDATA), LRESULT{region});
            QCOMPARE(Send(t.grid, TBM_GETNOTIFYAREA), LRESULT{(style & TBS_ROWNUMBERS) ? 0 : 2});
        }
    };
    t.Down(at.x(), at.y());
    QCOMPARE(t.Cell(), cell);
    QCOMPARE(t.owner.received.front().code, std::uint16_t(TBN_LCLICK));
    t.Up(at.x(), at.y());
    QCOMPARE(t.window.captured, HWND{0});
}

void TestMouse::ownerCanIgnoreAClick()
{
    Mouse t(8);
    // A reply of 1 to the click notification keeps the current cell where it was.
    t.owner.replies[TBN_LCLICK] = 1;
    t.Down(170, 21 + 17 * 3 + 5);
    QCOMPARE(t.Cell(), QPoint(0, 0));
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_LCLICK}));
    // The owner may destroy the grid while it hears of the click.
    t.owner.replies.clear();
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_LCLICK) {
            DestroyWindow(t.grid);
        }
    };
    t.Down(170, 30);
    QVERIFY(!IsWindow(t.grid));
    // The grid destroyed during its own click handling still frees its instance data.
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
}

void TestMouse::clickOnACheckBox_data()
{
    QTest::addColumn<bool>("protect");
    QTest::addColumn<int>("value");
    QTest::newRow("editable: toggled") << false << 1;
    QTest::newRow("protected: only moved") << true << 0;
}

void TestMouse::clickOnACheckBox()
{
    QFETCH(bool, protect);
    QFETCH(int, value);
    Mouse t(5, TBS_EDIT);
    Send(t.grid, TBM_SETDATATYPE, 1, TBT_CHECKBOX);
    if (protect) {
        Send(t.grid, TBM_SETCOLFLAGS, 1, TBCS_PROTECT);
    }
    t.owner.received.clear();
    // x = 100 lies in column 1 (80 to 159) and y = 60 in row 2; the expected value doubles as the
    // expected count of TBN_CHANGE.
    t.Down(100, 21 + 17 * 2 + 5);
    QCOMPARE(t.Cell(), QPoint(1, 2));
    QCOMPARE(t.Get(2, 1), value);
    QCOMPARE(t.owner.Count(TBN_CHANGE), value);
}

void TestMouse::columnResizeEndsOutsideTheWindow_data()
{
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<int>("width");
    // Width units are a quarter of the 8-pixel base unit: pixels x 4 / 8.
    QTest::newRow("wider") << 120 << 120 << 60;
    QTest::newRow("released outside the window") << 500 << 500 << 150; // held at the pane's right edge
    QTest::newRow("as narrow as it goes") << -50 << -50 << 0;
}

void TestMouse::columnResizeEndsOutsideTheWindow()
{
    QFETCH(int, moveTo);
    QFETCH(int, releaseAt);
    QFETCH(int, width);
    Mouse t(5, TBS_RESIZE);
    // Capture is taken on the press, so moves and the release outside the window still reach the
    // grid.
    t.Down(79, 5); // the right border of column 0 in the heading
    QCOMPARE(t.window.captured, t.grid);
    t.Move(moveTo, 5);
    t.Up(releaseAt, 5);
    QCOMPARE(t.window.captured, HWND{0});
    // Example: the border taken to x = 120 gives 120 x 4 / 8 = 60; held at x = 300 it gives 150.
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0), LRESULT{width});
    QCOMPARE(t.owner.Count(TBN_COLSIZE), 1);
    QCOMPARE(t.Cell(), QPoint(0, 0)); // a resize moves no cell
}

// While a column border is dragged, a paint shows the two tracking lines over everything else (the old
// border and the pointer's); once the drag ends they are gone.
void TestMouse::resizeDragShowsItsTrackingLines()
{
    auto inversions = [](HWND grid) {
        FakeDeviceContext dc;
        RECT all{0, 0, 300, 200};
        Send(grid, TBM_DRAW, reinterpret_cast<WPARAM>(&dc), Ptr(&all));
        // Counts the InvertRect calls of one full paint; the second value tells whether an
        // inversion was the very last drawing call.
        const auto n = std::count(dc.calls.begin(), dc.calls.end(), std::string("InvertRect"));
        const bool last = !dc.calls.empty() && dc.calls.back() == "InvertRect";
        return std::make_pair(int(n), last);
    };
    Mouse t(5, TBS_RESIZE);
    QCOMPARE(inversions(t.grid).first, 0);
    t.Down(79, 5);
    t.Move(120, 5);
    const auto [during, drawnLast] = inversions(t.grid);
    QCOMPARE(during, 2);
    QVERIFY(drawnLast);
    t.Up(120, 5);
    QCOMPARE(inversions(t.grid).first, 0);
}

void TestMouse::rowResizeByTheLabelBorder()
{
    Mouse t(5, TBS_ROWNUMBERS, 0x200);
    const int bottomOfRow1 = 21 + 17 * 2 - 1;
    // y = 54 is the last pixel of row 1, which spans 38 to 54 before the drag.
    t.Down(10, bottomOfRow1);
    t.Move(10, bottomOfRow1 + 20);
    // The height follows the last move to y = 74, not the release at y = 400, so row 2 then starts
    // at 21 + 17 + 36 = 74.
    t.Up(10, 400);
    QCOMPARE(t.owner.Count(TBN_ROWSIZE), 1);
    RECT r{};
    Send(t.grid, TBM_SETTARGET, 0, 2);
    Send(t.grid, TBM_GETCELLRECT, 0, Ptr(&r));
    QCOMPARE(r.top, 21 + 17 + 36); // row 1 is 36 pixels high now
}

void TestMouse::rowDragSelectsAndScrolls()
{
    Mouse t(40, TBS_MULTIROW | TBS_ROWNUMBERS);
    t.Down(10, 21 + 17 * 2 + 5); // the label of row 2
    // y = 60 is in the label of row 2, which a press there selects.
    QCOMPARE(Send(t.grid, TBM_GETROWSELECTED, 0, 2), LRESULT{1});
    t.Move(10, 21 + 17 * 5 + 5);
    // The move to y = 111 (row 5) selects rows 2 to 5, four rows.
    QCOMPARE(Send(t.grid, TBM_GETROWSELCOUNT), LRESULT{4});
    QVERIFY(t.window.timers.empty());
    // Below the pane the timer starts; just below it scrolls slowly, far below fast.
    t.Move(100, 203);
    QCOMPARE(t.window.timers[1], 100u);
    t.Tick(100, 203);
    // Each tick scrolls one row: the first makes row 1 the first visible one, the faster tick
    // below makes it row 2.
    QCOMPARE(t.window.timers[1], 1000u);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{1});
    t.Tick(100, 260);
    QCOMPARE(t.window.timers[1], 10u);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{2});
    const auto lastShown =
        static_cast<int>(Send(t.grid, TBM_GETFIRSTVISROW) + Send(t.grid, TBM_GETVISROWCOUNT));
    // The selection follows the rows scrolled into view, from row 2 up to the last row shown.
    QVERIFY(Send(t.grid, TBM_GETROWSELCOUNT) >= lastShown - 2);
    t.Tick(100, 100); // back inside: the timer stops
    QVERIFY(t.window.timers.empty());
    t.Up(100, 100);
    QCOMPARE(t.window.captured, HWND{0});
}

void TestMouse::blockDragStretchesFromTheAnchor()
{
    Mouse t(8, 0, TBO_BLOCKSELECT);
    // The press at (100, 43) makes column 1, row 1 the anchor of the block.
    t.Down(100, 21 + 17 * 1 + 5);
    t.Move(200, 21 + 17 * 3 + 5);
    t.Move(170, 21 + 17 * 4 + 5);
    // The first move reached row 3 and the last row 4, both in column 2; the block spans from the
    // anchor to where the drag ended, so its bottom is row 4.
    t.Up(170, 21 + 17 * 4 + 5);
    BlockRecord b;
    QCOMPARE(Send(t.grid, TBM_GETSELBLOCK, 0, Ptr(&b)), LRESULT{0});
    QCOMPARE((QList<int>{b.top, b.left, b.bottom, b.right}), (QList<int>{1, 1, 4, 2}));
    QCOMPARE(t.Cell(), QPoint(1, 1)); // the current cell stays where the drag began
}

void TestMouse::doubleAndRightClicks_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("menu");
    QTest::newRow("right click opens the menu") << int(WM_RBUTTONDOWN) << int(TBN_RCLICK) << 0 << true;
    QTest::newRow("owner keeps the menu shut") << int(WM_RBUTTONDOWN) << int(TBN_RCLICK) << 1 << false;
    QTest::newRow("left double click") << int(WM_LBUTTONDBLCLK) << int(TBN_LDBLCLICK) << 0 << false;
    QTest::newRow("right double click") << int(WM_RBUTTONDBLCLK) << int(TBN_RDBLCLICK) << 0 << false;
}

void TestMouse::doubleAndRightClicks()
{
    QFETCH(int, message);
    QFETCH(int, code);
    QFETCH(int, reply);
    QFETCH(bool, menu);
    Mouse t(5, TBS_EDIT);
    // One menu item, so a right click that opens the menu has something to track.
    Send(t.grid, TBM_ADDMENUITEM, 11, Ptr("Löschen"));
    t.owner.replies[static_cast<std::uint16_t>(code)] = reply;
    Send(t.grid, static_cast<UINT>(message), 0, Mouse::At(170, 21 + 17 * 3 + 5));
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(code)}));
    QCOMPARE(t.owner.received.front().row, 3);
    QCOMPARE(t.owner.received.front().column, std::uint16_t(2));
    QCOMPARE(t.kit.platform.popupMenu.tracked.size(), std::size_t(menu ? 1 : 0));
    // None of these clicks moves the current cell, whatever the owner replies.
    QCOMPARE(t.Cell(), QPoint(0, 0));
    // While the grid is busy, right clicks are ignored.
    Send(t.grid, TBM_SETNOUPDATE);
    t.owner.received.clear();
    Send(t.grid, WM_RBUTTONDOWN, 0, Mouse::At(170, 30));
    QVERIFY(t.owner.received.empty());
}

void TestMouse::cursorOverBorders()
{
    Mouse t(5, TBS_RESIZE);
    const SharedResources& shared = Module().shared;
    // x = 159 is the last pixel of column 1, on its right border.
    t.window.pointer = POINT{159, 30};
    Send(t.grid, WM_SETCURSOR);
    QCOMPARE(t.window.cursor, shared.columnResizeCursor);
    t.window.pointer = POINT{120, 30};
    Send(t.grid, WM_SETCURSOR);
    // Away from a border the grid sets the cursor that TBM_GETCURSOR reports.
    QCOMPARE(t.window.cursor, HCURSOR(Send(t.grid, TBM_GETCURSOR)));
    t.Down(159, 30);
    t.window.pointer = POINT{250, 30};
    Send(t.grid, WM_SETCURSOR); // the resize keeps its cursor off the border
    QCOMPARE(t.window.cursor, shared.columnResizeCursor);
}

void TestMouse::lostFocusCancelsAResize()
{
    Mouse t(5, TBS_RESIZE);
    t.Down(79, 5);
    t.Move(200, 5);
    Send(t.grid, WM_KILLFOCUS);
    t.Up(200, 5);
    // The drag is dropped with the focus, so the width stays at 80 x 4 / 8 = 40 and no TBN_COLSIZE
    // is sent.
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0), LRESULT{40});
    QCOMPARE(t.owner.Count(TBN_COLSIZE), 0);
}

QTEST_GUILESS_MAIN(TestMouse)
#include "tst_mouse.moc"
