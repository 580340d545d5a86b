// Layout and geometry: heights from the font's text metrics, panes and split bars, hit tests, visible counts
// and invalidation, seen through the engine's messages.
#include "support/GridTestKit.h"

#include "engine/Layout.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// The layout measures with a font of tmHeight 13: a text line is 14 pixels.
constexpr int kTextHeight = 13;
// This is the row height unless TBM_SETDEFROWHEIGHT overrides it, and the unit of heading height.
// A heading of n lines is n * kLine + 4, so one line gives 18, and rows below it start at 18, 32,
// 46.
constexpr int kLine = kTextHeight + 1;

// Filled through the out pointers of a CellAtPointRecord in hit(); region holds the message's
// return value, compared against the kHit constants.
struct Hit {
    int region = 0;
    std::int32_t row = 0;
    // Signed, so the negative values reported for the corner (-5) and past the last column (-6)
    // compare directly, although the record is given its address as a uint16 pointer.
    std::int16_t column = 0;
    // Compared against pane numbers such as 3 (right of the vertical bar) and 6 (below the
    // horizontal bar).
    std::uint16_t pane = 0;
};

} // namespace

// Each slot builds its grid through makeGrid and probes it only by messages; init and cleanup give
// every slot a fresh kit, owner and fake services, so rectangles, counts and grids from one test
// never reach the next.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    // Qt calls this before every slot, and once for each data row of a data-driven slot.
    void init();
    // Tears down in reverse order of creation: the grid, a child of the owner's window, goes
    // first, then the owner, then the kit.
    void cleanup();
    void headingHeightFromLinesAndTextHeight_data();
    void headingHeightFromLinesAndTextHeight();
    void rowHeightSettingWinsOverTheFont();
    void verticalSplitPosition_data();
    void verticalSplitPosition();
    void paneSizeLargerThanTheGridIsRefused();
    void lockedColumnsMovePaneTwo();
    void hitTestAtAColumnBorder_data();
    void hitTestAtAColumnBorder();
    void hitTestCornerLabelAndBeyond();
    void hiddenColumnTakesNoWidth();
    void gridWithoutColumnsHitsNothing();
    void visibleRowCountCountsWholeRows_data();
    void visibleRowCountCountsWholeRows();
    void invalidateRowCoversItsBand();
    void widenedColumnRepaintsTheColumnsRightOfIt();
    void metrics();
    void extremeSizesStayInRange_data();
    void extremeSizesStayInRange();

private:
    // The default 300 by 200 client size is what the split, cut-column and invalidation tests
    // compute against.
    HWND makeGrid(std::uint32_t style, int width = 300, int height = 200);
    void addColumns(std::initializer_list<int> pixelWidths);
    // Sends TBM_GETCELLATPOINT for one client point and collects region, pane, row and column.
    Hit hit(int x, int y);
    // Selects the cell as the target and then asks for its rectangle, so it leaves the grid's
    // target changed.
    RECT cellRect(std::int32_t row, std::uint16_t column);

    std::unique_ptr<EngineKit> kit_;
    std::unique_ptr<TestOwner> owner_;
    // Reassigned in init; its invalidated list and wholeInvalidations counter record what the grid
    // asks to repaint.
    FakeWindowServices services_;
    // The device the grid measures text with; it must outlive the grid because services_ points to
    // it.
    FakeDeviceContext measure_;
    // Zero means no grid is open, so cleanup skips DestroyWindow.
    HWND grid_ = 0;
};

void TestLayout::init()
{
    kit_ = std::make_unique<EngineKit>();
    owner_ = std::make_unique<TestOwner>();
    measure_.textHeight = kTextHeight;
    services_ = FakeWindowServices{};
    // This must come after the reset above, which would otherwise leave the measuring device
    // unset.
    services_.measure = &measure_;
}

void TestLayout::cleanup()
{
    if (grid_ != 0) {
        DestroyWindow(grid_);
        grid_ = 0;
    }
    owner_.reset();
    kit_.reset();
}

HWND TestLayout::makeGrid(std::uint32_t style, int width, int height)
{
    // The grid reaches the platform only through services_, so all measuring goes through measure_
    // with its text height of 13.
    grid_ = MakeGrid(owner_->hwnd(), style, "", 7, kGridClassName, &services_);
    // Width goes in the low word and height in the high word; the grid lays out against this size,
    // and values above 65535 would be cut by the casts.
    Send(grid_, WM_SIZE, 0, MAKELONG(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)));
    return grid_;
}

