/*
 * Turns the grid window's mouse messages into selection drags, column and row resizes, split-bar
 * drags, current-cell moves, check-box toggles and click notifications to the owner. A left-button
 * press decides the mode from a hit test and records it in the instance's MouseState, with the
 * anchor cell, the drag pane and the tracking line positions. Moves then extend the drag or shift
 * the tracking line, and the button release commits the new width, height or pane size. While a
 * selection drag is outside its pane, a timer keeps MouseAutoScroll scrolling and extending the
 * selection. DrawMouseTracking inverts the tracking lines during painting, and CancelMouseModes
 * clears every mode at once. Any call that can reach the owner is followed by a CurrentWindowAlive
 * check, and the work stops if that check fails.
 */
#include "engine/Mouse.h"

#include "engine/ColumnModel.h"
#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/VirtualRows.h"
#include "engine/WindowLife.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

namespace {

// Id of the only timer this file starts. StopTimer and SetTimerInterval both use it, so a new
// interval replaces the running timer instead of adding a second one.
constexpr UINT kAutoScrollTimer = 1;
// Set by MouseMove when a drag first leaves its pane. MouseAutoScroll then switches to the slow or
// fast interval.
constexpr std::uint32_t kStartInterval = 100;
// Used while the pointer stays close to the pane (see kNearPane).
constexpr std::uint32_t kSlowInterval = 1000;
// Used once the pointer is farther away, so that scrolling speeds up.
constexpr std::uint32_t kFastInterval = 10;
// The pointer counts as near the pane within this many pixels above or below it.
constexpr std::int32_t kNearPane = 10;
// A split bar stops this far before the far side of the cell area.
constexpr std::int32_t kSplitMargin = 4;
// The combo editor's private message that shows or hides its list.
constexpr UINT kToggleList = WM_USER + 100;

GridInstance& G()
{
    return Inst();
}

MouseState& M()
{
    return Inst().mouse;
}

HWND Window()
{
    return Ctx().window;
}

std::int32_t RowCount()
{
    return G().rows.rowCount;
}

// Each coordinate is cast to a signed 16-bit value, so a captured pointer to the left of or above
// the client area gives a negative value; for example, a low word of 0xFFFF becomes -1 and not
// 65535.
POINT PointOf(LPARAM lParam)
{
    const auto v = static_cast<std::uintptr_t>(lParam);
    return POINT{static_cast<std::int16_t>(LOWORD(v)), static_cast<std::int16_t>(HIWORD(v))};
}

// Either the single-row or the multi-row style turns on row selection; ExtendDrag then picks
// between one row and a range.
bool RowSelection()
{
    return (Ctx().style & (TBS_ROWSELECT | TBS_MULTIROW)) != 0;
}

bool ColumnSelection()
{
    return (Ctx().style & (TBS_COLSELECT | TBS_MULTICOL)) != 0;
}

bool BlockSelection()
{
    return (G().frame.options & TBO_BLOCKSELECT) != 0;
}

// Only selection drags count here. Resizes and split drags are not included, so they never start
// the auto-scroll timer.
bool Dragging()
{
    const MouseState& m = M();
    return m.rowDrag || m.columnDrag || m.blockDrag;
}

// Sends a click notification with the hit: row and column, the hit region as the data argument and the
// pane as the area.
LRESULT TellClick(std::uint16_t code, const HitResult& hit)
{
    NotifyArgs& n = G().frame.notify;
    n.row = hit.row;
    n.column = hit.column;
    n.data = hit.region;
    n.area = hit.pane;
    // The owner's answer is returned. For TBN_LCLICK, a nonzero answer cancels all default
    // handling of the press.
    return NotifyOwner(code);
}

// The x range of a column group and the y range of a pane's rows (bottom and right the last pixels).
RECT PaneArea(int pane)
{
    const GridInstance& g = G();
    const ColumnPaneGeometry& c = g.layout.columnPanes[static_cast<std::size_t>(ColumnPaneOf(pane))];
    const RowPaneGeometry& r = g.layout.rowPanes[static_cast<std::size_t>(RowPaneOf(pane))];
    // The top row pane starts below the column headings, so the heading band is not part of its
    // row area.
    const std::int32_t top = RowPaneOf(pane) == 0 ? r.top + g.view.headingHeight : r.top;
    return RECT{c.left, top, c.right, r.bottom};
}

// Inside the drag's pane: its rows and its column group; a row drag may stand on the labels, a column
// drag on the headings.
bool InsideDragPane(POINT pt)
{
    const MouseState& m = M();
    const RECT a = PaneArea(m.dragPane);
    // The right and bottom edges are inclusive. The lower bound of 0 keeps a pointer left of the
    // client area counted as outside, even during a row drag.
    const bool across = (pt.x >= a.left && pt.x <= a.right) || (m.rowDrag && pt.x >= 0 && pt.x < a.left);
    const bool down = (pt.y >= a.top && pt.y <= a.bottom) || (m.columnDrag && pt.y >= 0 && pt.y < a.top);
    return across && down;
}

void InvalidateLine(std::int32_t x, std::int32_t y, bool vertical)
{
    const GridInstance& g = G();
    const HWND hwnd = Window();
    // The band runs from one pixel before the line to three after it, which covers both a single
    // line at x and the double split line at x and x + 2.
    const RECT r =
        vertical ? RECT{x - 1, 0, x + 3, g.frame.clientHeight} : RECT{0, y - 1, g.frame.clientWidth, y + 3};
    Services(hwnd).InvalidateRect(hwnd, &r, false);
}

// Moves a tracking line; nothing when it stays where it is.
void MoveLine(std::int32_t& line, std::int32_t to, bool vertical)
{
    if (line == to) {
        return;
    }
    // The old position is invalidated before the move and the new one after it, so the next paint
    // removes the old inverted line and draws the new one.
    InvalidateLine(vertical ? line : 0, vertical ? 0 : line, vertical);
    line = to;
    InvalidateLine(vertical ? line : 0, vertical ? 0 : line, vertical);
}

void StopTimer()
{
    MouseState& m = M();
    // A zero interval means no timer is running. The check keeps KillTimer from being called
    // without a timer, and keeps timerRunning in step with the interval.
    if (m.timerInterval != 0) {
        Services(Window()).KillTimer(Window(), kAutoScrollTimer);
        m.timerInterval = 0;
        G().window.timerRunning = false;
    }
}

void SetTimerInterval(std::uint32_t interval)
{
    MouseState& m = M();
    // Nothing is done when the interval is unchanged, so repeated ticks at the same distance do
    // not reset the timer.
    if (m.timerInterval == interval) {
        return;
    }
    Services(Window()).SetTimer(Window(), kAutoScrollTimer, interval);
    m.timerInterval = interval;
    G().window.timerRunning = true;
}

// Extends the running selection drag to a row and column.
void ExtendDrag(std::int32_t row, std::uint16_t column)
{
    MouseState& m = M();
    const std::uint32_t style = Ctx().style;
    // A block drag always reselects the whole rectangle from the anchor cell to the given cell. A
    // row below zero or a column past the last one, such as a hit on the headings, leaves the
    // selection unchanged.
    if (m.blockDrag && row >= 0 && column < ColumnCount()) {
        BlockRecord b;
        b.top = m.anchorRow;
        b.left = m.anchorColumn;
        b.bottom = row;
        b.right = column;
        SelectBlock(true, &b);
    } else if (m.columnDrag && column < ColumnCount()) {
        if (style & TBS_MULTICOL) {
            // anchorSelected was set from the anchor's state when the drag began, so the drag
            // spreads that state, selected or unselected, to every column from the anchor to the
            // pointer.
            SelectColumnsTo(m.anchorSelected, column);
        } else {
            SelectColumn(true, column);
        }
    } else if (m.rowDrag && row >= 0 && row < RowCount()) {
        if (style & TBS_MULTIROW) {
            SelectRowsTo(m.anchorSelected, row);
        } else {
            SelectRow(true, row);
        }
    }
}

// flag is the drag-kind field inside MouseState. The anchor is kept so that later moves and
// auto-scroll ticks can extend from it.
void StartSelectionDrag(bool& flag, const HitResult& hit)
{
    MouseState& m = M();
    flag = true;
    m.dragPane = hit.pane;
    m.anchorRow = hit.row;
    m.anchorColumn = hit.column;
    // Mouse capture keeps moves and the release coming to this window after the pointer leaves it,
    // which auto-scroll depends on.
    Services(Window()).SetCapture(Window());
}

void StartColumnResize(const HitResult& hit)
{
    MouseState& m = M();
    std::int32_t left = 0;
    std::int32_t right = 0;
    const int columnPane = ColumnPaneOf(hit.pane);
    // If the column has no on-screen span in its pane group, no resize starts.
    if (!GetColumnSpan(columnPane, hit.column, left, right)) {
        return;
    }
    // The narrowest width is a whole width unit: the line stops at the left edge rounded to one.
    const std::int32_t unit = std::max<std::int32_t>(Module().baseUnitX / 4, 1);
    m.columnResize = true;
    m.dragPane = hit.pane;
    m.resizeColumn = hit.column;
    m.resizeLeft = left;
    // limit is the smallest x the tracking line may reach. ClampLineX keeps the line between limit
    // and the right edge of the pane group.
    m.limit = left + (unit - 1) - (unit - 1) % unit;
    // The line starts one pixel past the column's last pixel, at the border the user grabbed.
    m.lineX = right + 1;
    // Both the fixed left edge and the moving line are invalidated, because DrawMouseTracking
    // draws them as a pair.
    InvalidateLine(m.resizeLeft, 0, true);
    InvalidateLine(m.lineX, 0, true);
    Services(Window()).SetCapture(Window());
}

void StartRowResize(const HitResult& hit)
{
    MouseState& m = M();
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    if (!GetRowSpan(RowPaneOf(hit.pane), hit.row, top, bottom)) {
        return;
    }
    // Rows use an eighth of the vertical base unit, where columns use a quarter of the horizontal
    // one. The max keeps the step at least 1 when the base unit is small.
    const std::int32_t unit = std::max<std::int32_t>(Module().baseUnitY / 8, 1);
    m.rowResize = true;
    m.dragPane = hit.pane;
    m.resizeRow = hit.row;
    m.resizeTop = top;
    m.limit = top + (unit - 1) - (unit - 1) % unit;
    // The moving line starts one pixel below the row's last pixel, at the border the user grabbed.
    m.lineY = bottom + 1;
    InvalidateLine(0, m.resizeTop, false);
    InvalidateLine(0, m.lineY, false);
    Services(Window()).SetCapture(Window());
}

void StartSplitDrag(bool vertical, POINT pt)
{
    MouseState& m = M();
    if (vertical) {
        m.verticalSplitDrag = true;
        m.lineX = pt.x;
        InvalidateLine(m.lineX, 0, true);
    } else {
        m.horizontalSplitDrag = true;
        m.lineY = pt.y;
        InvalidateLine(0, m.lineY, false);
    }
    Services(Window()).SetCapture(Window());
}

// The x or y a tracking line may take at a pointer position.
std::int32_t ClampLineX(std::int32_t x)
{
    const MouseState& m = M();
    const LayoutState& l = G().layout;
    if (m.verticalSplitDrag) {
        // The std::max keeps the upper bound at or above the lower bound, which std::clamp
        // requires, even when the grid is narrower than the locked pane plus the margin.
        return std::clamp(x, l.columnPanes[1].right,
                          std::max(l.columnPanes[1].right, l.gridRect.right - kSplitMargin));
    }
    const std::int32_t right = l.columnPanes[static_cast<std::size_t>(ColumnPaneOf(m.dragPane))].right;
    // During a column resize the line stays inside the dragged column's pane group and never goes
    // left of limit, so the width cannot become negative.
    return std::clamp(x, m.limit, std::max(m.limit, right));
}

std::int32_t ClampLineY(std::int32_t y)
{
    const MouseState& m = M();
    const GridInstance& g = G();
    const LayoutState& l = g.layout;
    if (m.horizontalSplitDrag) {
        // The horizontal split line cannot move above the column headings or within kSplitMargin
        // of the bottom of the cell area.
        return std::clamp(y, g.view.headingHeight,
                          std::max(g.view.headingHeight, l.gridRect.bottom - kSplitMargin));
    }
    const std::int32_t bottom = l.rowPanes[static_cast<std::size_t>(RowPaneOf(m.dragPane))].bottom;
    return std::clamp(y, m.limit, std::max(m.limit, bottom));
}

void MoveCurrentCellTo(std::int32_t row, std::uint16_t column, std::uint16_t pane)
{
    // The result of SetCurrentCell is not used here. Callers instead check CurrentWindowAlive
    // afterwards.
    SetCurrentCell(row, column, pane);
}

bool IsCheckBoxColumn(std::uint16_t column)
{
    const std::uint16_t type = G().cols.columns[column].dataType;
    return type == TBT_CHECKBOX || type == TBT_STDCHECKBOX;
}

// A click on a cell: selection drags first, then the current cell, a check box or a drop-down list.
void ClickCell(const HitResult& hit, POINT pt, bool shift, bool ctrl)
{
    MouseState& m = M();
    // Shift alone, with rows selectable, starts a row drag. The current cell moves to the clicked
    // row but keeps its column and pane.
    if (shift && !ctrl && RowSelection() && hit.row >= 0 && hit.row < RowCount()) {
        StartSelectionDrag(m.rowDrag, hit);
        MoveCurrentCellTo(hit.row, G().view.currentColumn, G().view.currentPane);
        if (!CurrentWindowAlive()) {
            return;
        }
        // The anchor takes the opposite of the row's current state, so the click toggles that row
        // and the drag then applies the same state to the rows it covers.
        m.anchorSelected = !IsRowSelected(hit.row);
        SelectRow(m.anchorSelected, hit.row);
        return;
    }
    if (ctrl && !shift && ColumnSelection()) {
        StartSelectionDrag(m.columnDrag, hit);
        // The current cell moves only when there are rows; otherwise there is no row to put it on.
        if (RowCount() > 0) {
            MoveCurrentCellTo(G().view.currentRow, hit.column, hit.pane);
            if (!CurrentWindowAlive()) {
                return;
            }
        }
        m.anchorSelected = !IsColumnSelected(hit.column);
        SelectColumn(m.anchorSelected, hit.column);
        return;
    }
    // A block drag starts even with Shift or Ctrl held. Those keys still return right after,
    // before the current cell moves.
    if (BlockSelection()) {
        StartSelectionDrag(m.blockDrag, hit);
    }
    if (shift || ctrl) {
        return;
    }
    // If the current cell cannot move (any result other than TBERR_OK), or the window has gone,
    // none of the later steps run: no block, no check box, no list.
    if (SetCurrentCell(hit.row, hit.column, hit.pane) != TBERR_OK || !CurrentWindowAlive()) {
        return;
    }
    if (m.blockDrag) {
        BlockRecord b;
        // A plain click selects a one-cell block, and the anchor cell set above is both of its
        // corners.
        b.top = b.bottom = hit.row;
        b.left = b.right = hit.column;
        SelectBlock(true, &b);
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    const ColumnDescriptor& c = G().cols.columns[hit.column];
    // A check-box column never opens a drop-down list. A click on a read-only check box does
    // nothing more.
    if (IsCheckBoxColumn(hit.column)) {
        if (IsColumnEditable(hit.column)) {
            ToggleCheckBox(hit.row, hit.column);
        }
        return;
    }
    RECT cell{};
    if (!c.list.empty() && GetCellRect(hit.pane, hit.row, hit.column, cell) == TBERR_OK &&
        pt.x > cell.right - (DropArrowWidth() + 7)) {
        SendMessage(Window(), TBM_EDITCOMMAND, 1, 0);
        // The list toggles only if the edit command left an editor open and the window still
        // exists.
        if (CurrentWindowAlive() && IsEditing()) {
            SendMessage(EditorWindow(), kToggleList, 0, 0);
        }
    }
}

void LeftButtonDown(WPARAM keys, POINT pt)
{
    GridInstance& g = G();
    const HitResult hit = HitTest(pt.x, pt.y);
    // The owner sees every left press first, before any focus change. A nonzero answer stops all
    // further handling.
    if (TellClick(TBN_LCLICK, hit) != 0 || !CurrentWindowAlive()) {
        return;
    }
    const HWND hwnd = Window();
    if (IsEditing()) {
        RECT cell{};
        // A press on the current cell's drop button, while its editor is open, only toggles the
        // list and leaves the editor in place.
        const bool onButton = hit.region == kHitCell && hit.row == g.view.currentRow &&
                              hit.column == g.view.currentColumn && hit.column < ColumnCount() &&
                              !g.cols.columns[hit.column].list.empty() &&
                              GetCellRect(hit.pane, hit.row, hit.column, cell) == TBERR_OK &&
                              pt.x > cell.right - (DropArrowWidth() + 7);
        if (onButton) {
            SendMessage(EditorWindow(), kToggleList, 0, 0);
            return;
        }
        // Without TBO_ENDEDITCLICK, a press elsewhere during an edit sends focus back to the
        // editor and does nothing else. With the option set, handling goes on below.
        if (!(g.frame.options & TBO_ENDEDITCLICK)) {
            Services(EditorWindow()).SetFocus(EditorWindow());
            return;
        }
    }
    Services(hwnd).SetFocus(hwnd);
    // When the layout is collapsed, only the notification and the focus change take place.
    if (!CurrentWindowAlive() || g.layout.collapsed) {
        return;
    }
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    MouseState& m = M();
    switch (hit.region) {
    case kHitHeading:
        // Shift on a heading is ignored, so Shift cannot extend a column selection from the
        // headings.
        if (shift) {
            break;
        }
        if (ColumnSelection()) {
            StartSelectionDrag(m.columnDrag, hit);
            if (RowCount() > 0) {
                MoveCurrentCellTo(g.view.currentRow, hit.column, hit.pane);
                if (!CurrentWindowAlive()) {
                    return;
                }
            }
            m.anchorSelected = !IsColumnSelected(hit.column);
            SelectColumn(m.anchorSelected, hit.column);
        } else {
            MoveCurrentCellTo(g.view.currentRow, hit.column, hit.pane);
        }
        break;
    case kHitColumnBorder:
        // A new resize is not started while another resize is still being tracked.
        if (!m.columnResize && !m.rowResize) {
            StartColumnResize(hit);
        }
        break;
    case kHitVerticalSplit:
        // A vertical split drag is refused while editing; a horizontal one is not.
        if ((g.frame.options & TBO_VSPLIT) && !IsEditing()) {
            StartSplitDrag(true, pt);
        }
        break;
    case kHitHorizontalSplit:
        if (g.frame.options & TBO_HSPLIT) {
            StartSplitDrag(false, pt);
        }
        break;
    case kHitCell:
        ClickCell(hit, pt, shift, ctrl);
        break;
    case kHitLabel:
        // Ctrl on a label, and a label hit with a negative row, are ignored.
        if (ctrl || hit.row < 0) {
            break;
        }
        if (RowSelection()) {
            // A drag that starts on a label runs over the rows of the scrolling columns.
            HitResult start = hit;
            // Bit 4 of the hit pane is kept and the low bits are set to 2, so the drag pane is not
            // a label pane. InsideDragPane still accepts the label strip left of it for row drags.
            start.pane = static_cast<std::uint16_t>((hit.pane & 4) | 2);
            StartSelectionDrag(m.rowDrag, start);
            MoveCurrentCellTo(hit.row, g.view.currentColumn, g.view.currentPane);
            if (!CurrentWindowAlive()) {
                return;
            }
            m.anchorSelected = !IsRowSelected(hit.row);
            SelectRow(m.anchorSelected, hit.row);
        } else {
            MoveCurrentCellTo(hit.row, g.view.currentColumn, g.view.currentPane);
        }
        break;
    case kHitRowBorder:
        if (!m.columnResize && !m.rowResize) {
            StartRowResize(hit);
        }
        break;
    default:
        break;
    }
}

void MouseMove(POINT pt)
{
    GridInstance& g = G();
    // This matches the early return in LeftButtonDown: while an edit is open without
    // TBO_ENDEDITCLICK, moves change nothing.
    if (IsEditing() && !(g.frame.options & TBO_ENDEDITCLICK)) {
        return;
    }
    MouseState& m = M();
    // Tracking lines follow the pointer first, clamped to their limits. Only selection drags get
    // past the Dragging check below.
    if (m.verticalSplitDrag || m.columnResize) {
        MoveLine(m.lineX, ClampLineX(pt.x), true);
    }
    if (m.horizontalSplitDrag || m.rowResize) {
        MoveLine(m.lineY, ClampLineY(pt.y), false);
    }
    if (!Dragging()) {
        return;
    }
    if (!InsideDragPane(pt)) {
        // The timer starts only if none is running, so the interval MouseAutoScroll has chosen
        // stays in effect while the pointer keeps moving outside.
        if (m.timerInterval == 0) {
            SetTimerInterval(kStartInterval);
        }
        return;
    }
    const HitResult hit = HitTest(pt.x, pt.y);
    std::int32_t row = hit.row;
    std::uint16_t column = hit.column;
    // Each drag kind only follows hits in its own regions; any other hit leaves the selection as
    // it is.
    if (m.rowDrag && hit.region != kHitCell && hit.region != kHitLabel) {
        return;
    }
    if (m.columnDrag && hit.region != kHitCell && hit.region != kHitHeading) {
        return;
    }
    if (m.blockDrag && hit.region != kHitCell) {
        return;
    }
    ExtendDrag(row, column);
}

void EndColumnResize()
{
    MouseState& m = M();
    m.columnResize = false;
    InvalidateLine(m.resizeLeft, 0, true);
    InvalidateLine(m.lineX, 0, true);
    const std::int32_t units = (m.lineX - m.resizeLeft) * 4 / std::max<std::int32_t>(Module().baseUnitX, 1);
    SetColumnWidth(m.resizeColumn, std::max(units, 0), true);
}

void EndRowResize()
{
    MouseState& m = M();
    m.rowResize = false;
    InvalidateLine(0, m.resizeTop, false);
    InvalidateLine(0, m.lineY, false);
    // Row height is set in pixels. For example, with resizeTop at 100 and the line at 120, the
    // height is 20. The max stops the height from going negative.
    SetRowHeight(m.resizeRow, std::max(m.lineY - m.resizeTop, 0));
}

void EndSplitDrag(bool vertical)
{
    GridInstance& g = G();
    MouseState& m = M();
    if (vertical) {
        m.verticalSplitDrag = false;
        InvalidateLine(m.lineX, 0, true);
        // The left pane width is what remains after the row labels and the locked columns. For
        // example, with the line at 300, labels 40 wide and locked columns 100 wide, the width is
        // 160.
        g.view.leftPaneWidth = std::max(m.lineX - g.cols.rowLabelWidth - LockedWidth(), 0);
    } else {
        m.horizontalSplitDrag = false;
        InvalidateLine(0, m.lineY, false);
        g.view.topPaneHeight = std::max(m.lineY - g.view.headingHeight, 0);
    }
    // The new pane size only takes effect once the layout is recomputed; the whole grid area is
    // then repainted.
    ComputeLayout();
    InvalidateGridArea();
}

void LeftButtonUp()
{
    MouseState& m = M();
    // A release during a selection drag only ends the drag and its timer. The selection already
    // reflects the last move or tick.
    if (Dragging()) {
        m.rowDrag = m.columnDrag = m.blockDrag = false;
        StopTimer();
        Services(Window()).ReleaseCapture();
        return;
    }
    // Capture is released before committing, because the commit recomputes layout and repaints.
    const bool anything = m.verticalSplitDrag || m.horizontalSplitDrag || m.columnResize || m.rowResize;
    if (anything) {
        Services(Window()).ReleaseCapture();
    }
    // At most one mode is committed, in this order of priority.
    if (m.verticalSplitDrag) {
        EndSplitDrag(true);
    } else if (m.horizontalSplitDrag) {
        EndSplitDrag(false);
    } else if (m.columnResize) {
        EndColumnResize();
    } else if (m.rowResize) {
        EndRowResize();
    }
}

void OtherClick(UINT message, POINT pt)
{
    const HitResult hit = HitTest(pt.x, pt.y);
    switch (message) {
    case WM_LBUTTONDBLCLK:
        TellClick(TBN_LDBLCLICK, hit);
        break;
    case WM_RBUTTONDOWN:
        // With noUpdate set, right clicks are dropped without notifying the owner; left
        // double-clicks are still reported.
        if (G().frame.noUpdate) {
            return;
        }
        // The grid's popup menu appears only when the owner answers 0 and the window still exists.
        if (TellClick(TBN_RCLICK, hit) == 0 && CurrentWindowAlive()) {
            ShowGridPopupMenu();
        }
        break;
    case WM_RBUTTONDBLCLK:
        if (!G().frame.noUpdate) {
            TellClick(TBN_RDBLCLICK, hit);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Returns 1 for the six mouse messages it handles and 0 for any other message.
LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        LeftButtonDown(wParam, pt);
        return 1;
    case WM_MOUSEMOVE:
        MouseMove(pt);
        return 1;
    case WM_LBUTTONUP:
        LeftButtonUp();
        return 1;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        OtherClick(message, pt);
        return 1;
    default:
        return 0;
    }
}

// Reads the cursor position itself, so it does not need message coordinates. The timer stops as
// soon as no selection drag is running or the pointer is back inside the drag pane.
void MouseAutoScroll()
{
    GridInstance& g = G();
    MouseState& m = M();
    if (!Dragging()) {
        StopTimer();
        return;
    }
    const HWND hwnd = Window();
    WindowServices& w = Services(hwnd);
    const POINT pt = w.ScreenToClient(hwnd, w.GetCursorPos());
    if (InsideDragPane(pt)) {
        StopTimer();
        return;
    }
    const RECT a = PaneArea(m.dragPane);
    // Near means within kNearPane pixels above or below the pane's row range, with x at least
    // kNearPane inside both side edges. For example, with the pane bottom at 400 and x in the
    // middle, y = 405 picks the slow interval and y = 450 the fast one.
    const bool near = pt.y >= a.top - kNearPane && pt.y <= a.bottom + kNearPane &&
                      pt.x >= a.left + kNearPane && pt.x <= a.right - kNearPane;
    SetTimerInterval(near ? kSlowInterval : kFastInterval);

    const int rowPane = RowPaneOf(m.dragPane);
    const int columnPane = ColumnPaneOf(m.dragPane);
    std::int32_t row = m.anchorRow;
    std::uint16_t column = m.anchorColumn;
    const RowPaneGeometry& rp = g.layout.rowPanes[static_cast<std::size_t>(rowPane)];
    // In virtual-memory mode the row cache is scrolled by one row per tick, and the target row
    // becomes the cache's last or first row.
    if ((m.rowDrag || m.blockDrag) && RowCount() > 0 && (Ctx().style & TBS_VIRTUALMEM)) {
        // The cache scrolls under the drag; the rows stay the cache's own.
        if (pt.y > a.bottom) {
            ScrollRowsDown(1);
            if (!CurrentWindowAlive()) {
                return;
            }
            row = std::max(0, RowCount() - 1);
        } else if (pt.y < a.top) {
            ScrollRowsUp(1);
            if (!CurrentWindowAlive()) {
                return;
            }
            row = 0;
        } else {
            row = HitTest(std::clamp(pt.x, a.left, a.right), pt.y).row;
        }
    } else if ((m.rowDrag || m.blockDrag) && RowCount() > 0) {
        if (pt.y > a.bottom) {
            // The first visible row only moves down while there is another row and the pane has
            // not reached the first row that shows the table's end, so the last page is not
            // scrolled past.
            if (rp.firstRow + 1 < RowCount() && rp.firstRow < FirstRowToShow(rowPane, RowCount() - 1)) {
                SetFirstVisibleRow(rowPane, rp.firstRow + 1);
                if (!CurrentWindowAlive()) {
                    return;
                }
            }
            // The drag extends to the pane's last visible row, capped at the last row.
            row = std::min(rp.lastRow, RowCount() - 1);
        } else if (pt.y < a.top) {
            if (rp.firstRow > 0) {
                SetFirstVisibleRow(rowPane, rp.firstRow - 1);
                if (!CurrentWindowAlive()) {
                    return;
                }
            }
            row = rp.firstRow;
        } else {
            // When the pointer is beside the pane, not above or below it, x is clamped into the
            // pane so the hit still finds a row.
            row = HitTest(std::clamp(pt.x, a.left, a.right), pt.y).row;
        }
    }
    const ColumnPaneGeometry& cp = g.layout.columnPanes[static_cast<std::size_t>(columnPane)];
    // Only column groups 2 and above scroll sideways during a drag; in groups 0 and 1 the column
    // stays at the anchor.
    if ((m.columnDrag || m.blockDrag) && columnPane >= 2) {
        if (pt.x > a.right) {
            const std::uint16_t next = NextPaneColumn(columnPane, cp.firstColumn);
            // The pane scrolls right only while its last visible column is not yet the group's
            // last visible column.
            if (next != kNoColumn && cp.lastColumn != LastVisibleColumn(columnPane)) {
                SetFirstVisibleColumn(columnPane, next);
                if (!CurrentWindowAlive()) {
                    return;
                }
            }
            column = cp.lastColumn;
        } else if (pt.x < a.left) {
            const std::uint16_t prev = PrevPaneColumn(columnPane, cp.firstColumn);
            if (prev != kNoColumn) {
                SetFirstVisibleColumn(columnPane, prev);
                if (!CurrentWindowAlive()) {
                    return;
                }
            }
            column = cp.firstColumn;
        } else {
            column = HitTest(pt.x, std::clamp(pt.y, a.top, a.bottom)).column;
        }
    }
    // The row and column are extended together, so a block drag can grow along both axes in one
    // tick.
    ExtendDrag(row, column);
}

void MouseSetCursor()
{
    GridInstance& g = G();
    const MouseState& m = M();
    const HWND hwnd = Window();
    WindowServices& w = Services(hwnd);
    const SharedResources& shared = Module().shared;
    HCURSOR cursor = g.frame.cursor;
    // During a resize or split drag, the matching resize cursor is shown wherever the pointer is.
    if (m.verticalSplitDrag || m.columnResize) {
        cursor = shared.columnResizeCursor;
    } else if (m.horizontalSplitDrag || m.rowResize) {
        cursor = shared.rowResizeCursor;
    } else if (!Dragging()) {
        const POINT pt = w.ScreenToClient(hwnd, w.GetCursorPos());
        const int region = HitTest(pt.x, pt.y).region;
        // Border cursors are hidden while noUpdate is set, and split-bar cursors while editing.
        // This matches which presses LeftButtonDown acts on.
        if (region == kHitColumnBorder && !g.frame.noUpdate) {
            cursor = shared.columnResizeCursor;
        } else if (region == kHitRowBorder && !g.frame.noUpdate) {
            cursor = shared.rowResizeCursor;
        } else if (region == kHitVerticalSplit && !IsEditing()) {
            cursor = shared.columnResizeCursor;
        } else if (region == kHitHorizontalSplit && !IsEditing()) {
            cursor = shared.rowResizeCursor;
        }
    }
    w.SetCursor(cursor);
}

void CancelMouseModes()
{
    MouseState& m = M();
    // Every tracking line still on screen is invalidated, so the next paint, with all modes
    // cleared, leaves none of them inverted.
    if (m.columnResize || m.verticalSplitDrag) {
        InvalidateLine(m.lineX, 0, true);
    }
    if (m.columnResize) {
        InvalidateLine(m.resizeLeft, 0, true);
    }
    if (m.rowResize || m.horizontalSplitDrag) {
        InvalidateLine(0, m.lineY, false);
    }
    if (m.rowResize) {
        InvalidateLine(0, m.resizeTop, false);
    }
    StopTimer();
    m.verticalSplitDrag = m.horizontalSplitDrag = m.columnResize = m.rowResize = false;
    m.rowDrag = m.columnDrag = m.blockDrag = false;
}

// Follows the order of a normal edit, notifying the owner step by step. A nonzero answer to
// BEFOREBEGINEDIT, BEFOREENDEDIT or UPDATECELL cancels the toggle; the answer to BEGINEDIT is
// ignored.
void ToggleCheckBox(std::int32_t row, std::uint16_t column)
{
    GridInstance& g = G();
    auto tell = [&](std::uint16_t code) {
        g.frame.notify.row = row;
        g.frame.notify.column = column;
        return NotifyOwner(code);
    };
    if (tell(TBN_BEFOREBEGINEDIT) != 0 || !CurrentWindowAlive()) {
        return;
    }
    tell(TBN_BEGINEDIT);
    if (!CurrentWindowAlive() || tell(TBN_BEFOREENDEDIT) != 0 || !CurrentWindowAlive() ||
        tell(TBN_UPDATECELL) != 0 || !CurrentWindowAlive()) {
        return;
    }
    // The record is fetched only after all the notifications, because the owner may have changed
    // the rows or columns while answering them.
    std::uint8_t* record = RowRecord(row);
    if (!record || column >= ColumnCount()) {
        return; // the owner changed the table meanwhile
    }
    std::uint8_t* value = record + g.cols.columns[column].valueOffset;
    std::int32_t v = 0;
    // The value is a 32-bit integer at the column's offset in the row record. memcpy reads and
    // writes it without needing that offset to be aligned.
    std::memcpy(&v, value, sizeof v);
    // Zero becomes 1 and any nonzero value becomes 0, so a value such as 5 counts as checked and
    // toggles to 0.
    v = v == 0 ? 1 : 0;
    std::memcpy(value, &v, sizeof v);
    if (v == 1) {
        std::uint32_t& rowRef = RowAttributeRef(record);
        const auto c = static_cast<std::int16_t>(column);
        const std::uint16_t flags = g.attrs.store.CellFlagWord(rowRef, c);
        // When the box becomes checked, bit 0 of the cell's flag word is cleared, and the word is
        // written back only if that bit was set.
        if (flags & 1) {
            g.attrs.store.SetCellFlagWord(rowRef, c, static_cast<std::uint16_t>(flags & ~1));
        }
    }
    // The cell is repainted and the row marked as changed before TBN_CHANGE, so the owner sees the
    // new value when it handles the notification.
    InvalidateCell(row, column);
    NoteRowChanged(row);
    g.frame.notify.row = row;
    g.frame.notify.column = column;
    NotifyOwner(TBN_CHANGE);
}

void DrawMouseTracking(DeviceContext& dc)
{
    const GridInstance& g = G();
    const MouseState& m = M();
    // Inversion undoes itself: drawing the same line twice restores the pixels. This works because
    // MoveLine invalidates the old and new positions and the paint redraws from the current state.
    auto vertical = [&](std::int32_t x) { dc.InvertRect(RECT{x, 0, x + 1, g.frame.clientHeight}); };
    auto horizontal = [&](std::int32_t y) { dc.InvertRect(RECT{0, y, g.frame.clientWidth, y + 1}); };
    // A resize shows two lines: the fixed starting edge of the column or row, and the moving line.
    if (m.columnResize) {
        vertical(m.resizeLeft);
        vertical(m.lineX);
    }
    if (m.rowResize) {
        horizontal(m.resizeTop);
        horizontal(m.lineY);
    }
    // Split lines are double, two pixels apart.
    if (m.verticalSplitDrag) {
        vertical(m.lineX);
        vertical(m.lineX + 2);
    }
    if (m.horizontalSplitDrag) {
        horizontal(m.lineY);
        horizontal(m.lineY + 2);
    }
}

} // namespace tabulon
