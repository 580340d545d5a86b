/*
 * Handles a grid's keyboard messages: KeyboardMessage routes key-down, character and system
 * key-down messages to handlers that move the current cell, select rows, columns or blocks, page,
 * switch panes, start the in-cell editor, append or remove rows and use the clipboard. Every
 * handler works on the instance of the message being processed through Inst and Ctx, and checks
 * CurrentWindowAlive after any step that may reach the owner, since the owner can destroy the grid
 * meanwhile. Cell moves all end in MoveTo, which sets the current cell, scrolls it into view and
 * repaints at once.
 */
#include "engine/Keyboard.h"

#include "engine/Clipboard.h"
#include "engine/ColumnModel.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Mouse.h"
#include "engine/PendingAreas.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tabulon {

namespace {

// Option word bits of the keyboard.
constexpr std::uint32_t kTabToNextCell = 0x1;
// kMoveColMajor makes Tab and Shift+Tab walk down or up a column before changing column;
// kAllowAutoRowInsert lets Down and Tab append a row after a last row holding a value; the trap
// bits give Insert and Delete their row insertion and removal.
constexpr std::uint32_t kMoveColMajor = 0x40;
constexpr std::uint32_t kAllowAutoRowInsert = 0x100;
constexpr std::uint32_t kTrapInsertKey = 0x400;
constexpr std::uint32_t kTrapDeleteKey = 0x800;

// Keys of the key map lie in this range; others are left to the default handling.
constexpr std::uint32_t kFirstMappedKey = 9;
constexpr std::uint32_t kLastMappedKey = 120;

GridInstance& G()
{
    return Inst();
}

HWND Window()
{
    return Ctx().window;
}

std::int32_t RowCount()
{
    return G().rows.rowCount;
}

// Tests the high bit of the state the window's services report for the key, which is set while the
// key is down.
bool KeyDown(int key)
{
    return (Services(Window()).GetKeyState(key) & 0x8000) != 0;
}

bool Option(std::uint32_t bit)
{
    return (G().frame.options & bit) != 0;
}

bool VirtualMemory()
{
    return (Ctx().style & TBS_VIRTUALMEM) != 0;
}

bool IsCheckBoxColumn(std::uint16_t column)
{
    const std::uint16_t type = G().cols.columns[column].dataType;
    return type == TBT_CHECKBOX || type == TBT_STDCHECKBOX;
}

bool HasList(std::uint16_t column)
{
    return !G().cols.columns[column].list.empty();
}

bool Hidden(std::uint16_t column)
{
    return (G().cols.columns[column].flags & TBCS_HIDDEN) != 0;
}

bool Locked(std::uint16_t column)
{
    return (G().cols.columns[column].flags & TBCS_LOCKED) != 0;
}

// The column group that holds the column: the fixed columns (1) or the scrolling pane of the current cell.
int GroupOf(std::uint16_t column)
{
    if (Locked(column)) {
        return 1;
    }
    // A pane code is the column group plus 4 for the lower row pane (the code below keeps pane & 4
    // and swaps the low bits), so an unlocked column counts as group 3 only when the current pane
    // is a right-hand one.
    return ColumnPaneOf(G().view.currentPane) == 3 ? 3 : 2;
}

std::uint16_t FirstVisibleColumnOf(int columnPane)
{
    const std::uint16_t first = FirstPaneColumn(columnPane);
    // kNoColumn means the group holds no column; a hidden first column is passed over by asking
    // for the column after it.
    if (first == kNoColumn || !Hidden(first)) {
        return first;
    }
    return NextPaneColumn(columnPane, first);
}

// The first and last column of a row in screen order: the fixed columns come first.
std::uint16_t FirstColumnOfRow()
{
    const std::uint16_t fixed = FirstVisibleColumnOf(1);
    return fixed != kNoColumn ? fixed : FirstVisibleColumnOf(2);
}

std::uint16_t LastColumnOfRow()
{
    // Only groups 2 and 1 are asked, so a row's last column is never taken from group 3.
    const std::uint16_t scrolling = LastVisibleColumn(2);
    return scrolling != kNoColumn ? scrolling : LastVisibleColumn(1);
}

bool LastRowHoldsAValue()
{
    // Row header bytes (the selection mark among them) are skipped, so a last row whose fields are
    // all zero counts as empty and is not followed by another; no record at all also gives false.
    const std::uint8_t* record = RowRecord(RowCount() - 1);
    if (!record) {
        return false;
    }
    const std::uint8_t* end = record + G().cols.recordSize;
    return std::any_of(record + kRowHeaderSize, end, [](std::uint8_t b) { return b != 0; });
}

// Runs a row insertion or removal with redraw off, then restores redraw as it was.
template <class Step> LRESULT WithoutRedraw(Step step)
{
    const HWND hwnd = Window();
    // The redraw state is read before it is switched off so it can be put back; the restore is
    // skipped when the step let the owner destroy the grid.
    const bool redraw = G().frame.redraw;
    SendMessage(hwnd, WM_SETREDRAW, 0, 0);
    const LRESULT r = step();
    if (CurrentWindowAlive()) {
        SendMessage(hwnd, WM_SETREDRAW, redraw ? 1 : 0, 0);
    }
    return r;
}

// Appends a row and reports whether the table grew (the owner may refuse).
bool AppendRow()
{
    const std::int32_t before = RowCount();
    WithoutRedraw([&] { return InsertRowRecord(before, nullptr); });
    // The insertion's result is not read: growth of the row count is what shows the owner accepted
    // the new row.
    return CurrentWindowAlive() && RowCount() > before;
}

// Moves the current cell and scrolls it into view in its pane.
void MoveTo(std::int32_t row, std::uint16_t column, std::uint16_t pane)
{
    if (column == kNoColumn) {
        return;
    }
    // A column of kNoColumn, a refused move or a grid destroyed by the owner ends the move here.
    if (SetCurrentCell(row, column, pane) != TBERR_OK || !CurrentWindowAlive()) {
        return;
    }
    GridInstance& g = G();
    if (RowCount() > 0) {
        // Scrolls to the cell as SetCurrentCell left it, which need not be the one asked for; with
        // no rows there is nothing to scroll to.
        MakeCellVisible(g.view.currentPane, g.view.currentRow, g.view.currentColumn);
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    // Repainting at once, rather than waiting for the next paint, keeps the grid current while a
    // key repeats.
    if (g.frame.redraw) {
        Services(Window()).UpdateWindow(Window());
    }
}

void MoveTo(std::int32_t row, std::uint16_t column)
{
    MoveTo(row, column, G().view.currentPane);
}

// Begins an edit of the current cell and hands the key or character that began it to the editor.
void BeginEditWith(UINT message, WPARAM wParam, LPARAM lParam)
{
    SendMessage(Window(), TBM_EDITCOMMAND, 1, 0);
    // The key or character is replayed to the editor only when the edit really began, so the
    // keystroke that started it becomes the editor's first input.
    if (CurrentWindowAlive() && IsEditing()) {
        SendMessage(EditorWindow(), message, wParam, lParam);
    }
}

void AskFocusToNextItem(bool previous)
{
    Services(Window()).FocusNextItem(Window(), previous);
}

// Tab: the next or previous cell, or the next or previous item of the dialog; Ctrl swaps the two.
void TabKey(bool shift, bool ctrl)
{
    // Moving between cells happens when the option and Ctrl differ: option set without Ctrl, or
    // option clear with Ctrl; otherwise focus goes to the next or previous dialog item.
    if (Option(kTabToNextCell) != ctrl) {
        if (shift) {
            MoveToPrevCell();
        } else {
            MoveToNextCell();
        }
    } else {
        AskFocusToNextItem(shift);
    }
}

// F6: the panes in the order upper-left, upper-right, lower-left, lower-right (Shift: the reverse).
void SwitchPane(bool backwards)
{
    GridInstance& g = G();
    const int pane = g.view.currentPane;
    // place numbers the panes 0 upper-left, 1 upper-right, 2 lower-left, 3 lower-right; for
    // example place 1 stepping backwards once gives (1 + 3) % 4 = 0, the upper-left pane, and the
    // fourth step returns to place itself.
    const int place = (RowPaneOf(pane) << 1) | (ColumnPaneOf(pane) == 3 ? 1 : 0);
    for (int step = 1; step <= 4; ++step) {
        const int candidate = (place + (backwards ? 4 - step : step)) % 4;
        const int rowPane = candidate >> 1;
        const bool right = (candidate & 1) != 0;
        // Right-hand panes exist only with a vertical split, lower ones only with a horizontal
        // split.
        if ((right && !VerticalSplitOn()) || (rowPane == 1 && !HorizontalSplitOn())) {
            continue;
        }
        // A left-hand pane takes the fixed columns when one is visible, else scrolling group 2.
        int group = 3;
        if (!right) {
            group = FirstVisibleColumnOf(1) != kNoColumn ? 1 : 2;
        }
        const std::uint16_t column = FirstVisibleColumnOf(group);
        if (column == kNoColumn) {
            continue;
        }
        const int code = group + 4 * rowPane;
        if (code == pane) {
            return; // no other pane qualifies
        }
        // The new current cell is the first column in the pane's top row, or row 0 when the grid
        // has no rows.
        const std::int32_t row =
            RowCount() > 0 ? g.layout.rowPanes[static_cast<std::size_t>(rowPane)].firstRow : 0;
        MoveTo(row, column, static_cast<std::uint16_t>(code));
        return;
    }
}

// A virtual-memory grid at the first or last cached row: the cache scrolls by one and the current cell goes
// to the row that came (the current row followed its own row up or down).
void ScrollCacheAndMove(bool down, std::uint16_t column)
{
    const std::int32_t row = G().view.currentRow;
    const LRESULT scrolled = down ? ScrollRowsDown(1) : ScrollRowsUp(1);
    // When the cache could not scroll (the start or end of the data), the current cell stays where
    // it is; the row is clamped because the cache may hold fewer rows after scrolling.
    if (CurrentWindowAlive() && scrolled > 0) {
        MoveTo(std::min(row, RowCount() - 1), column);
    }
}

// Page Up and Page Down in a virtual-memory grid: the cache scrolls by a page less one row and the current
// cell keeps its place on the screen; at the end of the data it goes to the first or last row.
void PageCachedRows(bool down)
{
    GridInstance& g = G();
    const std::int32_t row = g.view.currentRow;
    // The page size is taken from row pane 0 whatever the current pane is; 10 whole rows page by
    // 9, and a pane of one row still moves by 1.
    const std::int32_t page = std::max(1, g.layout.rowPanes[0].wholeRows - 1);
    const LRESULT scrolled = down ? ScrollRowsDown(page) : ScrollRowsUp(page);
    if (!CurrentWindowAlive() || RowCount() == 0) {
        return;
    }
    // After a partial or full scroll the cell keeps its screen slot; when nothing scrolled it goes
    // to the last row (down) or row 0 (up).
    const std::int32_t target = scrolled > 0 ? std::min(row, RowCount() - 1) : (down ? RowCount() - 1 : 0);
    MoveTo(target, g.view.currentColumn);
}

// Page Up and Page Down over rows: the old first row becomes the last one, or the last full row the first.
void PageRows(bool down)
{
    GridInstance& g = G();
    if (VirtualMemory()) {
        PageCachedRows(down);
        return;
    }
    const int rowPane = RowPaneOf(g.view.currentPane);
    const RowPaneGeometry& p = g.layout.rowPanes[static_cast<std::size_t>(rowPane)];
    const std::int32_t oldFirst = p.firstRow;
    const std::int32_t row = g.view.currentRow;
    std::int32_t first = 0;
    std::int32_t target = 0;
    if (down) {
        // The last full row becomes the first and the current row moves by the same amount: first
        // 10, last full row 19, current 12 gives first 19 and target 21; if the first row cannot
        // move, the target is the last row.
        first = std::min(LastFullRow(rowPane), RowCount() - 1);
        target = first > oldFirst ? std::min(row + first - oldFirst, RowCount() - 1) : RowCount() - 1;
    } else {
        // Backwards, the first row is chosen so the old first row ends up last; the current row
        // moves back by the same count, or to row 0 when the view cannot move.
        first = FirstRowToShow(rowPane, oldFirst);
        target = first < oldFirst ? std::max(row - (oldFirst - first), 0) : 0;
    }
    if (first != oldFirst) {
        SetFirstVisibleRow(rowPane, first);
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    MoveTo(target, g.view.currentColumn);
}

// Ctrl+Page Up and Ctrl+Page Down: the scrolling columns move by a page; the current column becomes the
// new first visible column.
void PageColumns(bool right)
{
    GridInstance& g = G();
    // Only a scrolling group pages; the fixed columns never do.
    const int group = ColumnPaneOf(g.view.currentPane) == 3 ? 3 : 2;
    const ColumnPaneGeometry& p = g.layout.columnPanes[static_cast<std::size_t>(group)];
    const std::uint16_t first = right ? LastFullColumn(group) : FirstColumnToShow(group, p.firstColumn);
    if (first == kNoColumn) {
        return;
    }
    SetFirstVisibleColumn(group, first);
    if (!CurrentWindowAlive()) {
        return;
    }
    // The first column is read back after the scroll, and the move keeps the row part of the pane
    // while taking the paged group.
    MoveTo(g.view.currentRow, g.layout.columnPanes[static_cast<std::size_t>(group)].firstColumn,
           static_cast<std::uint16_t>((g.view.currentPane & 4) | group));
}

// Shift with an arrow: multiple-row or multiple-column selection hands the mark of the row or column left
// behind to the new one; otherwise block selection stretches the block from its anchor to the new cell.
struct ArrowSelection {
    bool rows = false;
    bool columns = false;
    bool block = false;
};

ArrowSelection SelectionForArrow(std::uint32_t key, bool shift)
{
    ArrowSelection s;
    if (!shift) {
        return s;
    }
    const bool vertical = key == VK_UP || key == VK_DOWN;
    const std::uint32_t style = Ctx().style;
    // Horizontal arrows use multiple-column selection and vertical ones multiple-row selection;
    // when the matching style is off, the block option decides, so a horizontal arrow in a grid
    // with only TBS_MULTIROW can still stretch a block.
    if (!vertical && (style & TBS_MULTICOL)) {
        s.columns = true;
    } else if (vertical && (style & TBS_MULTIROW)) {
        s.rows = true;
    } else if (Option(TBO_BLOCKSELECT)) {
        s.block = true;
    }
    return s;
}

// The corner of the block that stays when the block stretches to a new cell: the corner opposite the
// current cell, or the current cell when the block does not hold it.
void StretchBlock(std::int32_t row, std::uint16_t column)
{
    const GridInstance& g = G();
    const std::int32_t curRow = g.view.currentRow;
    const std::uint16_t curColumn = g.view.currentColumn;
    BlockRecord b;
    std::int32_t anchorRow = curRow;
    std::uint16_t anchorColumn = curColumn;
    // For a block of rows 2 to 5 and columns 1 to 3 with the current cell at (5, 3), the anchor is
    // (2, 1); a current cell outside the block becomes the anchor itself.
    if (SelectedBlock(b) && IsCellInBlock(curRow, curColumn)) {
        anchorRow = curRow == b.top ? b.bottom : b.top;
        anchorColumn = curColumn == b.left ? b.right : b.left;
    }
    BlockRecord stretched;
    stretched.top = anchorRow;
    stretched.bottom = row;
    stretched.left = anchorColumn;
    stretched.right = column;
    SelectBlock(true, &stretched);
}

void ArrowMove(std::uint32_t key, bool shift, std::int32_t row, std::uint16_t column, std::uint16_t pane)
{
    if (column == kNoColumn || row < 0) {
        return;
    }
    GridInstance& g = G();
    const std::int32_t oldRow = g.view.currentRow;
    const std::uint16_t oldColumn = g.view.currentColumn;
    const ArrowSelection s = SelectionForArrow(key, shift);
    // The block is stretched before the move, while the current cell is still the one the anchor
    // is worked out from.
    if (s.block && RowCount() > 0) {
        StretchBlock(row, column);
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    MoveTo(row, column, pane);
    if (!CurrentWindowAlive() || (g.view.currentRow == oldRow && g.view.currentColumn == oldColumn)) {
        return;
    }
    // Row or column marks are handed on only when the cell really moved, so a refused move changes
    // no selection.
    if (s.rows) {
        SelectRow(IsRowSelected(oldRow), g.view.currentRow);
    } else if (s.columns) {
        SelectColumn(IsColumnSelected(oldColumn), g.view.currentColumn);
    }
}

LRESULT Arrow(std::uint32_t key, bool shift, bool ctrl)
{
    GridInstance& g = G();
    const std::int32_t row = g.view.currentRow;
    const std::uint16_t column = g.view.currentColumn;
    const std::uint16_t pane = g.view.currentPane;
    const int group = GroupOf(column);
    const int rowPane = RowPaneOf(pane);
    const RowPaneGeometry& rp = g.layout.rowPanes[static_cast<std::size_t>(rowPane)];
    switch (key) {
    case VK_LEFT: {
        std::uint16_t to = ctrl ? FirstVisibleColumnOf(group) : PrevPaneColumn(group, column);
        // Left from the first scrolling column crosses into the last fixed column.
        if (!ctrl && to == kNoColumn && group != 1) {
            to = LastVisibleColumn(1);
        }
        ArrowMove(key, shift, row, to, pane);
        break;
    }
    case VK_RIGHT: {
        std::uint16_t to = ctrl ? LastVisibleColumn(group) : NextPaneColumn(group, column);
        std::uint16_t toPane = pane;
        // Right from the last fixed column crosses into scrolling group 2, keeping the row part of
        // the pane.
        if (!ctrl && to == kNoColumn && group == 1) {
            to = FirstVisibleColumnOf(2);
            toPane = static_cast<std::uint16_t>((pane & 4) | 2);
        }
        ArrowMove(key, shift, row, to, toPane);
        break;
    }
    case VK_UP:
        if (ctrl) {
            ArrowMove(key, shift, rp.firstRow, column, pane);
        } else if (row == 0 && VirtualMemory()) {
            ScrollCacheAndMove(false, column);
        } else if (row > 0) {
            // Up from the top row of the lower pane moves into the upper pane (pane & 3 drops the
            // lower-pane bit).
            const bool leaveLowerPane = rowPane == 1 && row == rp.firstRow;
            ArrowMove(key, shift, row - 1, column,
                      leaveLowerPane ? static_cast<std::uint16_t>(pane & 3) : pane);
        }
        break;
    case VK_DOWN:
        if (ctrl) {
            ArrowMove(key, shift, LastFullRow(rowPane), column, pane);
        } else if (row + 1 < RowCount()) {
            ArrowMove(key, shift, row + 1, column, pane);
        } else if (VirtualMemory()) {
            ScrollCacheAndMove(true, column);
        } else if (!shift && !VirtualMemory() && Option(kAllowAutoRowInsert) && LastRowHoldsAValue() &&
                   AppendRow()) {
            MoveTo(RowCount() - 1, column);
        }
        break;
    default:
        break;
    }
    return 1;
}

LRESULT SpaceKey(bool shift, bool ctrl)
{
    GridInstance& g = G();
    const std::int32_t row = g.view.currentRow;
    const std::uint16_t column = g.view.currentColumn;
    const std::uint32_t style = Ctx().style;
    // Shift+Space toggles the current row's selection and Ctrl+Space the current column's, when
    // the style allows; with both held nothing happens.
    if (shift && !ctrl) {
        if (style & (TBS_ROWSELECT | TBS_MULTIROW)) {
            SelectRow(!IsRowSelected(row), row);
        }
    } else if (ctrl && !shift) {
        if (style & (TBS_COLSELECT | TBS_MULTICOL)) {
            SelectColumn(!IsColumnSelected(column), column);
        }
    } else if (!ctrl && g.cols.editableColumns > 0 && IsColumnEditable(column)) {
        if (IsCheckBoxColumn(column)) {
            ToggleCheckBox(row, column);
        } else {
            BeginEditWith(WM_CHAR, ' ', 0);
        }
    }
    return 1;
}

LRESULT KeyDownWithoutRows(std::uint32_t key, bool shift, bool ctrl)
{
    // With no rows, a trapped Insert or a plain Down (with auto insertion) creates row 0; Tab
    // still moves focus or cells; other keys are left to the default handling.
    if ((key == VK_INSERT && Option(kTrapInsertKey)) ||
        (key == VK_DOWN && !shift && !ctrl && Option(kAllowAutoRowInsert))) {
        WithoutRedraw([] { return InsertRowRecord(0, nullptr); });
        return 1;
    }
    if (key == VK_TAB) {
        TabKey(shift, ctrl);
        return 1;
    }
    return 0;
}

LRESULT KeyDown(WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = G();
    if (ColumnCount() == 0) {
        return 0;
    }
    if (IsEditing()) {
        // While editing, keys go to the focused window, but never back to the grid itself, which
        // would loop.
        const HWND focus = Services(Window()).GetFocus();
        return focus != 0 && focus != Window() ? SendMessage(focus, WM_KEYDOWN, wParam, lParam) : 0;
    }
    // The key and the current cell are offered to the owner first; a non-zero reply means the
    // owner handled the key.
    g.frame.editorKey = static_cast<std::uint32_t>(wParam);
    g.frame.notify.row = g.view.currentRow;
    g.frame.notify.column = g.view.currentColumn;
    if (NotifyOwner(TBN_KEYDOWN) != 0 || !CurrentWindowAlive()) {
        return 0;
    }
    // The key is read back from editorKey after the notification, so whatever key the owner left
    // there is the one handled.
    const std::uint32_t key = g.frame.editorKey;
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    if (RowCount() == 0) {
        return KeyDownWithoutRows(key, shift, ctrl);
    }
    const std::uint16_t column = g.view.currentColumn;
    // The begin-edit key is checked before the mapped range, so it may lie outside it; check boxes
    // never open an editor with it.
    if (key == g.view.editKeys[0]) {
        if ((IsColumnEditable(column) || HasList(column)) && !IsCheckBoxColumn(column)) {
            BeginEditWith(WM_KEYDOWN, key, lParam);
            return 1;
        }
        return 0;
    }
    if (key < kFirstMappedKey || key > kLastMappedKey) {
        return 0;
    }
    switch (key) {
    case VK_TAB:
        TabKey(shift, ctrl);
        return 1;
    case VK_SPACE:
        return SpaceKey(shift, ctrl);
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl) {
            PageColumns(key == VK_NEXT);
        } else {
            PageRows(key == VK_NEXT);
        }
        return 1;
    case VK_HOME:
        // Ctrl+Home in a virtual-memory grid first loads the first rows of the data, then goes to
        // row 0; a grid destroyed or left empty by the load stops here.
        if (ctrl && VirtualMemory() && (LoadFirstRows(), !CurrentWindowAlive() || RowCount() == 0)) {
            return 1;
        }
        // Home without Ctrl stays in the current row.
        MoveTo(ctrl ? 0 : g.view.currentRow, FirstColumnOfRow());
        return 1;
    case VK_END:
        if (ctrl && VirtualMemory() && (LoadLastRows(), !CurrentWindowAlive() || RowCount() == 0)) {
            return 1;
        }
        MoveTo(ctrl ? RowCount() - 1 : g.view.currentRow, LastColumnOfRow());
        return 1;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return Arrow(key, shift, ctrl);
    case VK_INSERT:
        if (!Option(kTrapInsertKey)) {
            return 0;
        }
        WithoutRedraw([] { return msg::InsertAtCurRow(0, 0); });
        return 1;
    case VK_DELETE:
        // Delete, trapped or not, ends by sending the grid a line-up vertical scroll message.
        if (Option(kTrapDeleteKey)) {
            msg::RemoveCurRow(0, 0);
            if (!CurrentWindowAlive()) {
                return 1;
            }
        }
        SendMessage(Window(), WM_VSCROLL, SB_LINEUP, 0);
        return 1;
    case 'C':
    case 'V':
    case 'X':
        // Without Ctrl these letters return 0, so their character message can start an edit.
        if (!ctrl) {
            return 0;
        }
        if (key == 'C') {
            CopySelectionToClipboard(false);
        } else if (key == 'X') {
            CopySelectionToClipboard(true);
        } else {
            PasteFromClipboard();
        }
        return 1;
    case VK_F4:
        if (!HasList(column)) {
            return 0;
        }
        BeginEditWith(WM_KEYDOWN, key, lParam);
        return 1;
    case VK_F6:
        SwitchPane(shift);
        // The pane switch is done, but 0 is returned for F6.
        return 0;
    default:
        return 0;
    }
}

LRESULT Char(WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = G();
    if (ColumnCount() == 0) {
        return 0;
    }
    const auto ch = static_cast<std::uint32_t>(wParam);
    if (ch == VK_TAB) {
        return 0;
    }
    if (ch == VK_SPACE) {
        return 1; // handled when the key went down
    }
    const std::uint16_t column = g.view.currentColumn;
    // No edit starts without rows, in read-only or check-box columns, for the end and abort keys,
    // or while Ctrl is held (control characters such as Ctrl+C's); the character is still reported
    // handled.
    if (RowCount() == 0 || !IsColumnEditable(column) || IsCheckBoxColumn(column) ||
        ch == g.view.editKeys[1] || ch == g.view.editKeys[2] || KeyDown(VK_CONTROL)) {
        return 1;
    }
    // The editor starts with its whole text selected, so the character replaces the cell's content.
    BeginEditWith(WM_CHAR, wParam, lParam);
    return 1;
}

LRESULT SysKeyDown(WPARAM wParam, LPARAM lParam)
{
    const auto key = static_cast<std::uint32_t>(wParam);
    if ((key != VK_UP && key != VK_DOWN) || ColumnCount() == 0) {
        return 0;
    }
    // In a TBS_DROPDOWN grid Alt+Up and Alt+Down change the dropped state instead of opening a
    // cell's list.
    if (Ctx().style & TBS_DROPDOWN) {
        SetDroppedState(G().layout.collapsed);
        return 1;
    }
    // Otherwise they open the list of a current cell that has one, through the editor.
    if (RowCount() > 0 && HasList(G().view.currentColumn)) {
        BeginEditWith(WM_SYSKEYDOWN, wParam, lParam);
        return 1;
    }
    return 0;
}

} // namespace

LRESULT KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        return KeyDown(wParam, lParam);
    case WM_CHAR:
        return Char(wParam, lParam);
    case WM_SYSKEYDOWN:
        return SysKeyDown(wParam, lParam);
    default:
        return 0;
    }
}