// Widths in pixels; the fake dialog base unit is 8, so width units are pixels / 2.
void TestLayout::addColumns(std::initializer_list<int> pixelWidths)
{
    // Appends after any existing columns, so earlier columns keep their widths.
    auto column = static_cast<WPARAM>(Send(grid_, TBM_GETCOLCOUNT));
    Send(grid_, TBM_SETCOLCOUNT, column + pixelWidths.size());
    for (const int w : pixelWidths) {
        // Halving drops odd pixels: 61 becomes 30 units, that is 60 pixels.
        Send(grid_, TBM_SETCOLWIDTH, column++, w / 2);
    }
}

// Index 1 follows the row height (14, then 20), 3 is the one-line heading height, 4 the label
// width, and 2 the columns plus labels plus 2.
void TestLayout::metrics()
{
    makeGrid(TBS_OWNERDEF | TBS_ROWNUMBERS);
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 2), Send(grid_, TBM_GETMETRIC, 4)); // no columns: the labels alone
    addColumns({80, 60});
    // 15 width units make a 30-pixel label column.
    Send(grid_, TBM_SETCOLWIDTH, kLabelColumn, 30 / 2);
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 1), LRESULT{kLine});
    // 80 + 60 + 2 + 30 = 172.
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 2), LRESULT{80 + 60 + 2 + 30});
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 3), LRESULT{kLine + 4});
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 4), LRESULT{30});
    Send(grid_, TBM_SETDEFROWHEIGHT, 20);
    QCOMPARE(Send(grid_, TBM_GETMETRIC, 1), LRESULT{20});
    // Indices outside 1..4 fail instead of returning a size.
    for (const WPARAM bad : {0, 5}) {
        QCOMPARE(Send(grid_, TBM_GETMETRIC, bad), TBERR_FAIL);
    }
}

void TestLayout::widenedColumnRepaintsTheColumnsRightOfIt()
{
    makeGrid(TBS_EDIT, 400, 200);
    addColumns({60, 60, 60});
    Send(grid_, TBM_SETROWCOUNT, 0, 3);
    // Clearing here ensures only the width change below is judged.
    services_.invalidated.clear();
    services_.wholeInvalidations = 0;
    // Column 0 grows from 60 to 100 pixels, shifting columns 1 and 2 right by 40.
    Send(grid_, TBM_SETCOLWIDTH, 0, 100 / 2);
    // Column 2 now starts at x 160: its new place is repainted (or the whole grid is).
    const RECT moved = cellRect(1, 2);
    QCOMPARE(moved.left, 160);
    // Either a whole-grid invalidation or one rectangle that fully contains the moved cell passes.
    const bool covered =
        services_.wholeInvalidations > 0 ||
        std::any_of(services_.invalidated.begin(), services_.invalidated.end(), [&](const RECT& r) {
            return r.left <= moved.left && r.right >= moved.right && r.top <= moved.top &&
                   r.bottom >= moved.bottom;
        });
    QVERIFY(covered);
}

void TestLayout::extremeSizesStayInRange_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<qlonglong>("wParam");
    QTest::addColumn<qlonglong>("lParam");
    // The largest 32-bit signed value.
    const qlonglong most = 0x7FFFFFFF;
    QTest::newRow("widest column") << int(TBM_SETCOLWIDTH) << 1LL << most;
    QTest::newRow("widest row labels") << int(TBM_SETCOLWIDTH) << qlonglong(kLabelColumn) << most;
    QTest::newRow("tallest row") << int(TBM_SETROWHEIGHT) << 0LL << most;
    QTest::newRow("negative row height") << int(TBM_SETROWHEIGHT) << 0LL << -5LL;
    // Same message as the tallest row; the body sees this tag and targets the heading row instead
    // of row 1.
    QTest::newRow("tallest heading") << int(TBM_SETROWHEIGHT) << 0LL << most;
    // The default row height travels in wParam, unlike TBM_SETROWHEIGHT.
    QTest::newRow("tallest default row") << int(TBM_SETDEFROWHEIGHT) << most << 0LL;
    QTest::newRow("most list items") << int(TBM_SETNUMLISTITEMS) << most << 0LL;
}

