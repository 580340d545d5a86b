/*
 * Moves the grid's view: the first visible row of each row pane (0 and 1), the first visible
 * column of each scrolling column pane (2 and 3; pane 1 holds the locked columns), the current
 * cell, the scroll bars and the collapsed or dropped state of a drop-down grid. Each setter first
 * changes the pane geometry, then either scrolls the window band by the pixel distance or
 * invalidates it, hides and reshows the focus frame around the move, brings the scroll bars into
 * line and finally notifies the owner. In a virtual-memory grid, vertical moves go to the row
 * cache instead, and row numbers passed in are treated as keys. Notifications, sent messages and
 * cache fetches can destroy the window, so after each of these a step checks CurrentWindowAlive
 * before it touches state again.
 */
#include "engine/Scrolling.h"

#include "engine/ColumnModel.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Selection.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cstdlib>

namespace tabulon {

namespace {

// The largest first row a scroll-bar position can stand for.
constexpr std::int32_t kLargestScrollPos = 32767;
// Option bits: disable instead of hide a scroll bar with nothing to scroll; the drop button of List cells.
constexpr std::uint32_t kDisableHorzBar = 0x10000;
constexpr std::uint32_t kDisableVertBar = 0x20000;
constexpr std::uint32_t kListArrows = 0x80000;

GridInstance& G()
{
    return Inst();
}

std::int32_t RowCount()
{
    return G().rows.rowCount;
}

bool VirtualMemory()
{
    return (Ctx().style & TBS_VIRTUALMEM) != 0;
}

bool HeadingsShown()
{
    return (Ctx().style & TBS_HEADINGMASK) != 0;
}

// The mask keeps the index inside the two row panes; ColumnPane masks the same way to the four
// column panes.
RowPaneGeometry& RowPane(int rowPane)
{
    return G().layout.rowPanes[static_cast<std::size_t>(rowPane & 1)];
}

ColumnPaneGeometry& ColumnPane(int columnPane)
{
    return G().layout.columnPanes[static_cast<std::size_t>(columnPane & 3)];
}

bool Hidden(std::uint16_t column)
{
    return (G().cols.columns[column].flags & TBCS_HIDDEN) != 0;
}

bool Locked(std::uint16_t column)
{
    return (G().cols.columns[column].flags & TBCS_LOCKED) != 0;
}

HWND Window()
{
    return Ctx().window;
}

void MarkRepaintPending()
{
    G().frame.paintMissed = true;
}

// The summed width of the pane's non-hidden columns from first up to (not including) end.
std::int32_t ColumnDistance(int columnPane, std::uint16_t first, std::uint16_t end)
{
    std::int32_t sum = 0;
    // Stops at the column count even when end lies beyond it; a negative width counts as 0.
    for (std::uint16_t c = first; c < end && c < ColumnCount(); ++c) {
        if (IsColumnInPane(columnPane, c) && !Hidden(c)) {
            sum += std::max(G().cols.columns[c].width, 0);
        }
    }
    return sum;
}

// The number of non-hidden columns of the pane before the column.
int VisibleColumnsBefore(int columnPane, std::uint16_t column)
{
    int n = 0;
    for (std::uint16_t c = 0; c < column && c < ColumnCount(); ++c) {
        if (IsColumnInPane(columnPane, c) && !Hidden(c)) {
            ++n;
        }
    }
    return n;
}

// The largest useful first row of the row pane: the first row that still shows the last row at the bottom,
// or the present first row when that lies further down.
std::int32_t LargestFirstRow(int rowPane)
{
    // FirstRowToShow gives the first row that still has the last row fully in view; taking the
    // larger of the two keeps a pane already scrolled further than that from having its range cut
    // below its position.
    return std::max(RowPane(rowPane).firstRow, FirstRowToShow(rowPane, RowCount() - 1));
}

// The largest useful first column of the pane, found the same way.
std::uint16_t LargestFirstColumn(int columnPane)
{
    const std::uint16_t last = LastVisibleColumn(columnPane);
    // Without a visible column in the pane, the present first column is the only answer.
    if (last == kNoColumn) {
        return ColumnPane(columnPane).firstColumn;
    }
    return std::max(ColumnPane(columnPane).firstColumn, FirstColumnToShow(columnPane, last));
}

// The row pane and the column pane of a pane selector of the first-visible messages.
int RowPaneOfSelector(WPARAM selector)
{
    // Row pane 1 exists only with a horizontal split, and selectors 4 and up name it: selector 6
    // gives row pane 1, and ColumnPaneOfSelector gives column pane 2 for it (6 % 4).
    return HorizontalSplitOn() && selector != 0 && selector >= 4 ? 1 : 0;
}

int ColumnPaneOfSelector(LPARAM selector)
{
    // Without a vertical split, or for selector 0, the answer is the main scrolling pane 2;
    // otherwise, for example, 7 gives 3 and 5 gives 1.
    return VerticalSplitOn() && selector != 0 ? static_cast<int>(selector % 4) : 2;
}

// Shows or hides a pane's scroll bar after its range changed; the layout makes room for it.
void ShowScrollBar(bool& shownFlag, bool shown, HWND bar, const RECT& strip)
{
    // When the state is unchanged, the layout is not recomputed, so a range update that keeps the
    // bar as it was costs nothing here.
    if (shownFlag == shown) {
        return;
    }
    shownFlag = shown;
    // The layout is recomputed before the bar changes, so the cell area takes or gives up the
    // bar's strip.
    ComputeLayout();
    if (!CurrentWindowAlive()) {
        return;
    }
    if (bar != 0 && IsWindow(bar)) {
        Services(bar).ShowWindow(bar, shown);
    }
    const HWND hwnd = Window();
    // The bar's strip is invalidated and painted at once, so the area the bar leaves or covers is
    // redrawn without waiting.
    Services(hwnd).InvalidateRect(hwnd, &strip, true);
    Services(hwnd).UpdateWindow(hwnd);
}

// Sets a bar's range; with the disable option a bar with nothing to scroll stays shown but disabled (its
// maximum then counts as 1).
int ApplyScrollRange(HWND bar, int maximum, bool disableInsteadOfHide)
{
    ScrollBarHost& bars = *Platform().scrollBars;
    if (bar == 0) {
        return maximum;
    }
    if (!disableInsteadOfHide) {
        bars.SetRange(bar, 0, maximum);
        return maximum;
    }
    // With the disable option, a range of 0 leaves the range as it was and disables the bar;
    // answering 1 makes the caller keep the bar shown.
    if (maximum != 0) {
        bars.Enable(bar, true);
        bars.SetRange(bar, 0, maximum);
        return maximum;
    }
    bars.Enable(bar, false);
    return 1;
}

// The vertical bar of a virtual-memory grid stands for the owner's data: the thumb goes to its place there,
// the arrows and the page areas scroll the cache.
void VirtualScrollBarMessage(std::uint16_t request, int thumb)
{
    // A page is one row less than the whole rows in view, so one row stays on screen; it is never
    // less than 1.
    const std::int32_t page = std::max(1, RowPane(0).wholeRows - 1);
    switch (request) {
    case SB_LINEUP:
        ScrollRowsUp(1);
        break;
    case SB_LINEDOWN:
        ScrollRowsDown(1);
        break;
    case SB_PAGEUP:
        ScrollRowsUp(page);
        break;
    case SB_PAGEDOWN:
        ScrollRowsDown(page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        GoToScrollPos(thumb);
        break;
    case SB_TOP:
        LoadFirstRows();
        break;
    case SB_BOTTOM:
        LoadLastRows();
        break;
    default:
        break;
    }
}

} // namespace

// Scroll-bar positions go up to 32767, so a larger range is divided down: a largest first row of
// 100000 gives 100000 / 32767 + 1 = 4, and a range of 25000. Empty and virtual-memory grids always
// use 1.
std::int32_t VertScrollScale(int rowPane)
{
    if (RowCount() == 0 || VirtualMemory()) {
        return 1;
    }
    const std::int32_t largest = LargestFirstRow(rowPane);
    return largest > kLargestScrollPos - 1 ? largest / kLargestScrollPos + 1 : 1;
}

void ScrollRowsBand(int rowPane, std::int32_t dy)
{
    GridInstance& g = G();
    if (dy == 0) {
        return;
    }
    // With redraw off, nothing is drawn: the grid only notes that a full repaint is owed.
    if (!g.frame.redraw) {
        MarkRepaintPending();
        return;
    }
    // A shift larger than the client height keeps no pixels on screen, so the whole grid is
    // repainted instead.
    if (std::abs(dy) > g.frame.clientHeight) {
        InvalidateGridArea();
        return;
    }
    const RowPaneGeometry& p = RowPane(rowPane);
    // Row pane 0's band starts under the headings so they stay in place; pane 1's band starts at
    // its own top. The +1 includes the last pixel column and row.
    const RECT band{0, rowPane == 0 ? g.view.headingHeight : p.top, g.layout.gridRect.right + 1,
                    p.bottom + 1};
    const HWND hwnd = Window();
    WindowServices& w = Services(hwnd);
    w.ScrollWindow(hwnd, 0, dy, &band);
    // When the band is shorter than the shift, none of its pixels survive the scroll, so the whole
    // band is repainted.
    if (band.bottom - band.top < std::abs(dy)) {
        w.InvalidateRect(hwnd, &band, true);
    }
    // The row-label strip at the band's last pixel row is repainted after the scroll.
    if (g.cols.rowLabelWidth > 0) {
        const RECT corner{0, band.bottom - 1, g.cols.rowLabelWidth, band.bottom};
        w.InvalidateRect(hwnd, &corner, true);
    }
}

void ScrollColumnsBand(int columnPane, std::int32_t dx)
{
    GridInstance& g = G();
    if (dx == 0) {
        return;
    }
    if (!g.frame.redraw) {
        MarkRepaintPending();
        return;
    }
    if (std::abs(dx) > g.frame.clientWidth) {
        InvalidateGridArea();
        return;
    }
    const ColumnPaneGeometry& p = ColumnPane(columnPane);
    // The column band spans the full grid height, headings included, so headings move with their
    // columns.
    const RECT band{p.left, 0, p.right + 1, g.layout.gridRect.bottom + 1};
    const HWND hwnd = Window();
    WindowServices& w = Services(hwnd);
    w.ScrollWindow(hwnd, dx, 0, &band);
    if (band.right - band.left < std::abs(dx)) {
        w.InvalidateRect(hwnd, &band, true);
    }
}

void UpdateVertScrollBar(int rowPane)
{
    GridInstance& g = G();
    if (!g.frame.redraw) {
        MarkRepaintPending();
        return;
    }
    // Nothing happens when vertical bars are switched off, or for row pane 1 while there is no
    // horizontal split.
    if (!g.window.vScrollSwitch || (rowPane == 1 && !HorizontalSplitOn())) {
        return;
    }
    RowPaneGeometry& p = RowPane(rowPane);
    int maximum = 0;
    if (RowCount() > 0) {
        if (VirtualMemory()) {
            // The virtual range comes from the cache, which can call out to the owner, so the
            // window's survival is checked before going on.
            maximum = VirtualScrollRange();
            if (!CurrentWindowAlive()) {
                return;
            }
        } else {
            const std::int32_t largest = LargestFirstRow(rowPane);
            // Example: a largest first row of 100000 with scale 4 gives a maximum of 25000 and
            // p.scale 4.0, which SetVertScrollPos and thumb tracking use to turn rows into
            // positions and back. A maximum of 0 leaves the old scale.
            maximum = largest / VertScrollScale(rowPane);
            if (maximum != 0) {
                p.scale = static_cast<float>(largest) / static_cast<float>(maximum);
            }
        }
    }
    const HWND bar = g.window.scrollBars[static_cast<std::size_t>(rowPane)];
    // The maximum the bar answers may be 1 for a disabled bar, which keeps that bar shown.
    maximum = ApplyScrollRange(bar, maximum, (g.frame.options & kDisableVertBar) != 0);
    const int width = Platform().system->GetSystemMetrics(SM_CXVSCROLL);
    ShowScrollBar(p.barShown, maximum != 0, bar,
                  RECT{g.frame.clientWidth - width, 0, g.frame.clientWidth, g.frame.clientHeight});
}

void UpdateHorzScrollBar(int columnPane)
{
    GridInstance& g = G();
    if (!g.frame.redraw) {
        MarkRepaintPending();
        return;
    }
    if (!g.window.hScrollSwitch || (columnPane == 3 && !VerticalSplitOn())) {
        return;
    }
    ColumnPaneGeometry& p = ColumnPane(columnPane);
    int maximum = 0;
    if (p.width > 0) {
        // The range counts visible columns between the pane's first column and its largest useful
        // first column: from column 3 to column 8, with column 5 hidden, it is 4 (columns 3, 4, 6
        // and 7).
        maximum = VisibleColumnsBefore(columnPane, LargestFirstColumn(columnPane)) -
                  VisibleColumnsBefore(columnPane, FirstPaneColumn(columnPane));
    }
    const HWND bar = g.window.scrollBars[static_cast<std::size_t>(columnPane)];
    maximum = ApplyScrollRange(bar, maximum, (g.frame.options & kDisableHorzBar) != 0);
    const int height = Platform().system->GetSystemMetrics(SM_CYHSCROLL);
    ShowScrollBar(p.barShown, maximum != 0, bar,
                  RECT{0, g.frame.clientHeight - height, g.frame.clientWidth, g.frame.clientHeight});
}

void UpdateAllScrollBars()
{
    UpdateVertScrollBar(0);
    UpdateVertScrollBar(1);
    UpdateHorzScrollBar(2);
    UpdateHorzScrollBar(3);
}

void SetVertScrollPos(int rowPane, std::int32_t row)
{
    GridInstance& g = G();
    const HWND bar = g.window.scrollBars[static_cast<std::size_t>(rowPane & 1)];
    if (bar == 0) {
        return;
    }
    const bool vm = VirtualMemory();
    // Outside virtual memory, the position is the row divided by the pane's scale: row 1000 with
    // scale 4 gives 250.
    int pos = vm ? VirtualScrollPos() : static_cast<int>(static_cast<float>(row) / RowPane(rowPane).scale);
    ScrollBarHost& bars = *Platform().scrollBars;
    if (bars.GetPos(bar) != pos) {
        // A nonzero position first refreshes the range so that the position lies inside it;
        // position 0 always does.
        if (pos != 0) {
            UpdateVertScrollBar(rowPane);
            if (!CurrentWindowAlive()) {
                return;
            }
            // A virtual-memory grid's range may have changed its scale.
            pos = vm ? VirtualScrollPos() : pos;
        }
        bars.SetPos(bar, pos);
    }
}

void SetHorzScrollPos(int columnPane, std::uint16_t column)
{
    GridInstance& g = G();
    const HWND bar = g.window.scrollBars[static_cast<std::size_t>(columnPane & 3)];
    // Only the scrolling column panes 2 and 3 have a horizontal position to set.
    if (bar == 0 || columnPane < 2) {
        return;
    }
    const int pos = VisibleColumnsBefore(columnPane, column) -
                    VisibleColumnsBefore(columnPane, FirstPaneColumn(columnPane));
    ScrollBarHost& bars = *Platform().scrollBars;
    if (bars.GetPos(bar) != pos) {
        if (pos != 0) {
            UpdateHorzScrollBar(columnPane);
        }
        bars.SetPos(bar, pos);
    }
}

LRESULT SetFirstVisibleRow(int rowPane, std::int32_t row)
{
    GridInstance& g = G();
    // -1 stands for the last row.
    if (row == -1) {
        row = RowCount() - 1;
    }
    // With noUpdate set, the row is taken as a cache slot and handled like a plain row below;
    // otherwise, any negative answer from the fetch becomes TBERR_VMFETCH.
    if (VirtualMemory() && !g.frame.noUpdate) {
        // The row is the key of the row to show first.
        if (RowCount() == 0) {
            return TBERR_BADROW;
        }
        const LRESULT r = GoToKey(row);
        return r < 0 ? TBERR_VMFETCH : TBERR_OK;
    }
    if (RowCount() == 0 || row < 0 || row >= RowCount()) {
        return TBERR_BADROW;
    }
    RowPaneGeometry& p = RowPane(rowPane);
    if (g.frame.redraw) {
        // Asking for the row already first only refreshes the bars and sends no notification.
        if (row == p.firstRow) {
            UpdateVertScrollBar(rowPane);
            UpdateHorzScrollBar(2);
            UpdateHorzScrollBar(3);
            return TBERR_OK;
        }
        const HWND hwnd = Window();
        // What is already invalid is painted before the window's pixels are moved, so stale areas
        // are not shifted along with them.
        Services(hwnd).UpdateWindow(hwnd);
        const bool focusShown = g.frame.focusShown;
        // The focus frame is taken off before the pixels move, so it is not scrolled along with
        // them, and it is drawn again afterwards.
        if (focusShown) {
            HideFocusFrame();
        }
        const std::int32_t old = p.firstRow;
        // The pixel distance between the old and new first row: going from row 10 to row 13 with
        // rows 20 pixels high gives 60, and the band scrolls by -60 so the content moves up.
        const std::int32_t distance = SumRowHeights(std::min(old, row), std::max(old, row));
        p.firstRow = row;
        p.lastRow = ComputeLastVisibleRow(rowPane, row);
        // A distance taller than the cell area below the headings keeps nothing on screen, so the
        // whole grid is repainted.
        if (g.frame.clientHeight - g.view.headingHeight < distance) {
            InvalidateGridArea();
        } else {
            ScrollRowsBand(rowPane, row > old ? -distance : distance);
        }
        SetCellAreaRect(true);
        if (focusShown) {
            ShowFocusFrame();
        }
        SetVertScrollPos(rowPane, row);
        UpdateVertScrollBar(rowPane);
        // A collapsed drop-down grid shows one row, so the current cell follows the new first row.
        if (g.layout.collapsed) {
            const LRESULT r = SetCurrentCell(row, g.view.currentColumn, g.view.currentPane);
            if (r < 0 || !CurrentWindowAlive()) {
                return r < 0 ? r : TBERR_OK;
            }
        }
    } else {
        p.firstRow = row;
        p.lastRow = ComputeLastVisibleRow(rowPane, row);
        MarkRepaintPending();
    }
    // The notification names the pane by the same selector numbers the first-visible messages
    // take: 2 for row pane 0 and 6 for row pane 1.
    g.frame.notify.area = static_cast<std::uint16_t>(rowPane * 4 + 2);
    NotifyOwner(TBN_VSCROLL);
    return TBERR_OK;
}

LRESULT SetFirstVisibleColumn(int columnPane, std::uint16_t column)
{
    GridInstance& g = G();
    if (column == kLastColumn) {
        column = static_cast<std::uint16_t>(ColumnCount() - 1);
    }
    if (ColumnCount() == 0 || column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    ColumnPaneGeometry& p = ColumnPane(columnPane);
    // A hidden column moves on to the pane's next visible column, or to its last visible one when
    // none follows.
    if (Hidden(column)) {
        std::uint16_t next = NextPaneColumn(columnPane, column);
        if (next == kNoColumn) {
            next = LastVisibleColumn(columnPane);
        }
        if (next == kNoColumn) {
            return TBERR_BADCOL;
        }
        column = next;
    }
    // A locked column does not scroll, so the pane keeps its present first column and only the
    // bars are refreshed.
    if (Locked(column)) {
        column = p.firstColumn;
    }
    if (g.frame.redraw) {
        if (column == p.firstColumn) {
            SetHorzScrollPos(columnPane, column);
            UpdateHorzScrollBar(columnPane);
            return TBERR_OK;
        }
        const HWND hwnd = Window();
        Services(hwnd).UpdateWindow(hwnd);
        const bool focusShown = g.frame.focusShown;
        if (focusShown) {
            HideFocusFrame();
        }
        const std::uint16_t old = p.firstColumn;
        const std::int32_t distance =
            ColumnDistance(columnPane, std::min(old, column), std::max(old, column));
        p.firstColumn = column;
        p.lastColumn = ComputeLastVisibleColumn(columnPane, column);
        ScrollColumnsBand(columnPane, column > old ? -distance : distance);
        if (HeadingsShown()) {
            // The heading's last pixel column at the grid's right edge shows the end of the headings.
            const RECT edge{g.layout.gridRect.right, 0, g.layout.gridRect.right + 1, g.view.headingHeight};
            Services(hwnd).InvalidateRect(hwnd, &edge, true);
        }
        SetCellAreaRect(true);
        if (focusShown) {
            ShowFocusFrame();
        }
        SetHorzScrollPos(columnPane, column);
        UpdateHorzScrollBar(columnPane);
    } else {
        p.firstColumn = column;
        p.lastColumn = ComputeLastVisibleColumn(columnPane, column);
        MarkRepaintPending();
    }
    // TBN_HSCROLL is sent whether or not redraw was on.
    NotifyOwner(TBN_HSCROLL);
    return TBERR_OK;
}

LRESULT SetCurrentCell(std::int32_t row, std::uint16_t column, std::uint16_t pane)
{
    GridInstance& g = G();
    if (row == -1) {
        row = RowCount() - 1;
    }
    if (column == kLastColumn) {
        column = static_cast<std::uint16_t>(ColumnCount() - 1);
    }
    // Row 0 is accepted in an empty table: it is where the current cell rests without rows.
    const auto outside = [&]() -> LRESULT {
        if (ColumnCount() == 0 || column >= ColumnCount()) {
            return TBERR_BADCOL;
        }
        return row < 0 || (row >= RowCount() && row != 0) ? TBERR_BADROW : TBERR_OK;
    };
    if (const LRESULT r = outside(); r < 0) {
        return r;
    }
    if ((g.frame.options & TBO_ENDEDITCLICK) && IsEditing()) {
        const LRESULT r = SendMessage(Window(), TBM_EDITCOMMAND, 2, 0);
        if (r < 0 || !CurrentWindowAlive()) {
            return r < 0 ? r : TBERR_OK;
        }
        // Ending the edit tells the owner and may write to a data source: the table may have changed.
        if (const LRESULT changed = outside(); changed < 0) {
            return changed;
        }
    }
    const std::int32_t oldRow = g.view.currentRow;
    const std::uint16_t oldColumn = g.view.currentColumn;
    // Moving to the cell already current still lets the selection follow it, but sends no
    // notification.
    if (row == oldRow && column == oldColumn && pane == g.view.currentPane) {
        SelectionFollowsCurrentCell(oldRow, oldColumn);
        return TBERR_OK;
    }
    const int columnPart = ColumnPaneOf(pane);
    // The pane that holds the column: 1 for a locked column, 3 when the requested pane's column
    // part is 3, otherwise 2.
    const int holdingPane = Locked(column) ? 1 : (columnPart == 3 ? 3 : 2);
    if (Hidden(column)) {
        std::uint16_t next = NextPaneColumn(holdingPane, column);
        if (next == kNoColumn) {
            next = LastVisibleColumn(holdingPane);
        }
        if (next == kNoColumn || next >= ColumnCount() || Hidden(next)) {
            return TBERR_BADCOL;
        }
        column = next;
    }
    const bool focusShown = g.frame.redraw && g.frame.focusShown;
    if (focusShown) {
        HideFocusFrame();
    }
    // Current-cell colours and fonts, and the drop button of a List cell, belong to the cell that is current.
    const bool ownLook = g.attrs.currentCellColours != 0 || g.attrs.currentCellFont != 0 ||
                         (!g.cols.columns[oldColumn < ColumnCount() ? oldColumn : column].list.empty() &&
                          (g.frame.options & kListArrows));
    if (ownLook) {
        // The old cell is repainted so it loses the current-cell look.
        InvalidateCell(oldRow, oldColumn);
    }
    g.view.currentRow = row;
    g.view.currentColumn = column;
    // A locked column always gets column part 1, and an unlocked column reached from part 1 gets
    // part 2. Bit 4, the row pane, is kept: pane 5 moved to an unlocked column becomes 6.
    const int newColumnPart = Locked(column) ? 1 : (columnPart == 1 ? 2 : columnPart);
    g.view.currentPane = static_cast<std::uint16_t>((pane & 4) | newColumnPart);
    // The focus rectangle is cleared so that SetCellAreaRect works out the new cell's rectangle
    // again.
    g.layout.focusRect = RECT{};
    SetCellAreaRect(true);
    if (focusShown) {
        ShowFocusFrame();
    }
    SelectionFollowsCurrentCell(oldRow, oldColumn);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    // The owner learns the old cell from the arguments and asks for the new one.
    auto tell = [&](std::uint16_t code) {
        g.frame.notify.row = oldRow;
        g.frame.notify.column = oldColumn;
        NotifyOwner(code);
        return CurrentWindowAlive();
    };
    // The row change is told only when the row changed, and the column change only when the column
    // changed, but the position change is always told. Each stops the method once the window is
    // gone.
    if (row != oldRow && !tell(TBN_ROWCHANGE)) {
        return TBERR_OK;
    }
    if (column != oldColumn && !tell(TBN_COLCHANGE)) {
        return TBERR_OK;
    }
    if (!tell(TBN_POSCHANGE)) {
        return TBERR_OK;
    }
    if (ownLook) {
        // The current cell is read again because the owner may have moved it while it was
        // notified.
        InvalidateCell(g.view.currentRow, g.view.currentColumn);
    }
    return TBERR_OK;
}

void MoveCurrentCellToVisibleColumn()
{
    GridInstance& g = G();
    const std::uint16_t column = g.view.currentColumn;
    // Nothing to do for a visible current column or one past the column count.
    if (column >= ColumnCount() || !Hidden(column)) {
        return;
    }
    const int pane = Locked(column) ? 1 : (ColumnPaneOf(g.view.currentPane) == 3 ? 3 : 2);
    std::uint16_t next = NextPaneColumn(pane, column);
    if (next == kNoColumn) {
        next = LastVisibleColumn(pane);
    }
    if (next != kNoColumn && next < ColumnCount()) {
        SetCurrentCell(g.view.currentRow, next, g.view.currentPane);
    }
}

LRESULT MakeCellVisible(int pane, std::int32_t row, std::uint16_t column)
{
    if (row == -1) {
        row = RowCount() - 1;
    }
    if (column == kLastColumn) {
        column = static_cast<std::uint16_t>(ColumnCount() - 1);
    }
    if (ColumnCount() == 0 || column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    const bool vm = VirtualMemory();
    // Virtual-memory rows are keys, so they are not checked against the cached row count here.
    if (!vm && (RowCount() == 0 || row < 0 || row >= RowCount())) {
        return TBERR_BADROW;
    }
    // A hidden column cannot be brought into view.
    if (Hidden(column)) {
        return TBERR_FAIL;
    }
    const int rowPane = RowPaneOf(pane);
    if (vm) {
        if (!G().frame.noUpdate) {
            const LRESULT r = MakeCachedRowShown(row);
            if (r < 0 || !CurrentWindowAlive()) {
                return r < 0 ? r : TBERR_OK;
            }
        }
    } else {
        const RowPaneGeometry& p = RowPane(rowPane);
        std::int32_t first = p.firstRow;
        // A row above the view becomes the first row, though no further down than the first row of
        // the last page; a row below the last full row becomes the last full row.
        if (row < p.firstRow) {
            first = std::min(row, FirstRowToShow(rowPane, RowCount() - 1));
        } else if (row > LastFullRow(rowPane)) {
            first = FirstRowToShow(rowPane, row);
        }
        if (first != p.firstRow) {
            const LRESULT r = SetFirstVisibleRow(rowPane, first);
            if (r < 0 || !CurrentWindowAlive()) {
                return r < 0 ? r : TBERR_OK;
            }
        }
    }
    // The owner may have changed the columns while rows were fetched or a pending change written.
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    // A locked column is always in view, so no horizontal scrolling is needed.
    if (Locked(column)) {
        return TBERR_OK;
    }
    const int columnPane = ColumnPaneOf(pane) == 3 ? 3 : 2;
    const ColumnPaneGeometry& q = ColumnPane(columnPane);
    std::uint16_t first = q.firstColumn;
    if (column < q.firstColumn) {
        // A column left of the view becomes the first column, though no further right than the
        // largest useful first column; one right of the last full column becomes the last full
        // column.
        first = std::min(column, LargestFirstColumn(columnPane));
    } else if (column > LastFullColumn(columnPane)) {
        first = FirstColumnToShow(columnPane, column);
    }
    if (first != q.firstColumn) {
        return SetFirstVisibleColumn(columnPane, first);
    }
    return TBERR_OK;
}

void ScrollBarMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = G();
    const bool vertical = message == WM_VSCROLL;
    // Scroll-bar requests are ignored without rows (vertical) or columns (horizontal), or while a
    // cell is being edited.
    if ((vertical ? RowCount() == 0 : ColumnCount() == 0) || IsEditing()) {
        return;
    }
    const HWND hwnd = Window();
    // Clicking a bar takes the keyboard focus for the grid, except while the grid is collapsed.
    if (!g.layout.collapsed) {
        Services(hwnd).SetFocus(hwnd);
    }
    const auto bar = static_cast<HWND>(lParam);
    // The bar's control ID picks the pane; a request without a bar handle, which gives -1, falls
    // back to the current cell's pane.
    const int barId = bar != 0 ? GetDlgCtrlID(bar) : -1;
    const std::uint16_t request = LOWORD(wParam);
    const int thumb = HIWORD(wParam);
    if (vertical && VirtualMemory()) {
        VirtualScrollBarMessage(request, thumb);
        return;
    }
    if (vertical) {
        const int rowPane = barId == 0 || barId == 1 ? barId : RowPaneOf(g.view.currentPane);
        const std::int32_t first = RowPane(rowPane).firstRow;
        const std::int32_t lastPage = FirstRowToShow(rowPane, RowCount() - 1);
        std::int32_t row = first;
        switch (request) {
        case SB_LINEUP:
            // At row 0, line-up gives -1, which the row >= 0 test below drops.
            row = first - 1;
            break;
        case SB_LINEDOWN:
            // Line-down never goes past the first row of the last page; when the pane is already
            // further down, max(first, lastPage) keeps it where it is.
            row = std::min(first + 1, std::max(first, lastPage));
            break;
        case SB_PAGEUP:
            // Page-up goes to the first row that still shows the present first row at the bottom,
            // and always at least one row up.
            row = std::min(FirstRowToShow(rowPane, first), first - 1);
            break;
        case SB_PAGEDOWN:
            // The last row of a page becomes the first of the next; the last full page ends it.
            row = std::min(std::max(LastFullRow(rowPane), first + 1), std::max(first, lastPage));
            break;
        case SB_THUMBTRACK:
            // The thumb position is turned back into a row through the pane's scale: position 250
            // with scale 4 gives row 1000, held at the last page.
            row = std::min(static_cast<std::int32_t>(static_cast<float>(thumb) * RowPane(rowPane).scale),
                           std::max(first, lastPage));
            break;
        case SB_TOP:
            row = 0;
            break;
        case SB_BOTTOM:
            row = lastPage;
            break;
        default:
            return;
        }
        if (row >= 0 && row != first) {
            SetFirstVisibleRow(rowPane, row);
        }
        return;
    }
    const int columnPane = barId == 2 || barId == 3 ? barId : (ColumnPaneOf(g.view.currentPane) == 3 ? 3 : 2);
    const std::uint16_t first = ColumnPane(columnPane).firstColumn;
    const std::uint16_t largest = LargestFirstColumn(columnPane);
    std::uint16_t column = kNoColumn;
    switch (request) {
    case SB_LINEUP:
        column = PrevPaneColumn(columnPane, first);
        break;
    case SB_LINEDOWN:
        // Line-down stops once the largest useful first column is reached.
        column = first < largest ? NextPaneColumn(columnPane, first) : kNoColumn;
        break;
    case SB_PAGEUP:
        column = FirstColumnToShow(columnPane, first);
        break;
    case SB_PAGEDOWN:
        column = std::min(LastFullColumn(columnPane), largest);
        break;
    case SB_THUMBTRACK: {
        // The n-th visible column from the pane's first one.
        column = FirstPaneColumn(columnPane);
        if (column != kNoColumn && (G().cols.columns[column].flags & TBCS_HIDDEN)) {
            column = NextPaneColumn(columnPane, column);
        }
        // Thumb 2 steps twice on from the pane's first visible column, and never past the largest
        // useful first column.
        for (int n = 0; n < thumb && column != kNoColumn && column < largest; ++n) {
            column = NextPaneColumn(columnPane, column);
        }
        break;
    }
    case SB_TOP:
        column = FirstPaneColumn(columnPane);
        break;
    case SB_BOTTOM:
        column = largest;
        break;
    default:
        return;
    }
    // kNoColumn means there is nothing to scroll to.
    if (column != kNoColumn && column != first) {
        SetFirstVisibleColumn(columnPane, column);
    }
}

void ClampViewToTable()
{
    GridInstance& g = G();
    const std::int32_t rows = RowCount();
    const std::uint16_t columns = ColumnCount();
    const auto lastColumn = static_cast<std::uint16_t>(columns > 0 ? columns - 1 : 0);
    // An empty table clamps the current row and first rows to 0, where they rest without rows.
    g.view.currentRow = std::clamp(g.view.currentRow, 0, std::max(0, rows - 1));
    g.view.currentColumn = std::min(g.view.currentColumn, lastColumn);
    for (int columnPane = 2; columnPane <= 3; ++columnPane) {
        ColumnPane(columnPane).firstColumn = std::min(ColumnPane(columnPane).firstColumn, lastColumn);
    }
    for (int rowPane = 0; rowPane <= 1; ++rowPane) {
        // A virtual-memory grid shows its cache from slot 0.
        RowPane(rowPane).firstRow =
            VirtualMemory() ? 0 : std::clamp(RowPane(rowPane).firstRow, 0, std::max(0, rows - 1));
    }
}

LRESULT SetDroppedState(bool dropped)
{
    GridInstance& g = G();
    if (!(Ctx().style & TBS_DROPDOWN)) {
        return TBERR_FAIL;
    }
    // Dropped, the grid takes its creation height; collapsed, it takes one row plus the headings,
    // plus the horizontal bar when that bar is shown.
    std::int32_t height = g.window.creationHeight;
    if (!dropped) {
        height = g.view.defaultRowHeight + g.view.headingHeight;
        if (ColumnPane(2).barShown) {
            height += Platform().system->GetSystemMetrics(SM_CYHSCROLL);
        }
    }
    // A creation height of 0 gives no height to drop to.
    if (height == 0) {
        return TBERR_NOWINDOW;
    }
    const HWND hwnd = Window();
    WindowServices& w = Services(hwnd);
    // When the state and the client height are already right, nothing is done.
    if (g.layout.collapsed == !dropped && w.GetClientRect(hwnd).bottom == height) {
        return TBERR_OK;
    }
    const bool redrawWas = g.frame.redraw;
    // Drawing stays off while the window is resized and laid out, and is set back to its earlier
    // state at the end.
    SendMessage(hwnd, WM_SETREDRAW, 0, 0);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    g.layout.collapsed = !dropped;
    g.window.droppedState = dropped ? 1 : 0;
    w.SetWindowHeight(hwnd, height);
    ComputeLayout();
    if (VirtualMemory() && !g.frame.noUpdate) {
        FitCacheToWindow();
        if (!CurrentWindowAlive()) {
            return TBERR_OK;
        }
    }
    RowPaneGeometry& top = RowPane(0);
    if (!dropped) {
        // Collapsing keeps the first row, to be restored on dropping, and puts the current row
        // first; a scrolling column pane is also scrolled so that the current column comes first,
        // unless that column is locked.
        g.layout.savedFirstRow = top.firstRow;
        if (RowCount() > 0) {
            top.firstRow = g.view.currentRow;
        }
        const int columnPane = ColumnPaneOf(g.view.currentPane);
        if (columnPane >= 2 && g.view.currentColumn < ColumnCount() && !Locked(g.view.currentColumn)) {
            ColumnPane(columnPane).firstColumn = g.view.currentColumn;
        }
    } else if (g.layout.savedFirstRow < RowCount()) {
        top.firstRow = g.layout.savedFirstRow;
    }
    top.lastRow = ComputeLastVisibleRow(0, top.firstRow);
    for (int columnPane = 2; columnPane <= 3; ++columnPane) {
        ColumnPane(columnPane).lastColumn =
            ComputeLastVisibleColumn(columnPane, ColumnPane(columnPane).firstColumn);
    }
    // The first row that shows the current row, and one row more below it when the grid drops down.
    std::int32_t first = top.firstRow;
    if (RowCount() > 0) {
        const std::int32_t row = g.view.currentRow;
        if (row < first) {
            first = std::min(row, FirstRowToShow(0, RowCount() - 1));
        } else if (row > LastFullRow(0)) {
            first = FirstRowToShow(0, row);
        }
        // When the grid drops down, the row below the current one is brought into view as well.
        if (dropped && row + 1 < RowCount() && row + 1 > LastFullRow(0)) {
            first = FirstRowToShow(0, row + 1);
        }
    }
    NotifyOwner(TBN_DROPDOWN);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    // A virtual-memory grid's cache was already fitted to the window, so its first row is not set
    // here.
    if (first != top.firstRow && RowCount() > 0 && !VirtualMemory()) {
        SetFirstVisibleRow(0, first);
        if (!CurrentWindowAlive()) {
            return TBERR_OK;
        }
    }
    g.layout.focusRect = RECT{};
    SetCellAreaRect(true);
    // The editor follows its cell: under the heading while collapsed, back over the cell when dropped.
    if (IsEditing()) {
        MoveEditorToCell();
    }
    // Drawing goes back to its state before the call; any cached-row or notification step that
    // closed the window returned earlier without this.
    SendMessage(hwnd, WM_SETREDRAW, redrawWas ? 1 : 0, 0);
    return TBERR_OK;
}

namespace msg {

LRESULT GetFirstVisRow(WPARAM wParam, LPARAM)
{
    if (VirtualMemory() && RowCount() > 0) {
        // A virtual-memory grid reports the key of cache slot 0 rather than a row number.
        return CachedRowKey(0);
    }
    return RowPane(RowPaneOfSelector(wParam)).firstRow;
}

LRESULT SetFirstVisRow(WPARAM wParam, LPARAM lParam)
{
    return SetFirstVisibleRow(RowPaneOfSelector(wParam), static_cast<std::int32_t>(lParam));
}

LRESULT GetFirstVisCol(WPARAM, LPARAM lParam)
{
    return ColumnPane(ColumnPaneOfSelector(lParam)).firstColumn;
}

LRESULT SetFirstVisCol(WPARAM wParam, LPARAM lParam)
{
    const int columnPane = ColumnPaneOfSelector(lParam);
    if (columnPane < 2) {
        return TBERR_BADCOL;
    }
    return SetFirstVisibleColumn(columnPane, LOWORD(wParam));
}

LRESULT GetCurRow(WPARAM, LPARAM)
{
    // An empty table answers kNoneLeft rather than the row where the current cell rests; GetCurCol
    // does the same without columns.
    return RowCount() == 0 ? kNoneLeft : G().view.currentRow;
}

LRESULT GetCurCol(WPARAM, LPARAM)
{
    return ColumnCount() == 0 ? kNoneLeft : G().view.currentColumn;
}

LRESULT SetCurCell(WPARAM wParam, LPARAM lParam)
{
    return SetCurrentCell(static_cast<std::int32_t>(lParam), LOWORD(wParam), G().view.currentPane);
}

LRESULT MakeVisible(WPARAM wParam, LPARAM lParam)
{
    // With a split, the pane comes from the rectangle kind last set; otherwise, the main pane 2 is
    // used.
    const int pane = VerticalSplitOn() || HorizontalSplitOn() ? G().rows.rectKind : 2;
    return MakeCellVisible(pane, static_cast<std::int32_t>(lParam), LOWORD(wParam));
}

LRESULT SetDroppedState(WPARAM, LPARAM lParam)
{
    return tabulon::SetDroppedState(lParam != 0);
}

LRESULT GetDroppedState(WPARAM, LPARAM)
{
    // Only a drop-down grid that is collapsed answers 0; every other grid counts as dropped.
    return (Ctx().style & TBS_DROPDOWN) && G().layout.collapsed ? 0 : 1;
}

LRESULT InsertAtCurRow(WPARAM, LPARAM)
{
    return InsertRow(1, 0);
}

LRESULT RemoveCurRow(WPARAM, LPARAM)
{
    return RemoveRow(1, 0);
}

} // namespace msg

} // namespace tabulon