void MoveToNextCell()
{
    GridInstance& g = G();
    if (ColumnCount() == 0) {
        return;
    }
    const std::int32_t row = g.view.currentRow;
    const std::uint16_t column = g.view.currentColumn;
    // A row may be appended only outside virtual-memory mode, and only when the grid is empty or
    // its last row holds a value.
    const bool canAppend =
        Option(kAllowAutoRowInsert) && !VirtualMemory() && (RowCount() == 0 || LastRowHoldsAValue());
    // Column-major order goes down the column; below the last row it goes to row 0 of the next
    // column, its pane group taken from whether that column is locked, and after the last column
    // it appends a row.
    if (Option(kMoveColMajor)) {
        if (row + 1 < RowCount()) {
            MoveTo(row + 1, column);
            return;
        }
        std::uint16_t next = NextPaneColumn(GroupOf(column), column);
        if (next == kNoColumn && GroupOf(column) == 1) {
            next = FirstVisibleColumnOf(2);
        }
        if (next != kNoColumn) {
            MoveTo(0, next, static_cast<std::uint16_t>((g.view.currentPane & 4) | (Locked(next) ? 1 : 2)));
        } else if (canAppend && AppendRow()) {
            MoveTo(RowCount() - 1, FirstColumnOfRow());
        }
        return;
    }
    // Row-major order goes to the next column, crossing from the fixed columns into group 2, then
    // to the first column of the next row, then appends.
    std::uint16_t next = NextPaneColumn(GroupOf(column), column);
    std::uint16_t pane = g.view.currentPane;
    if (next == kNoColumn && GroupOf(column) == 1) {
        next = FirstVisibleColumnOf(2);
        pane = static_cast<std::uint16_t>((pane & 4) | 2);
    }
    if (next != kNoColumn) {
        MoveTo(row, next, pane);
    } else if (row + 1 < RowCount()) {
        MoveTo(row + 1, FirstColumnOfRow());
    } else if (canAppend && AppendRow()) {
        MoveTo(RowCount() - 1, FirstColumnOfRow());
    }
}