void TestLayout::extremeSizesStayInRange()
{
    QFETCH(int, message);
    QFETCH(qlonglong, wParam);
    QFETCH(qlonglong, lParam);
    makeGrid(TBS_EDIT | TBS_OWNERDEF | TBS_ROWNUMBERS | TBS_DROPDOWN);
    addColumns({60, 60, 60});
    Send(grid_, TBM_SETLIST, 2, Ptr("Brot\tKäse"));
    // 200 rows, so rows 150 and 199 used below exist.
    Send(grid_, TBM_SETROWCOUNT, 0, 200);
    const bool heading = QTest::currentDataTag() == QByteArray("tallest heading");
    Send(grid_, TBM_SETTARGET, 0, heading ? kHeadingRow : 1);
    // The extreme value is applied once; every later step must work with it in place.
    Send(grid_, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    // What follows lays out, scrolls, measures, paints and edits with the extreme size in place.
    FakeDeviceContext dc;
    // Drawing into a fake context must still return 0.
    QCOMPARE(Send(grid_, TBM_DRAW, reinterpret_cast<WPARAM>(&dc), 0), LRESULT{0});
    Send(grid_, TBM_SETCURCELL, 2, 150);
    Send(grid_, WM_KEYDOWN, VK_END, 1);
    Send(grid_, WM_KEYDOWN, VK_NEXT, 1);
    Send(grid_, TBM_SETFIRSTVISROW, 0, 0);
    // Scrolls to the first and then the last row.
    Send(grid_, TBM_SETFIRSTVISROW, 0, 199);
    Send(grid_, TBM_SETDROPPEDSTATE, 0, 0);
    Send(grid_, TBM_SETDROPPEDSTATE, 0, 1);
    Send(grid_, TBM_EDITCOMMAND, 1);
    Send(grid_, TBM_EDITCOMMAND, 3);
    const RECT r = cellRect(150, 2);
    // Only an uninverted rectangle is required, not particular coordinates.
    QVERIFY(r.right >= r.left && r.bottom >= r.top);
    // A frame spanning the whole 32-bit range, so shrinking it by a border must not wrap.
    RECT frame{-0x7FFFFFFF - 1, -0x7FFFFFFF - 1, 0x7FFFFFFF, 0x7FFFFFFF};
    Send(grid_, TBM_SETBORDERSTYLE, 1);
    Send(grid_, WM_NCCALCSIZE, 0, Ptr(&frame));
    // The left edge must move inward without wrapping past the lowest value.
    QVERIFY(frame.right >= frame.left && frame.left > -0x7FFFFFFF - 1);
    // Converting the largest width gives the largest pixel value, not a wrapped product.
    QCOMPARE(Send(grid_, TBM_WIDTHTOPIXELS, 0x7FFFFFFF), LRESULT{0x7FFFFFFF});
    // Pixels halve into width units: 0x7FFFFFFF / 2 = 0x3FFFFFFF.
    QCOMPARE(Send(grid_, TBM_PIXELSTOWIDTH, 0x7FFFFFFF), LRESULT{0x3FFFFFFF}); // base unit 8
}

Hit TestLayout::hit(int x, int y)
{
    Hit h;
    CellAtPointRecord record;
    // Coordinates are cut to 16 bits, enough for this 300 by 200 grid.
    record.x = static_cast<std::int16_t>(x);
    record.y = static_cast<std::int16_t>(y);
    // The record points into h, so the engine writes the results straight into the returned value.
    record.pane = &h.pane;
    record.row = &h.row;
    record.column = reinterpret_cast<std::uint16_t*>(&h.column);
    h.region = static_cast<int>(Send(grid_, TBM_GETCELLATPOINT, 0, Ptr(&record)));
    return h;
}

RECT TestLayout::cellRect(std::int32_t row, std::uint16_t column)
{
    // -1 everywhere makes a rectangle the grid did not fill stand out.
    RECT r{-1, -1, -1, -1};
    // The column goes in wParam and the row in lParam.
    Send(grid_, TBM_SETTARGET, column, row);
    Send(grid_, TBM_GETCELLRECT, 0, Ptr(&r));
    return r;
}

void TestLayout::headingHeightFromLinesAndTextHeight_data()
{
    QTest::addColumn<QByteArray>("heading");
    QTest::addColumn<int>("expected");
    QTest::newRow("one line") << QByteArray("Preis") << kLine + 4;
    // Lines are split at carriage returns: 3 * 14 + 4 = 46.
    QTest::newRow("three lines") << QByteArray("Preis\rohne\rMWSt") << 3 * kLine + 4;
}

void TestLayout::headingHeightFromLinesAndTextHeight()
{
    QFETCH(QByteArray, heading);
    QFETCH(int, expected);
    makeGrid(TBS_NUMBERS);
    addColumns({80});
    Send(grid_, TBM_SETHEADING, 0, Ptr(heading.constData()));
    QCOMPARE(Send(grid_, TBM_SETROWCOUNT, 0, 3), LRESULT{0});
    // For three lines: y 44 is still heading, y 46 starts row 0 and y 60 row 1.
    QCOMPARE(hit(10, expected - 2).row, kHeadingRow);
    QCOMPARE(hit(10, expected).row, 0);
    QCOMPARE(hit(10, expected + kLine).row, 1);
}

void TestLayout::rowHeightSettingWinsOverTheFont()
{
    // No heading and no labels, so row 0 starts at y 0.
    makeGrid(0);
    addColumns({80});
    Send(grid_, TBM_SETROWCOUNT, 0, 4);
    QCOMPARE(hit(5, kLine - 1).row, 0);
    QCOMPARE(hit(5, kLine).row, 1);
    Send(grid_, TBM_SETDEFROWHEIGHT, 20);
    QCOMPARE(hit(5, 19).row, 0);
    QCOMPARE(hit(5, 20).row, 1);
    // Row 2 of 20-pixel rows starts at 40; its bottom is 59, so this rectangle ends one pixel
    // short of the next row.
    const RECT r = cellRect(2, 0);
    QCOMPARE(r.top, 40);
    QCOMPARE(r.bottom, 59);
}

void TestLayout::verticalSplitPosition_data()
{
    QTest::addColumn<int>("leftPaneWidth");
    QTest::addColumn<int>("splitX");
    // Without a setting the left pane takes everything: the bar stands at the grid's right edge less 5.
    QTest::newRow("as large as possible") << 32000 << 300 - 5;
    QTest::newRow("100 pixels") << 100 << 100;
}

void TestLayout::verticalSplitPosition()
{
    QFETCH(int, leftPaneWidth);
    QFETCH(int, splitX);
    makeGrid(0);
    addColumns({80, 80, 80, 80});
    Send(grid_, TBM_SETROWCOUNT, 0, 3);
    // Turns on the vertical split; without it TBM_SETLEFTPANEWIDTH has no bar to place.
    Send(grid_, TBM_SETOPTIONS, 0, static_cast<LPARAM>(TBO_VSPLIT));
    QCOMPARE(Send(grid_, TBM_SETLEFTPANEWIDTH, static_cast<WPARAM>(leftPaneWidth)), LRESULT{0});
    // The bar is 7 pixels wide: splitX through splitX + 6.
    QCOMPARE(hit(splitX - 1, 5).region, int{kHitCell});
    QCOMPARE(hit(splitX, 5).region, int{kHitVerticalSplit});
    QCOMPARE(hit(splitX + 6, 5).region, int{kHitVerticalSplit});
    // For the full-width case the right pane would start at 302, outside the 300-pixel grid, so
    // only the 100-pixel case checks it.
    if (splitX + 7 < 300) {
        const Hit right = hit(splitX + 7, 5);
        QCOMPARE(right.region, int{kHitCell});
        QCOMPARE(right.pane, std::uint16_t{3});
        QCOMPARE(right.column, std::int16_t{0}); // the right pane starts at its own first column
    }
}

void TestLayout::paneSizeLargerThanTheGridIsRefused()
{
    makeGrid(0);
    addColumns({80});
    Send(grid_, TBM_SETOPTIONS, 0, static_cast<LPARAM>(TBO_VSPLIT | TBO_HSPLIT));
    // 301 exceeds the 300-pixel width: the call returns -1 and the width keeps its default of
    // 32000.
    QCOMPARE(Send(grid_, TBM_SETLEFTPANEWIDTH, 301), LRESULT{-1});
    QCOMPARE(Send(grid_, TBM_GETLEFTPANEWIDTH), LRESULT{32000});
    QCOMPARE(Send(grid_, TBM_SETTOPPANEHEIGHT, 60), LRESULT{0});
    QCOMPARE(Send(grid_, TBM_GETTOPPANEHEIGHT), LRESULT{60});
    // No heading: the horizontal bar lies at y 60 .. 66 and pane 4 (labels) .. 7 lie below it.
    QCOMPARE(hit(10, 62).region, int{kHitHorizontalSplit});
    // y 67 is the first line below the bar; with no rows set it hits no row.
    const Hit below = hit(10, 67);
    QCOMPARE(below.pane, std::uint16_t{6});
    QCOMPARE(below.row, kBeyondRow);
}

void TestLayout::lockedColumnsMovePaneTwo()
{
    makeGrid(TBS_ROWNUMBERS);
    addColumns({60, 80});
    Send(grid_, TBM_SETCOLFLAGS, 0, TBCS_LOCKED);
    Send(grid_, TBM_SETROWCOUNT, 0, 2);
    // Labels are 40 pixels, so column 0 spans 40 through 99.
    const int label = 8 * 40 / 8; // five average characters of the fake base unit
    // Row 1, away from the current cell: its rectangle comes from the target pane.
    Send(grid_, TBM_SETRECTKIND, 1);
    const RECT locked = cellRect(1, 0);
    QCOMPARE(locked.left, label);
    QCOMPARE(locked.right, label + 59);
    Send(grid_, TBM_SETRECTKIND, 2);
    const RECT moved = cellRect(1, 1);
    // Column 1 starts 2 pixels after the locked column: 40 + 60 + 2 = 102, ending at 181.
    QCOMPARE(moved.left, label + 60 + 2);
    QCOMPARE(moved.right, label + 60 + 2 + 79);
}

void TestLayout::hitTestAtAColumnBorder_data()
{
    QTest::addColumn<std::uint16_t>("flags");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("cellRegion");
    QTest::addColumn<int>("headingRegion");
    // Probes x 58, 59 and 60 around column 0's last pixel.
    for (const int offset : {-1, 0, 1}) {
        const QByteArray at = QByteArray::number(offset);
        QTest::newRow("resizable " + at)
            << TBCS_RESIZE << offset << int{kHitColumnBorder} << int{kHitColumnBorder};
        // A fixed column reports plain cell and heading hits at the same points.
        QTest::newRow("fixed " + at) << TBCS_FIXED << offset << int{kHitCell} << int{kHitHeading};
    }
}

void TestLayout::hitTestAtAColumnBorder()
{
    QFETCH(std::uint16_t, flags);
    QFETCH(int, offset);
    QFETCH(int, cellRegion);
    QFETCH(int, headingRegion);
    makeGrid(TBS_NUMBERS | TBS_RESIZE);
    addColumns({60, 60});
    Send(grid_, TBM_SETCOLFLAGS, 0, flags);
    // Column 1 stays fixed in every row, so only column 0's flag decides the border.
    Send(grid_, TBM_SETCOLFLAGS, 1, TBCS_FIXED);
    Send(grid_, TBM_SETROWCOUNT, 0, 3);
    const int rightEdge = 59;
    // y 23 lies in row 0, just below the 18-pixel heading.
    const Hit inCell = hit(rightEdge + offset, kLine + 4 + 5);
    QCOMPARE(inCell.region, cellRegion);
    if (cellRegion == kHitColumnBorder) {
        QCOMPARE(inCell.column, std::int16_t{0});
    }
    // y 5 lies inside the heading.
    QCOMPARE(hit(rightEdge + offset, 5).region, headingRegion);
}

void TestLayout::hitTestCornerLabelAndBeyond()
{
    makeGrid(TBS_NUMBERS | TBS_ROWNUMBERS);
    addColumns({60});
    Send(grid_, TBM_SETROWCOUNT, 0, 2);
    // x 3, y 3 lies where the label column meets the heading.
    const Hit corner = hit(3, 3);
    QCOMPARE(corner.region, int{kHitLabel});
    QCOMPARE(corner.row, kHeadingRow);
    QCOMPARE(corner.column, std::int16_t{-5});
    // y 35 lies in row 1 (32 to 45) within the labels.
    const Hit label = hit(3, kLine + 4 + kLine + 3);
    QCOMPARE(label.region, int{kHitLabel});
    QCOMPARE(label.row, 1);
    // The two rows end at y 46, so y 150 is past them.
    const Hit belowRows = hit(60, 150);
    QCOMPARE(belowRows.region, int{kHitNone});
    QCOMPARE(belowRows.row, kBeyondRow);
    // Labels 40 and one 60-pixel column end at x 100; x 250 is beyond.
    const Hit pastColumns = hit(250, kLine + 4 + 3);
    QCOMPARE(pastColumns.region, int{kHitNone});
    QCOMPARE(pastColumns.column, std::int16_t{-6});
}

void TestLayout::hiddenColumnTakesNoWidth()
{
    makeGrid(0);
    addColumns({50, 50, 50});
    Send(grid_, TBM_SETCOLFLAGS, 1, TBCS_HIDDEN);
    Send(grid_, TBM_SETROWCOUNT, 0, 1);
    // Samples x 0, 7, ... 98; none may report the hidden column.
    for (int x = 0; x < 100; x += 7) {
        QVERIFY(hit(x, 3).column != 1);
    }
    // With column 1 taking no width, column 2 starts at 50.
    QCOMPARE(hit(55, 3).column, std::int16_t{2});
    QCOMPARE(cellRect(0, 2).left, 50);
}

void TestLayout::gridWithoutColumnsHitsNothing()
{
    makeGrid(TBS_NUMBERS | TBS_ROWNUMBERS);
    QCOMPARE(hit(3, 3).region, int{kHitNone});
    QCOMPARE(hit(150, 100).region, int{kHitNone});
    // With no columns, no whole column or row is visible.
    QCOMPARE(Send(grid_, TBM_GETVISCOLCOUNT), LRESULT{0});
    QCOMPARE(Send(grid_, TBM_GETVISROWCOUNT), LRESULT{0});
}

void TestLayout::visibleRowCountCountsWholeRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("visible");
    // Heading kLine + 4 = 18; rows of 14 below it.
    QTest::newRow("exact fit") << 18 + 13 * kLine << 13;
    // 18 + 12 * 14 + 5 = 191: the thirteenth row shows only 5 pixels and is not counted.
    QTest::newRow("last row cut") << 18 + 12 * kLine + 5 << 12;
}

