/*
 * Works out the grid's geometry and answers questions about it: where each pane, row and column
 * lies, which cell a point falls on, and which parts of the window to repaint. Column pane 0 holds
 * the row labels, pane 1 the locked columns, pane 2 the unlocked columns, and pane 3 repeats the
 * unlocked columns when the vertical split is on. Row pane 0 starts with the heading, and row pane
 * 1 exists only under the horizontal split; the eight combined panes join one row pane with one
 * column pane through RowPaneOf and ColumnPaneOf. ComputeLayout fills the pane edges and first and
 * last rows and columns in LayoutState, and every span, hit test and invalidation afterwards reads
 * those fields. All repaint requests go through InvalidateClient, which only records a missed
 * paint while redraw is off.
 */
#include "engine/Layout.h"

#include "engine/ColourFont.h"
#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <algorithm>

namespace tabulon {

namespace {

// Width of a split bar in pixels.
constexpr std::int32_t kSplitBar = 6;
// The pane-size setting that asks for the largest pane.
constexpr std::int32_t kLargestPane = 32000;

// Short accessors for the current grid instance; each one reads through Inst() on every call, so
// they address whichever grid is current at that moment.
GridInstance& G()
{
    return Inst();
}

LayoutState& L()
{
    return Inst().layout;
}

std::vector<ColumnDescriptor>& Cols()
{
    return Inst().cols.columns;
}

// Column indices are 16-bit throughout this file, so the column count is narrowed to match.
std::uint16_t Count()
{
    return static_cast<std::uint16_t>(Cols().size());
}

bool Hidden(const ColumnDescriptor& c)
{
    return (c.flags & TBCS_HIDDEN) != 0;
}

bool LockedColumn(const ColumnDescriptor& c)
{
    return (c.flags & TBCS_LOCKED) != 0;
}

// A hidden column takes no room, and a negative stored width counts as zero.
std::int32_t ShownWidth(const ColumnDescriptor& c)
{
    return Hidden(c) ? 0 : std::max(0, c.width);
}

// Headings exist only under TBS_OWNERDEF; ComputeLayout sets the heading height to 0 otherwise.
bool HeadingsShown()
{
    return (Ctx().style & TBS_OWNERDEF) != 0;
}

bool LabelsShown()
{
    return (Ctx().style & (TBS_ROWBUTTONS | TBS_ROWNUMBERS)) != 0;
}

std::int32_t HeadingHeight()
{
    return G().view.headingHeight;
}

std::int32_t LabelWidth()
{
    return G().cols.rowLabelWidth;
}

// Height of the part of a row pane where rows stand (below the heading in pane 0).
std::int32_t RowAreaHeight(int rowPane)
{
    const RowPaneGeometry& p = L().rowPanes[static_cast<std::size_t>(rowPane)];
    // In pane 0 the heading is taken off the top, e.g. top 0, bottom 200 and heading 20 leave 180
    // pixels for rows.
    return p.bottom - p.top - (rowPane == 0 ? HeadingHeight() : 0);
}

// First pixel line where data rows begin, which is below the heading in pane 0 and the pane top in
// pane 1.
std::int32_t RowAreaTop(int rowPane)
{
    const RowPaneGeometry& p = L().rowPanes[static_cast<std::size_t>(rowPane)];
    return p.top + (rowPane == 0 ? HeadingHeight() : 0);
}

// Whether a column's right border may be dragged: never for hidden or fixed columns, always with its own
// resize flag, else as the table style says. The label column follows its flag word the same way.
bool ColumnMayResize(std::uint16_t column)
{
    // The label column has no descriptor, so its resize rule reads the separate rowLabelFlags
    // word.
    const std::uint16_t flags = column == kLabelColumn ? G().cols.rowLabelFlags : Cols()[column].flags;
    if (flags & (TBCS_HIDDEN | TBCS_FIXED)) {
        return false;
    }
    if (flags & TBCS_RESIZE) {
        return true;
    }
    return (Ctx().style & TBS_RESIZE) != 0;
}

// A three-pixel band counts as being on an edge, e.g. edge 99 matches positions 98, 99 and 100, so
// a border drag tolerates a one-pixel miss.
bool NearEdge(std::int32_t position, std::int32_t edge)
{
    return edge - 1 <= position && position <= edge + 1;
}

// With redraw off, the request only sets paintMissed; InvalidateCell checks that flag to skip all
// further work until redraw resumes.
void InvalidateClient(const RECT* rect, bool erase)
{
    GridInstance& g = G();
    if (!g.frame.redraw) {
        g.frame.paintMissed = true;
        return;
    }
    const HWND hwnd = Ctx().window;
    Services(hwnd).InvalidateRect(hwnd, rect, erase);
}

bool Intersects(const RECT& a, const RECT& b)
{
    // Rectangles are taken as right- and bottom-exclusive, so two rectangles that only touch do
    // not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Bar ids 0 and 1 are the vertical bars of the row panes, and 2 and 3 are the horizontal bars of
// column panes 2 and 3. A bar is moved and shown only when ScrollBarRect gives it a place and its
// window exists; other bars are left untouched.
void PlaceScrollBars()
{
    GridInstance& g = G();
    for (int id = 0; id < 4; ++id) {
        RECT r{};
        const HWND bar = g.window.scrollBars[static_cast<std::size_t>(id)];
        if (ScrollBarRect(id, r) && bar != 0 && IsWindow(bar)) {
            Services(bar).MoveWindow(bar, r);
            Services(bar).ShowWindow(bar, true);
        }
    }
}

} // namespace

bool VerticalSplitOn()
{
    return (G().frame.options & TBO_VSPLIT) != 0;
}

bool HorizontalSplitOn()
{
    return (G().frame.options & TBO_HSPLIT) != 0;
}

// HitTest and GetVisRowCount treat panes 0–3 as row pane 0 and panes 4–7 as row pane 1. Column
// pane 3 needs the vertical split, and row pane 1 needs the horizontal split.
bool PaneExists(int pane)
{
    if (pane < 0 || pane > 7) {
        return false;
    }
    if (ColumnPaneOf(pane) == 3 && !VerticalSplitOn()) {
        return false;
    }
    return RowPaneOf(pane) == 0 || HorizontalSplitOn();
}

// Prefers the context of a paint in progress; otherwise it asks the window's services for a
// measuring context, which may be null.
DeviceContext* MeasuringContext()
{
    if (DeviceContext* dc = PaintingContext()) {
        return dc;
    }
    const HWND hwnd = Ctx().window;
    return Services(hwnd).GetMeasureDC(hwnd);
}

// One text line in the table font plus one pixel. Without a context it falls back to the module's
// vertical base unit plus one. Saving and restoring the state keeps the font change from leaking
// into a paint in progress.
std::int32_t TextLineHeight()
{
    const WindowState& w = G().window;
    DeviceContext* dc = MeasuringContext();
    if (!dc) {
        return static_cast<std::int32_t>(Module().baseUnitY) + 1;
    }
    dc->SaveState();
    if (w.hasTableFont) {
        dc->SelectFont(w.tableFont);
    }
    const std::int32_t height = dc->GetTextHeight();
    dc->RestoreState();
    return height + 1;
}

void ComputeLayout()
{
    // Without an instance there is no state to lay out.
    if (!Ctx().instance) {
        return;
    }
    ClampViewToTable();
    GridInstance& g = G();
    LayoutState& l = g.layout;
    ViewState& v = g.view;
    const std::uint32_t style = Ctx().style;

    const std::int32_t line = TextLineHeight();
    SetCellAreaRect(false);

    // A setting of 0 means "follow the text line height". The clamp keeps the height at least 1,
    // which the whole and partial row divisions below rely on.
    v.defaultRowHeight = std::clamp(v.defRowHeight != 0 ? v.defRowHeight : line, 1, kMaxExtent);
    if (style & TBS_OWNERDEF) {
        v.headingHeight =
            std::clamp(v.headingHeightSetting != 0 ? v.headingHeightSetting : line * g.cols.headingLines + 4,
                       0, kMaxExtent);
    } else {
        v.headingHeight = 0;
    }
    if (LabelsShown()) {
        if (g.cols.rowLabelWidth == 0) {
            // A label width of 0 gets a default of five horizontal base units, e.g. base unit 8
            // gives 40. A width already set is kept, and the width is zeroed when neither row
            // buttons nor row numbers are on.
            g.cols.rowLabelWidth = std::max(0, static_cast<std::int32_t>(Module().baseUnitX) * 40 / 8);
        }
    } else {
        g.cols.rowLabelWidth = 0;
    }

    // Widths are clamped in the descriptors themselves, and the shown widths are summed separately
    // for locked and unlocked columns.
    std::int32_t locked = 0;
    std::int32_t unlocked = 0;
    for (ColumnDescriptor& c : Cols()) {
        c.width = std::clamp(c.width, 0, kMaxExtent);
        (LockedColumn(c) ? locked : unlocked) += ShownWidth(c);
    }
    // These widths are the total width of each pane's columns, not the pane's extent; pane 3 shows
    // the same unlocked columns, so its total equals pane 2's.
    l.columnPanes[1].width = locked;
    l.columnPanes[2].width = unlocked;
    l.columnPanes[3].width = VerticalSplitOn() ? unlocked : 0;

    SystemInfo& system = *Platform().system;
    g.frame.clientWidth = std::max(0, g.frame.clientWidth);
    g.frame.clientHeight = std::max(0, g.frame.clientHeight);
    const bool hBar = g.window.hScrollSwitch &&
                      (l.columnPanes[2].barShown || (VerticalSplitOn() && l.columnPanes[3].barShown));
    const bool vBar =
        g.window.vScrollSwitch && (l.rowPanes[0].barShown || (HorizontalSplitOn() && l.rowPanes[1].barShown));
    // A shown scroll bar takes its width less one pixel off the grid, e.g. client width 500 with a
    // 17-pixel vertical bar gives a grid right of 484.
    l.gridRect = RECT{0, 0, g.frame.clientWidth - (vBar ? system.GetSystemMetrics(SM_CXVSCROLL) - 1 : 0),
                      g.frame.clientHeight - (hBar ? system.GetSystemMetrics(SM_CYHSCROLL) - 1 : 0)};

    const std::int32_t label = g.cols.rowLabelWidth;
    if (VerticalSplitOn()) {
        // The left pane width counts from the end of the locked columns and is capped 5 pixels
        // short of the grid's right edge; kLargestPane goes straight to that cap. For example,
        // label 40, locked 100 and width 200 put the split at 340.
        l.splitX = v.leftPaneWidth == kLargestPane
                       ? l.gridRect.right - 5
                       : std::min(v.leftPaneWidth + label + locked, l.gridRect.right - 5);
    }
    if (HorizontalSplitOn()) {
        // The top pane height counts below the heading and is capped the same way at the grid
        // bottom.
        l.splitY = v.topPaneHeight == kLargestPane
                       ? l.gridRect.bottom - 5
                       : std::min(v.topPaneHeight + v.headingHeight, l.gridRect.bottom - 5);
    }

    auto& cp = l.columnPanes;
    cp[0].left = 0;
    cp[0].right = label;
    cp[0].width = label;
    cp[1].left = label;
    cp[1].right = label + locked;
    // Pane 2 starts 2 pixels after the locked columns when any locked width exists. Without the
    // split, pane 3 collapses to zero width at the grid's right edge.
    cp[2].left = locked > 0 ? cp[1].right + 2 : cp[1].right;
    if (VerticalSplitOn()) {
        cp[2].right = l.splitX;
        cp[3].left = l.splitX + kSplitBar;
        cp[3].right = l.gridRect.right;
    } else {
        cp[2].right = l.gridRect.right;
        cp[3].left = cp[3].right = l.gridRect.right;
    }

    auto& rp = l.rowPanes;
    rp[0].top = 0;
    if (HorizontalSplitOn()) {
        rp[0].bottom = l.splitY;
        rp[1].top = l.splitY + kSplitBar;
        rp[1].bottom = l.gridRect.bottom;
    } else {
        rp[0].bottom = l.gridRect.bottom;
        // Without the horizontal split, row pane 1 is zero height at the grid bottom.
        rp[1].top = rp[1].bottom = l.gridRect.bottom;
    }

    // The bars are placed only after the pane edges and grid rectangle are final, because
    // ScrollBarRect reads them.
    PlaceScrollBars();

    std::array<std::int32_t, 2> oldPartRows{rp[0].partRows, rp[1].partRows};
    for (int p = 0; p < 2; ++p) {
        RowPaneGeometry& pane = rp[static_cast<std::size_t>(p)];
        const std::int32_t height = RowAreaHeight(p);
        if (height <= 0) {
            pane.wholeRows = 0;
            pane.partRows = 0;
        } else {
            // These counts use the default row height, not each row's own height, e.g. 100 pixels
            // at height 16 give 6 whole rows and 7 partial rows.
            pane.wholeRows = height / v.defaultRowHeight;
            pane.partRows = pane.wholeRows + (height % v.defaultRowHeight != 0 ? 1 : 0);
        }
    }

    // A virtual-memory cache is refitted only when a partial row count changed. The refit can
    // leave the window gone, so the rest of the layout is skipped in that case.
    if ((style & TBS_VIRTUALMEM) && g.rows.rowCount > 0 && !g.frame.noUpdate &&
        (oldPartRows[0] != rp[0].partRows || oldPartRows[1] != rp[1].partRows)) {
        FitCacheToWindow();
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    // The rows of a virtual-memory grid are its cache slots, shown from slot 0.
    for (int p = 0; p < 2; ++p) {
        rp[static_cast<std::size_t>(p)].lastRow =
            ComputeLastVisibleRow(p, rp[static_cast<std::size_t>(p)].firstRow);
    }

    // The scrolling panes end where their columns stop fitting from firstColumn; the locked pane
    // is not scrolled, so its last column is simply its last shown column.
    cp[2].lastColumn = ComputeLastVisibleColumn(2, cp[2].firstColumn);
    cp[3].lastColumn = ComputeLastVisibleColumn(3, cp[3].firstColumn);
    cp[1].lastColumn = LastVisibleColumn(1);

    UpdateEditableColumnCount();
    pending::UpdateScrollBars();
}

// Gives a bar's rectangle, or false when the bar is switched off, not shown, or belongs to a split
// that is off. Horizontal bars (id 2, 3) run under their column pane, and vertical bars (id 0, 1)
// run beside the grid's right edge.
bool ScrollBarRect(int id, RECT& rect)
{
    GridInstance& g = G();
    const LayoutState& l = g.layout;
    SystemInfo& system = *Platform().system;
    if (id >= 2) {
        const ColumnPaneGeometry& p = l.columnPanes[static_cast<std::size_t>(id)];
        if (!g.window.hScrollSwitch || !p.barShown || (id == 3 && !VerticalSplitOn())) {
            return false;
        }
        rect = RECT{p.left, l.gridRect.bottom, p.right + 1,
                    l.gridRect.bottom + system.GetSystemMetrics(SM_CYHSCROLL)};
        return true;
    }
    const RowPaneGeometry& p = l.rowPanes[static_cast<std::size_t>(id)];
    if (!g.window.vScrollSwitch || !p.barShown || (id == 1 && !HorizontalSplitOn())) {
        return false;
    }
    const std::int32_t heading = g.view.headingHeight;
    // The top vertical bar starts below the heading, e.g. heading 20 and top 0 give 20; with no
    // heading it starts one pixel above the pane. The lower bar also starts one pixel above its
    // pane.
    const std::int32_t top = id == 1 ? p.top - 1 : (heading < 1 ? p.top + heading - 1 : p.top + heading);
    rect =
        RECT{l.gridRect.right, top, l.gridRect.right + system.GetSystemMetrics(SM_CXVSCROLL), p.bottom + 1};
    return true;
}

// Hidden columns still count as members here; callers that walk shown columns test Hidden
// themselves. Pane 0 holds only the label column.
bool IsColumnInPane(int columnPane, std::uint16_t column)
{
    if (columnPane == 0) {
        return column == kLabelColumn;
    }
    if (column >= Count()) {
        return false;
    }
    const bool locked = LockedColumn(Cols()[column]);
    switch (columnPane) {
    case 1:
        return locked;
    case 2:
        return !locked;
    case 3:
        return !locked && VerticalSplitOn();
    default:
        return false;
    }
}

// Lowest pane member, hidden or not, or kNoColumn when the pane has none.
std::uint16_t FirstPaneColumn(int columnPane)
{
    if (columnPane == 0) {
        return kLabelColumn;
    }
    for (std::uint16_t c = 0; c < Count(); ++c) {
        if (IsColumnInPane(columnPane, c)) {
            return c;
        }
    }
    return kNoColumn;
}

std::uint16_t LastPaneColumn(int columnPane)
{
    if (columnPane == 0) {
        return kLabelColumn;
    }
    // Counts down from Count()-1 to 0 without the unsigned index wrapping.
    for (std::uint16_t c = Count(); c-- > 0;) {
        if (IsColumnInPane(columnPane, c)) {
            return c;
        }
    }
    return kNoColumn;
}

std::uint16_t NextPaneColumn(int columnPane, std::uint16_t column)
{
    // A 32-bit counter keeps column + 1 from wrapping at the 16-bit limit; hidden columns are
    // skipped.
    for (std::uint32_t c = static_cast<std::uint32_t>(column) + 1; c < Count(); ++c) {
        const auto col = static_cast<std::uint16_t>(c);
        if (IsColumnInPane(columnPane, col) && !Hidden(Cols()[col])) {
            return col;
        }
    }
    return kNoColumn;
}

std::uint16_t PrevPaneColumn(int columnPane, std::uint16_t column)
{
    // Starts below min(column, Count()), so passing Count() finds the last shown column in the
    // pane.
    for (std::uint16_t c = std::min(column, Count()); c-- > 0;) {
        if (IsColumnInPane(columnPane, c) && !Hidden(Cols()[c])) {
            return c;
        }
    }
    return kNoColumn;
}

std::uint16_t LastVisibleColumn(int columnPane)
{
    return PrevPaneColumn(columnPane, Count());
}

// Returns 0 when there are no columns. When the pane's columns are wider than the pane, it adds
// shown widths from first until the right edge is reached. For example, left 100, right 300 and
// widths 80 each give x at 180, 260 and 340, so the third column is last, partly shown. Otherwise
// every column fits and the last shown one is returned.
std::uint16_t ComputeLastVisibleColumn(int columnPane, std::uint16_t first)
{
    if (Count() == 0) {
        return 0;
    }
    const ColumnPaneGeometry& p = L().columnPanes[static_cast<std::size_t>(columnPane)];
    if (p.right - p.left < p.width) {
        std::int32_t x = p.left;
        for (std::uint16_t c = first; c < Count(); ++c) {
            if (!IsColumnInPane(columnPane, c) || Hidden(Cols()[c])) {
                continue;
            }
            x += ShownWidth(Cols()[c]);
            if (x >= p.right) {
                return c;
            }
        }
    }
    return LastVisibleColumn(columnPane);
}

// Finds the leftmost column that still lets column be shown at the pane's right end. It walks left
// adding shown widths until the pane width is reached. If that walk overshoots, it steps one
// column right so the left column is not cut. For example, with width 200 and widths of 80 from
// column 5 down, the sums are 80, 160 and 240, which stop at 3 and step back to 4; a sum of
// exactly 200 stays put.
std::uint16_t FirstColumnToShow(int columnPane, std::uint16_t column)
{
    const ColumnPaneGeometry& p = L().columnPanes[static_cast<std::size_t>(columnPane)];
    const std::int32_t paneWidth = p.right - p.left;
    const std::uint16_t first = FirstPaneColumn(columnPane);
    if (column == kNoColumn || first == kNoColumn) {
        return first;
    }
    std::int32_t sum = 0;
    std::uint16_t reached = column;
    for (std::uint32_t c = static_cast<std::uint32_t>(column) + 1; c-- > 0;) {
        const auto col = static_cast<std::uint16_t>(c);
        if (!IsColumnInPane(columnPane, col) || Hidden(Cols()[col])) {
            continue;
        }
        reached = col;
        sum += ShownWidth(Cols()[col]);
        if (sum >= paneWidth) {
            break;
        }
    }
    if (sum > paneWidth && reached != column) {
        const std::uint16_t next = NextPaneColumn(columnPane, reached);
        reached = next == kNoColumn ? column : next;
    }
    // Never returns a column before the pane's first member.
    return std::max(reached, first);
}

// lastColumn counts as full when scrolling to show it would not need a first column beyond the
// current one; otherwise the shown column before it is returned. It gives kNoColumn when
// lastColumn is out of range.
std::uint16_t LastFullColumn(int columnPane)
{
    const ColumnPaneGeometry& p = L().columnPanes[static_cast<std::size_t>(columnPane)];
    const std::uint16_t last = p.lastColumn;
    if (last >= Count()) {
        return kNoColumn;
    }
    if (p.firstColumn >= FirstColumnToShow(columnPane, last)) {
        return last;
    }
    const std::uint16_t before = PrevPaneColumn(columnPane, last);
    return before == kNoColumn ? last : before;
}

bool IsRowInPane(int rowPane, std::int32_t row)
{
    const RowPaneGeometry& p = L().rowPanes[static_cast<std::size_t>(rowPane)];
    return row >= 0 && row < G().rows.rowCount && row >= p.firstRow && row <= p.lastRow;
}

// Subtracts row heights from the area height, and the row that takes the remainder to zero or
// below is last, possibly cut. For example, area 50 with rows of 20 gives 30, 10 and -10, so the
// last is first+2. If the rows run out, the last existing row is returned; a first beyond the
// table gives rows-1.
std::int32_t ComputeLastVisibleRow(int rowPane, std::int32_t first)
{
    const std::int32_t rows = G().rows.rowCount;
    if (rows == 0) {
        return 0;
    }
    std::int32_t remainder = RowAreaHeight(rowPane);
    std::int32_t last = std::min(first, rows - 1);
    for (std::int32_t r = first; r < rows; ++r) {
        last = r;
        remainder -= GetRowHeight(r);
        if (remainder <= 0) {
            break;
        }
    }
    return last;
}

// Walks upward from row until the rows no longer fit, then returns the row after the one that
// overflowed. For example, area 50 with rows of 20 from row 10 gives 30, 10 and -10 at row 8, so
// it returns 9. The min keeps a row taller than the area as its own top. A pane with no whole rows
// gives row itself.
std::int32_t FirstRowToShow(int rowPane, std::int32_t row)
{
    if (L().rowPanes[static_cast<std::size_t>(rowPane)].wholeRows == 0) {
        return row;
    }
    std::int32_t remainder = RowAreaHeight(rowPane);
    std::int32_t r = row;
    for (; r >= 0; --r) {
        remainder -= GetRowHeight(r);
        if (remainder < 0) {
            break;
        }
    }
    return std::min(r + 1, row);
}

std::int32_t LastFullRow(int rowPane)
{
    const RowPaneGeometry& p = L().rowPanes[static_cast<std::size_t>(rowPane)];
    // lastRow loses one when showing it fully would need a first row beyond the current first,
    // that is, when it is cut at the bottom.
    return p.lastRow - (FirstRowToShow(rowPane, p.lastRow) > p.firstRow ? 1 : 0);
}

// Gives inclusive top and bottom pixels. The heading exists only in pane 0. The two span sentinels
// cover the block of shown rows, from the pane top or from below the heading, capped at the pane
// bottom. With no rows, bottom sits one line above the row area, which makes the span empty.
bool GetRowSpan(int rowPane, std::int32_t row, std::int32_t& top, std::int32_t& bottom)
{
    const LayoutState& l = L();
    const RowPaneGeometry& p = l.rowPanes[static_cast<std::size_t>(rowPane)];
    if (row == kHeadingRow) {
        if (rowPane != 0) {
            return false;
        }
        top = 0;
        bottom = HeadingHeight() - 1;
        return true;
    }
    if (row == kSpanFromZero || row == kSpanFromInside) {
        top = row == kSpanFromZero ? p.top : RowAreaTop(rowPane);
        const std::int32_t rows = G().rows.rowCount;
        bottom = rows == 0
                     ? RowAreaTop(rowPane) - 1
                     : RowAreaTop(rowPane) + SumRowHeights(p.firstRow, std::min(p.lastRow + 1, rows)) - 1;
        bottom = std::min(bottom, p.bottom);
        return true;
    }
    // When collapsed, only the pane's first row has a span, placed just below the heading at the
    // default height whichever row pane is asked.
    if (l.collapsed) {
        if (row != p.firstRow) {
            return false;
        }
        top = HeadingHeight();
        bottom = top + G().view.defaultRowHeight - 1;
        return true;
    }
    if (row < 0 || row >= G().rows.rowCount || row < p.firstRow || row > p.lastRow) {
        return false;
    }
    // An ordinary row must lie between firstRow and lastRow; its top is the row area top plus the
    // heights of the rows above it in the pane.
    top = RowAreaTop(rowPane) + SumRowHeights(p.firstRow, row);
    bottom = top + GetRowHeight(row) - 1;
    return true;
}

bool GetColumnSpan(int columnPane, std::uint16_t column, std::int32_t& left, std::int32_t& right)
{
    const ColumnPaneGeometry& p = L().columnPanes[static_cast<std::size_t>(columnPane)];
    // The label column gets the label span in every column pane.
    if (column == kLabelColumn) {
        left = 0;
        right = LabelWidth() - 1;
        return true;
    }
    // The locked pane is not scrolled, so it spans columns 0 to Count()-1; the other panes span
    // firstColumn to lastColumn.
    const std::uint16_t from = columnPane == 1 ? 0 : p.firstColumn;
    const std::uint16_t to = columnPane == 1 ? static_cast<std::uint16_t>(Count() - 1) : p.lastColumn;
    if (column == kColumnSpanFromZero || column == kColumnSpanFromInside) {
        // The sentinels give the pane's content from its left edge. The left end is taken as 0 or
        // the label width, not the pane's left.
        left = column == kColumnSpanFromZero ? 0 : LabelWidth();
        std::int32_t x = p.left;
        for (std::uint32_t c = from; c <= to && c < Count(); ++c) {
            if (IsColumnInPane(columnPane, static_cast<std::uint16_t>(c))) {
                x += ShownWidth(Cols()[c]);
            }
        }
        right = x - 1;
        return true;
    }
    if (column >= Count() || !IsColumnInPane(columnPane, column) || column < from || column > to) {
        return false;
    }
    std::int32_t x = p.left;
    for (std::uint16_t c = from; c < column; ++c) {
        if (IsColumnInPane(columnPane, c)) {
            x += ShownWidth(Cols()[c]);
        }
    }
    left = x;
    const std::int32_t width = ShownWidth(Cols()[column]);
    // A column of zero shown width still gets a one-pixel span at its left edge.
    right = width == 0 ? left : left + width - 1;
    return true;
}

LRESULT GetCellRect(int pane, std::int32_t row, std::uint16_t column, RECT& rect)
{
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    // Both results are inclusive, and the row is checked first, so a bad row is reported before a
    // bad column.
    if (!GetRowSpan(RowPaneOf(pane), row, top, bottom)) {
        return TBERR_BADROW;
    }
    if (!GetColumnSpan(ColumnPaneOf(pane), column, left, right)) {
        return TBERR_BADCOL;
    }
    rect = RECT{left, top, right, bottom};
    return TBERR_OK;
}

// Maps a client point to pane, row, column and region. With no columns, it reports beyond on both
// axes.
HitResult HitTest(std::int32_t x, std::int32_t y)
{
    HitResult hit;
    if (Count() == 0) {
        hit.row = kBeyondRow;
        hit.column = kBeyondColumn;
        return hit;
    }
    const LayoutState& l = L();
    const auto& cp = l.columnPanes;
    const auto& rp = l.rowPanes;

    // Only panes 0–3 are tried unless the split is on and y is at or below pane 0's bottom. If no
    // pane contains the point, hit.pane is left at the last existing pane tried.
    const int lastPane = HorizontalSplitOn() && y >= rp[0].bottom ? 7 : 3;
    for (int pane = 0; pane <= lastPane; ++pane) {
        if (!PaneExists(pane)) {
            continue;
        }
        hit.pane = static_cast<std::uint16_t>(pane);
        const ColumnPaneGeometry& c = cp[static_cast<std::size_t>(ColumnPaneOf(pane))];
        const RowPaneGeometry& r = rp[static_cast<std::size_t>(RowPaneOf(pane))];
        if (c.left <= x && x < c.right && r.top <= y && y < r.bottom) {
            break;
        }
    }

    int split = kHitNone;
    // A point on a split bar overrides the pane. The vertical bar picks pane 3 or 7, and the
    // horizontal bar picks a lower pane from x, label through pane 7.
    if (VerticalSplitOn() && cp[2].right <= x && x <= cp[3].left) {
        split = kHitVerticalSplit;
        hit.pane = y > rp[0].bottom ? 7 : 3;
    } else if (HorizontalSplitOn() && rp[0].bottom <= y && y <= rp[1].top) {
        split = kHitHorizontalSplit;
        if (x <= LabelWidth()) {
            hit.pane = 4;
        } else if (x <= cp[1].right) {
            hit.pane = 5;
        } else if (x > cp[2].right) {
            hit.pane = 7;
        } else {
            hit.pane = 6;
        }
    }

    const int rowPane = RowPaneOf(hit.pane);
    const RowPaneGeometry& r = rp[static_cast<std::size_t>(rowPane)];
    bool rowBorder = false;
    const std::int32_t heading = HeadingHeight();
    if (l.collapsed) {
        // A collapsed grid has only the heading, the pane's first row, or beyond.
        hit.row = y < heading ? kHeadingRow : (y > r.bottom ? kBeyondRow : r.firstRow);
    } else {
        std::int32_t top = r.top;
        hit.row = kBeyondRow;
        bool found = false;
        if (rowPane == 0 && heading > 0) {
            // Near the heading's bottom edge, a resizable heading reports a border; a border match
            // wins over plain containment for each row too.
            if (NearEdge(y, heading - 1) && RowMayResize(kHeadingRow)) {
                hit.row = kHeadingRow;
                rowBorder = true;
                found = true;
            } else if (y < heading) {
                hit.row = kHeadingRow;
                found = true;
            }
            top = heading;
        }
        // Walks the rows from firstRow; a row contains y when y is at or above its bottom, clipped
        // to the pane bottom. Rows past the pane leave kBeyondRow.
        for (std::int32_t row = r.firstRow; !found && row < G().rows.rowCount && top <= r.bottom; ++row) {
            const std::int32_t bottom = top + GetRowHeight(row) - 1;
            if (NearEdge(y, bottom) && RowMayResize(row)) {
                hit.row = row;
                rowBorder = true;
                found = true;
            } else if (std::min(bottom, r.bottom) >= y) {
                hit.row = row;
                found = true;
            }
            top = bottom + 1;
        }
    }

    const int columnPane = ColumnPaneOf(hit.pane);
    bool columnBorder = false;
    if (columnPane == 0) {
        hit.column = kLabelColumn;
        // The label's border is tested at x equal to the label width, one pixel right of its last
        // column.
        columnBorder = NearEdge(x, LabelWidth()) && ColumnMayResize(kLabelColumn);
    } else {
        const ColumnPaneGeometry& c = cp[static_cast<std::size_t>(columnPane)];
        hit.column = kBeyondColumn;
        std::int32_t left = c.left;
        const std::uint16_t first = columnPane == 1 ? 0 : c.firstColumn;
        // The locked pane is walked from column 0, and other panes from firstColumn. Each column
        // ends at left + width - 1, and a resizable right edge within one pixel counts as its
        // border.
        for (std::uint16_t col = first; col < Count(); ++col) {
            if (!IsColumnInPane(columnPane, col) || Hidden(Cols()[col])) {
                continue;
            }
            const std::int32_t right = left + ShownWidth(Cols()[col]) - 1;
            if (NearEdge(x, right) && ColumnMayResize(col)) {
                hit.column = col;
                columnBorder = true;
                break;
            }
            if (right >= x) {
                hit.column = col;
                break;
            }
            left = right + 1;
        }
    }

    // The order of tests sets the precedence: split bar, then beyond (no region), column border,
    // row border, label, heading, and finally cell.
    if (split != kHitNone) {
        hit.region = split;
    } else if (hit.row == kBeyondRow || hit.column == kBeyondColumn) {
        hit.region = kHitNone;
    } else if (columnBorder) {
        hit.region = kHitColumnBorder;
    } else if (rowBorder) {
        hit.region = kHitRowBorder;
    } else if (hit.column == kLabelColumn) {
        hit.region = kHitLabel;
    } else if (hit.row == kHeadingRow) {
        hit.region = kHitHeading;
    } else {
        hit.region = kHitCell;
    }
    return hit;
}

// Hidden or protected columns are never editable; otherwise the table-wide TBS_EDIT or the
// column's own TBCS_EDIT is enough.
bool IsColumnEditable(std::uint16_t column)
{
    if (column >= Count()) {
        return false;
    }
    const std::uint16_t flags = Cols()[column].flags;
    if (flags & (TBCS_HIDDEN | TBCS_PROTECT)) {
        return false;
    }
    return (Ctx().style & TBS_EDIT) != 0 || (flags & TBCS_EDIT) != 0;
}

// Counts only locked columns that are not hidden.
std::uint16_t CountLockedColumns()
{
    return static_cast<std::uint16_t>(
        std::count_if(Cols().begin(), Cols().end(),
                      [](const ColumnDescriptor& c) { return LockedColumn(c) && !Hidden(c); }));
}

std::int32_t LockedWidth()
{
    std::int32_t width = 0;
    for (const ColumnDescriptor& c : Cols()) {
        if (LockedColumn(c)) {
            width += ShownWidth(c);
        }
    }
    return width;
}

bool HasBoundColumns()
{
    // Windows whose class name contains "TabulonVBX" report no bound columns whatever the flags
    // say.
    if (GetClassName(Ctx().window).find("TabulonVBX") != std::string::npos) {
        return false;
    }
    return std::any_of(Cols().begin(), Cols().end(),
                       [](const ColumnDescriptor& c) { return (c.flags & TBCS_BOUNDCOL) != 0; });
}

// Counts columns by one rule only: under TBS_EDIT, every column without TBCS_PROTECT; otherwise,
// every column with TBCS_EDIT. Hidden columns are not excluded either way.
void UpdateEditableColumnCount()
{
    GridInstance& g = G();
    const bool tableEdit = (Ctx().style & TBS_EDIT) != 0;
    const auto count = static_cast<std::int32_t>(
        std::count_if(Cols().begin(), Cols().end(), [tableEdit](const ColumnDescriptor& c) {
            return tableEdit ? (c.flags & TBCS_PROTECT) == 0 : (c.flags & TBCS_EDIT) != 0;
        }));
    const std::int32_t old = g.cols.editableColumns;
    g.cols.editableColumns = count;
    // The focus mark shows only while some column can be edited; it is an overlay, so redrawing its place
    // shows or drops it.
    if (count != old && g.frame.focusShown && (old == 0 || count == 0) && !Empty(g.layout.focusRect)) {
        RECT r = g.layout.focusRect;
        r.right += 1;
        r.bottom += 1;
        InvalidateClient(&r, false);
    }
}

// Gives the current cell's rectangle, inclusive. An overwrite column whose text is wider than the
// cell has the rectangle widened over neighbouring columns. It returns an empty rectangle when
// there are no columns or the current cell has no place in its pane.
RECT MeasureFocusRect(bool& overflow)
{
    overflow = false;
    GridInstance& g = G();
    RECT rect{};
    const int pane = g.view.currentPane;
    const std::uint16_t column = g.view.currentColumn;
    if (Count() == 0 || GetCellRect(pane, g.view.currentRow, column, rect) != TBERR_OK) {
        return RECT{};
    }
    const ColumnDescriptor& c = Cols()[column];
    if (!(c.flags & TBCS_OVERWRITE)) {
        return rect;
    }
    DeviceContext* dc = MeasuringContext();
    std::int32_t needed = 0;
    if (c.dataType == TBT_BITMAP) {
        return rect;
    }
    if (!dc) {
        return rect;
    }
    // The text is fetched for the cell width less 4 and measured in the table font, then in the
    // cell's own font if it has one.
    const std::string text = GetCellDisplayText(g.view.currentRow, column, rect.right - rect.left + 1 - 4);
    dc->SaveState();
    if (g.window.hasTableFont) {
        dc->SelectFont(g.window.tableFont);
    }
    if (const LOGFONT* font = ResolveCellFont(g.view.currentRow, column)) {
        dc->SelectFont(*font);
    }
    RECT measure{0, 0, 0, 0};
    dc->DrawText(text, measure, DT_CALCRECT | DT_NOPREFIX);
    dc->RestoreState();
    // The needed width is the text width plus 5, e.g. text 90 in a 60-pixel cell gives an excess
    // of 35.
    needed = measure.right - measure.left + 2 + 3;
    std::int32_t width = rect.right - rect.left + 1;
    if (needed <= width) {
        return rect;
    }
    const ColumnPaneGeometry& p = g.layout.columnPanes[static_cast<std::size_t>(ColumnPaneOf(pane))];
    const int columnPane = ColumnPaneOf(pane);
    // Each step takes in a whole neighbouring shown column. Growth stops at the pane edge or when
    // the columns run out, so the text may still not fit.
    auto growRight = [&](std::int32_t wanted) {
        std::uint16_t next = column;
        while (wanted > 0 && rect.right < p.right - 1) {
            next = NextPaneColumn(columnPane, next);
            if (next == kNoColumn) {
                break;
            }
            const std::int32_t w = ShownWidth(Cols()[next]);
            rect.right = std::min(rect.right + w, p.right - 1);
            wanted -= w;
        }
    };
    auto growLeft = [&](std::int32_t wanted) {
        std::uint16_t prev = column;
        while (wanted > 0 && rect.left > p.left) {
            prev = PrevPaneColumn(columnPane, prev);
            if (prev == kNoColumn) {
                break;
            }
            const std::int32_t w = ShownWidth(Cols()[prev]);
            rect.left = std::max(rect.left - w, p.left);
            wanted -= w;
        }
    };
    const std::int32_t excess = needed - width;
    // A right-aligned column grows left. A centred column splits the excess, with the odd pixel
    // going right, e.g. 35 gives 17 left and 18 right. Any other column grows right.
    if (c.flags & TBCS_RIGHT) {
        growLeft(excess);
    } else if (c.flags & TBCS_CENTER) {
        growLeft(excess / 2);
        growRight(excess - excess / 2);
    } else {
        growRight(excess);
    }
    // overflow is set whenever the text did not fit the cell, even if no room was found to widen.
    overflow = true;
    return rect;
}

// Re-measures the focus rectangle and does nothing unless forced or the result changed. Only
// overflowing rectangles are repainted: the old one before it is replaced and the new one after.
// Each is grown by a pixel because the stored rectangle is inclusive.
void SetCellAreaRect(bool force)
{
    LayoutState& l = L();
    bool overflow = false;
    const RECT rect = MeasureFocusRect(overflow);
    if (!force && overflow == l.focusOverflow && SameRect(rect, l.focusRect)) {
        return;
    }
    auto invalidate = [](const RECT& r) {
        if (!Empty(r)) {
            const RECT band{r.left, r.top, r.right + 1, r.bottom + 1};
            InvalidateClient(&band, true);
        }
    };
    if (l.focusOverflow) {
        invalidate(l.focusRect);
    }
    l.focusOverflow = overflow;
    l.focusRect = rect;
    if (l.focusOverflow) {
        invalidate(l.focusRect);
    }
}

// Recomputes the layout first; if that left the window gone, no repaint is asked for, yet TBERR_OK
// is still returned.
LRESULT InvalidateGridArea(bool erase)
{
    ComputeLayout();
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    InvalidateClient(nullptr, erase);
    return TBERR_OK;
}

LRESULT InvalidateRow(std::int32_t row, bool fromLeftEdge, bool erase)
{
    GridInstance& g = G();
    // A row of -1 stands for the last row.
    if (row == -1) {
        row = g.rows.rowCount - 1;
    }
    for (int rp = 0; rp < (HorizontalSplitOn() ? 2 : 1); ++rp) {
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        if (GetRowSpan(rp, row, top, bottom)) {
            // The band runs across the grid from 0 or the label width and reaches two lines past
            // the row's inclusive bottom. A row shown in no pane repaints nothing but still
            // returns TBERR_OK.
            const RECT r{fromLeftEdge ? 0 : LabelWidth(), top, g.layout.gridRect.right, bottom + 2};
            InvalidateClient(&r, erase);
        }
    }
    return TBERR_OK;
}

namespace {

// The column's band in each pane that shows it, or from its left edge to the pane's end.
LRESULT InvalidateColumnBands(std::uint16_t column, bool fromTopEdge, bool erase, bool toPaneEnd)
{
    GridInstance& g = G();
    // kLastColumn stands for the last column index.
    if (column == kLastColumn) {
        column = static_cast<std::uint16_t>(Count() - 1);
    }
    bool shown = false;
    const std::int32_t top = fromTopEdge || !HeadingsShown() ? 0 : HeadingHeight();
    for (int cp = 0; cp < (VerticalSplitOn() ? 4 : 3); ++cp) {
        std::int32_t left = 0;
        std::int32_t right = 0;
        // Column pane 0 takes only the label column. The band reaches 3 pixels past the column,
        // capped at the pane's right, or to the pane's end when asked, and TBERR_BADCOL means no
        // pane showed it.
        if (!GetColumnSpan(cp, column, left, right) || (cp == 0 && column != kLabelColumn)) {
            continue;
        }
        shown = true;
        const ColumnPaneGeometry& p = g.layout.columnPanes[static_cast<std::size_t>(cp)];
        const RECT r{left, top, toPaneEnd ? p.right : std::min(right + 3, p.right), g.layout.gridRect.bottom};
        InvalidateClient(&r, erase);
    }
    return shown ? TBERR_OK : TBERR_BADCOL;
}

} // namespace

LRESULT InvalidateColumn(std::uint16_t column, bool fromTopEdge, bool erase)
{
    return InvalidateColumnBands(column, fromTopEdge, erase, false);
}

void InvalidateColumnAndRight(std::uint16_t column)
{
    InvalidateColumnBands(column, true, true, true);
}

LRESULT InvalidateCell(std::int32_t row, std::uint16_t column, bool erase)
{
    GridInstance& g = G();
    // While redraw is off an invalidation only notes the missed paint; once noted, there is nothing to add.
    if (!g.frame.redraw && g.frame.paintMissed) {
        return TBERR_OK;
    }
    LayoutState& l = g.layout;
    // When another cell lies under the current cell's overflowing focus rectangle, the current
    // cell is repainted too. That nested call is for the current cell itself, so it does not reach
    // this branch again.
    const bool current = row == g.view.currentRow && column == g.view.currentColumn;
    if (!current && l.focusOverflow && !Empty(l.focusRect)) {
        RECT cell{};
        if (GetCellRect(g.view.currentPane, row, column, cell) == TBERR_OK &&
            Intersects(
                RECT{cell.left, cell.top, cell.right + 1, cell.bottom + 1},
                RECT{l.focusRect.left, l.focusRect.top, l.focusRect.right + 1, l.focusRect.bottom + 1})) {
            InvalidateCell(g.view.currentRow, g.view.currentColumn, erase);
        }
    }
    for (int pane = 0; pane < 8; ++pane) {
        if (!PaneExists(pane)) {
            continue;
        }
        RECT r{};
        // In its own pane, the current cell repaints its focus rectangle, which may be widened.
        if (current && pane == g.view.currentPane && !Empty(l.focusRect)) {
            r = l.focusRect;
        } else if (GetCellRect(pane, row, column, r) != TBERR_OK) {
            continue;
        }
        const ColumnPaneGeometry& cp = l.columnPanes[static_cast<std::size_t>(ColumnPaneOf(pane))];
        const RowPaneGeometry& rp = l.rowPanes[static_cast<std::size_t>(RowPaneOf(pane))];
        // The band extends one to two pixels past the inclusive edges without crossing the pane
        // edge. For example, right 99 with pane right 100 gives 100, while pane right 150 gives
        // 101.
        const RECT band{r.left, r.top, std::min(r.right + 2, std::max(cp.right, r.right + 1)),
                        std::min(r.bottom + 2, std::max(rp.bottom, r.bottom + 1))};
        InvalidateClient(&band, erase);
    }
    return TBERR_OK;
}

LRESULT InvalidatePaneColumns(int columnPane, bool erase)
{
    const LayoutState& l = L();
    const ColumnPaneGeometry& p = l.columnPanes[static_cast<std::size_t>(columnPane)];
    const RECT r{p.left, 0, p.right, l.gridRect.bottom};
    InvalidateClient(&r, erase);
    return TBERR_OK;
}

namespace msg {

// The rectangle of a cell, heading or label: the current cell in its own pane, anything else in the target
// pane that TBM_SETRECTKIND chose.
LRESULT GetCellRect(WPARAM wParam, LPARAM lParam)
{
    // lParam carries the caller's output rectangle.
    auto* out = reinterpret_cast<RECT*>(lParam);
    if (!out) {
        return TBERR_NULLARG;
    }
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT resolved = ResolveCellRef(wParam, true, row, column);
    if (resolved != TBERR_OK) {
        return resolved;
    }
    const GridInstance& g = G();
    // Cells other than the current one are measured in the pane stored as rectKind.
    const int pane =
        row == g.view.currentRow && column == g.view.currentColumn ? g.view.currentPane : g.rows.rectKind;
    return tabulon::GetCellRect(pane, row, column, *out);
}

LRESULT GetCellAtPoint(WPARAM, LPARAM lParam)
{
    // Each output pointer that is non-null is filled; the region code is the result.
    auto* record = reinterpret_cast<CellAtPointRecord*>(lParam);
    if (!record) {
        return TBERR_NULLARG;
    }
    const HitResult hit = HitTest(record->x, record->y);
    if (record->pane) {
        *record->pane = hit.pane;
    }
    if (record->row) {
        *record->row = hit.row;
    }
    if (record->column) {
        *record->column = hit.column;
    }
    return hit.region;
}

LRESULT InvalidateRow(WPARAM, LPARAM lParam)
{
    // lParam is the row; the band starts at the left edge and erases the background.
    return tabulon::InvalidateRow(static_cast<std::int32_t>(lParam), true, true);
}

LRESULT InvalidateCol(WPARAM wParam, LPARAM)
{
    // The column index is the low word of wParam.
    return tabulon::InvalidateColumn(LOWORD(wParam), true, true);
}

LRESULT InvalidateCell(WPARAM wParam, LPARAM lParam)
{
    return tabulon::InvalidateCell(static_cast<std::int32_t>(lParam), LOWORD(wParam), true);
}

LRESULT InvalidateAll(WPARAM, LPARAM)
{
    return InvalidateGridArea(true);
}

// Counts fully shown rows from firstRow, e.g. firstRow 10 and last full row 24 give 15. With the
// split, wParam 0 sums both row panes, and any other value picks a pane: below 4 is the top pane.
LRESULT GetVisRowCount(WPARAM wParam, LPARAM)
{
    if (G().rows.rowCount == 0) {
        return 0;
    }
    auto visible = [](int rowPane) {
        return LastFullRow(rowPane) - L().rowPanes[static_cast<std::size_t>(rowPane)].firstRow + 1;
    };
    if (!HorizontalSplitOn()) {
        return visible(0);
    }
    if (wParam != 0) {
        return visible(wParam < 4 ? 0 : 1);
    }
    return visible(0) + visible(1);
}

LRESULT GetMetric(WPARAM wParam, LPARAM)
{
    const GridInstance& g = G();
    switch (wParam) {
    case 1:
        return g.view.defaultRowHeight;
    // The width is the locked plus unlocked column widths, plus 2 when positive, plus the label
    // width. It is summed in 64 bits and saturated, e.g. 100, 300 and 40 give 442.
    case 2: {
        const std::int64_t columns =
            std::int64_t{g.layout.columnPanes[1].width} + g.layout.columnPanes[2].width;
        return SaturateToInt32((columns > 0 ? columns + 2 : columns) + g.cols.rowLabelWidth);
    }
    case 3:
        return g.view.headingHeight;
    case 4:
        return g.cols.rowLabelWidth;
    default:
        return TBERR_FAIL;
    }
}

// The locked pane counts all its shown columns; the other panes count shown columns from
// firstColumn through the last full one. With the split and a nonzero wParam, only the column pane
// wParam % 4 is counted, e.g. 6 gives pane 2.
LRESULT GetVisColCount(WPARAM wParam, LPARAM)
{
    auto visible = [](int columnPane) -> LRESULT {
        if (columnPane == 1) {
            return CountLockedColumns();
        }
        const ColumnPaneGeometry& p = L().columnPanes[static_cast<std::size_t>(columnPane)];
        const std::uint16_t last = LastFullColumn(columnPane);
        if (last == kNoColumn || Count() == 0 || p.right <= p.left) {
            return 0;
        }
        LRESULT n = 0;
        for (std::uint32_t c = p.firstColumn; c <= last && c < Count(); ++c) {
            const auto col = static_cast<std::uint16_t>(c);
            if (IsColumnInPane(columnPane, col) && !Hidden(Cols()[col])) {
                ++n;
            }
        }
        return n;
    };
    if (VerticalSplitOn() && wParam != 0) {
        return visible(static_cast<int>(wParam % 4));
    }
    LRESULT sum = visible(1) + visible(2);
    if (VerticalSplitOn()) {
        sum += visible(3);
    }
    return sum;
}

LRESULT SetDefRowHeight(WPARAM wParam, LPARAM)
{
    // 0 restores the text line height as the default.
    G().view.defRowHeight = static_cast<std::int32_t>(wParam);
    return InvalidateGridArea(true);
}

namespace {

// The low word is read as a signed 16-bit value. A value above the limit fails unless it is
// kLargestPane. With the split off, or no change, it returns TBERR_OK without storing anything.
LRESULT SetPaneSize(WPARAM wParam, std::int32_t& setting, bool splitOn, std::int32_t limit)
{
    const std::int32_t value = static_cast<std::int16_t>(LOWORD(wParam));
    if (value > limit && value != kLargestPane) {
        return TBERR_FAIL;
    }
    if (!splitOn || value == setting) {
        return TBERR_OK;
    }
    setting = value;
    ComputeLayout();
    return InvalidateGridArea(true);
}

} // namespace

LRESULT SetLeftPaneWidth(WPARAM wParam, LPARAM)
{
    // The limit is the grid's current right edge in pixels.
    return SetPaneSize(wParam, G().view.leftPaneWidth, VerticalSplitOn(), L().gridRect.right);
}

LRESULT SetTopPaneHeight(WPARAM wParam, LPARAM)
{
    // The limit is the grid's current bottom edge in pixels.
    return SetPaneSize(wParam, G().view.topPaneHeight, HorizontalSplitOn(), L().gridRect.bottom);
}

LRESULT GetLeftPaneWidth(WPARAM, LPARAM)
{
    // Returns the stored setting, which may be kLargestPane rather than a pixel size.
    return G().view.leftPaneWidth;
}

LRESULT GetTopPaneHeight(WPARAM, LPARAM)
{
    return G().view.topPaneHeight;
}

} // namespace msg

} // namespace tabulon