void MoveToPrevCell()
{
    GridInstance& g = G();
    if (ColumnCount() == 0) {
        return;
    }
    const std::int32_t row = g.view.currentRow;
    const std::uint16_t column = g.view.currentColumn;
    std::uint16_t prev = PrevPaneColumn(GroupOf(column), column);
    if (prev == kNoColumn && GroupOf(column) != 1) {
        prev = LastVisibleColumn(1);
    }
    // Column-major order goes up; from row 0 it goes to the last row of the previous column,
    // staying in the current pane.
    if (Option(kMoveColMajor)) {
        if (row > 0) {
            MoveTo(row - 1, column);
        } else if (prev != kNoColumn && RowCount() > 0) {
            MoveTo(RowCount() - 1, prev);
        }
        return;
    }
    if (prev != kNoColumn) {
        MoveTo(row, prev);
    } else if (const std::uint16_t last = LastColumnOfRow(); row > 0 && last != kNoColumn) {
        MoveTo(row - 1, last, static_cast<std::uint16_t>((g.view.currentPane & 4) | (Locked(last) ? 1 : 2)));
    }
}

namespace msg {

// The API forms ignore both parameters and always return TBERR_OK, even when no move was possible.
LRESULT MoveToNext(WPARAM, LPARAM)
{
    MoveToNextCell();
    return TBERR_OK;
}

LRESULT MoveToPrev(WPARAM, LPARAM)
{
    MoveToPrevCell();
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