void TestLayout::visibleRowCountCountsWholeRows()
{
    QFETCH(int, height);
    QFETCH(int, visible);
    makeGrid(TBS_NUMBERS, 300, height);
    // 100 + 100 + 150 = 350 exceeds the 300-pixel width.
    addColumns({100, 100, 150});
    Send(grid_, TBM_SETROWCOUNT, 0, 40);
    QCOMPARE(Send(grid_, TBM_GETVISROWCOUNT), LRESULT{visible});
    // The third column is cut at the right edge: two whole columns.
    QCOMPARE(Send(grid_, TBM_GETVISCOLCOUNT), LRESULT{2});
}

void TestLayout::invalidateRowCoversItsBand()
{
    makeGrid(TBS_NUMBERS);
    addColumns({100});
    Send(grid_, TBM_SETROWCOUNT, 0, 5);
    services_.invalidated.clear();
    QCOMPARE(Send(grid_, TBM_INVALIDATEROW, 0, 2), LRESULT{0});
    QCOMPARE(services_.invalidated.size(), std::size_t{1});
    const RECT r = services_.invalidated.front();
    // The band spans the full client width, not just the 100-pixel column.
    QCOMPARE(r.left, 0);
    QCOMPARE(r.top, 18 + 2 * kLine);
    QCOMPARE(r.right, 300);
    // Top 18 + 28 = 46; bottom 18 + 42 + 1 = 61, one pixel past the row.
    QCOMPARE(r.bottom, 18 + 3 * kLine + 1);
    services_.invalidated.clear();
    // Only column 0 exists, so column 5 is rejected without invalidating anything.
    QCOMPARE(Send(grid_, TBM_INVALIDATECOL, 5), LRESULT{TBERR_BADCOL});
    QVERIFY(services_.invalidated.empty());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
