/*
 * Keeps the grid's row, column and block selection and tells the owner about each change. Three
 * forms exist side by side: a single selected row or column that is always the current one
 * (TBS_ROWSELECT, TBS_COLSELECT), per-row and per-column marks kept in byte 0 of a row record and
 * in a column descriptor's field6 (TBS_MULTIROW, TBS_MULTICOL), and one rectangular block while
 * TBO_BLOCKSELECT is set. Public functions check the style and the arguments, then helpers change
 * the state, repaint the affected cells and notify the owner. Most notifications are followed by a
 * CurrentWindowAlive check, and the work stops with TBERR_OK once the grid is gone. The msg
 * handlers only unpack WPARAM and LPARAM into these calls.
 */
#include "engine/Selection.h"

#include "engine/ColumnModel.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/PendingAreas.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

namespace {

// In multi-row style this selects or clears every row; in single-row style it is accepted only for
// unselecting, and then stands for the current row.
constexpr std::int32_t kAllRows = -3;
constexpr std::uint16_t kAllColumnsSelect = 0xFFFD; // -3 as a 16-bit column
// NextSelectedColumn treats any value at or above this one as "before column 0", so a search that
// starts from it begins at column 0.
constexpr std::uint16_t kBeforeFirstColumn = 0xFFF0;

SelectionState& Sel()
{
    return Inst().sel;
}

std::int32_t RowCount()
{
    return Inst().rows.rowCount;
}

bool HasStyle(std::uint32_t bits)
{
    return (Ctx().style & bits) != 0;
}

bool BlockSelectionOn()
{
    return (Inst().frame.options & TBO_BLOCKSELECT) != 0;
}

// A row whose record is null counts as unmarked, so rows outside the table never read as selected.
bool RowMarked(std::int32_t row)
{
    const std::uint8_t* record = RowRecord(row);
    return record != nullptr && record[0] != 0;
}

// Sends a notification about a row; false when the grid did not survive it.
bool TellRow(std::uint16_t code, std::int32_t row)
{
    // The row travels in the shared notify arguments, so it has to be stored before NotifyOwner
    // runs.
    Inst().frame.notify.row = row;
    NotifyOwner(code);
    return CurrentWindowAlive();
}

bool TellColumn(std::uint16_t code, std::uint16_t column)
{
    Inst().frame.notify.column = column;
    NotifyOwner(code);
    return CurrentWindowAlive();
}

// Asks a before-notification; true when the owner agrees and the grid still lives.
bool OwnerAgreesRow(std::int32_t row)
{
    Inst().frame.notify.row = row;
    // A nonzero reply from the owner vetoes the selection; the window is checked only after the
    // reply has come back.
    return NotifyOwner(TBN_BEFOREROWSEL) == 0 && CurrentWindowAlive();
}

bool OwnerAgreesColumn(std::uint16_t column)
{
    Inst().frame.notify.column = column;
    return NotifyOwner(TBN_BEFORECOLSEL) == 0 && CurrentWindowAlive();
}

// Both TBN_BEFOREBLOCKSEL and the after-notifications read the block from these four fields.
void SetNotifyBlock(const BlockRecord& b)
{
    NotifyArgs& n = Inst().frame.notify;
    n.blockFirstRow = b.top;
    n.blockFirstCol = b.left;
    n.blockLastRow = b.bottom;
    n.blockLastCol = b.right;
}

bool TellBlock(std::uint16_t code, const BlockRecord& b)
{
    SetNotifyBlock(b);
    NotifyOwner(code);
    return CurrentWindowAlive();
}

BlockRecord ActiveBlock()
{
    const SelectionState& s = Sel();
    BlockRecord b;
    b.top = s.blockTop;
    b.left = s.blockLeft;
    b.bottom = s.blockBottom;
    b.right = s.blockRight;
    return b;
}

// Every edge is inclusive: a block with rows 2 to 4 and left and right both 1 holds (3, 1) but not
// (5, 1).
bool BlockHolds(const BlockRecord& b, std::int32_t row, std::int32_t column)
{
    return row >= b.top && row <= b.bottom && column >= b.left && column <= b.right;
}

// Repaints the cells of the block that the other block (when given) does not hold; only rows that show in
// a row pane can need it.
void InvalidateBlockCells(const BlockRecord& b, const BlockRecord* except)
{
    const LayoutState& l = Inst().layout;
    // With a horizontal split, the shown range spans both panes: pane 0 showing rows 10 to 20 and
    // pane 1 showing rows 100 to 110 give 10 to 110, so the rows between the panes are included
    // too.
    std::int32_t firstShown = l.rowPanes[0].firstRow;
    std::int32_t lastShown = l.rowPanes[0].lastRow;
    if (HorizontalSplitOn()) {
        firstShown = std::min(firstShown, l.rowPanes[1].firstRow);
        lastShown = std::max(lastShown, l.rowPanes[1].lastRow);
    }
    // The last row is the smallest of the block's bottom, the table's last row and the last shown
    // row. For example, block rows 5 to 50, shown rows 10 to 30 and a 40-row table repaint rows 10
    // to 30.
    const std::int32_t lastRow = std::min({b.bottom, RowCount() - 1, lastShown});
    const std::int32_t lastColumn = std::min<std::int32_t>(b.right, ColumnCount() - 1);
    for (std::int32_t row = std::max({b.top, 0, firstShown}); row <= lastRow; ++row) {
        for (std::int32_t column = b.left; column <= lastColumn; ++column) {
            if (!except || !BlockHolds(*except, row, column)) {
                InvalidateCell(row, static_cast<std::uint16_t>(column));
            }
        }
    }
}

// Scans every row of the table, so the cost grows with the row count.
std::int32_t CountSelectedRows()
{
    std::int32_t count = 0;
    for (std::int32_t row = 0; row < RowCount(); ++row) {
        count += RowMarked(row) ? 1 : 0;
    }
    return count;
}

std::int32_t CountSelectedColumns()
{
    // Counts the marks over the whole descriptor vector, not only up to ColumnCount.
    const auto& columns = Inst().cols.columns;
    return static_cast<std::int32_t>(std::count_if(columns.begin(), columns.end(),
                                                   [](const ColumnDescriptor& c) { return c.field6 != 0; }));
}

// Row -1 is the last row; false for a row that does not exist.
bool PlainRow(LPARAM lParam, std::int32_t& row)
{
    // The LPARAM is truncated to 32 bits. In an empty table -1 becomes -1 and the row is rejected.
    row = static_cast<std::int32_t>(lParam);
    if (row == -1) {
        row = RowCount() - 1;
    }
    return row >= 0 && row < RowCount();
}

// In single-row style the selected row is always the current row, so selecting a row moves the
// current cell to it and keeps the current column and pane.
LRESULT SelectSingleRow(bool on, std::int32_t row)
{
    GridInstance& g = Inst();
    std::uint16_t code = 0;
    if (on) {
        // A veto from the owner is not an error: the caller gets TBERR_OK and nothing changes.
        if (!OwnerAgreesRow(row)) {
            return TBERR_OK;
        }
        // Selecting the row that is already current and selected sends no further notifications,
        // but only after the owner has been asked.
        if (row == g.view.currentRow && g.sel.rowSelected) {
            return TBERR_OK;
        }
        if (g.sel.rowSelected) {
            // Cleared before the move, so that the move does not hand the selection over a second time.
            g.sel.rowSelected = false;
            InvalidateRow(g.view.currentRow);
            if (!TellRow(TBN_ROWUNSEL, g.view.currentRow)) {
                return TBERR_OK;
            }
        }
        // A negative result from SetCurrentCell is passed back, with rowSelected left false, so no
        // row stays selected.
        const LRESULT r = SetCurrentCell(row, g.view.currentColumn, g.view.currentPane);
        if (r < 0 || !CurrentWindowAlive()) {
            return r < 0 ? r : TBERR_OK;
        }
        g.sel.rowSelected = true;
        code = TBN_ROWSEL;
    } else {
        if (!g.sel.rowSelected) {
            return TBERR_OK;
        }
        g.sel.rowSelected = false;
        code = TBN_ROWUNSEL;
    }
    InvalidateRow(g.view.currentRow);
    if (!TellRow(code, g.view.currentRow)) {
        return TBERR_OK;
    }
    // TBN_SELCHANGE goes out only when the row that was asked for is the current row at this
    // point.
    if (row == g.view.currentRow) {
        NotifyOwner(TBN_SELCHANGE);
    }
    return TBERR_OK;
}

LRESULT SelectMultipleRow(bool on, std::int32_t row)
{
    // An unchanged mark sends no notifications at all, not even the owner's question.
    if (RowMarked(row) == on) {
        return TBERR_OK;
    }
    // Only selecting asks the owner; clearing a mark always goes ahead.
    if (on && !OwnerAgreesRow(row)) {
        return TBERR_OK;
    }
    // The record is fetched again after the owner's reply, because that reply can change the rows.
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_BADROW; // the owner removed it meanwhile
    }
    // The anchor is the start of the next SelectRowsTo range, and it is set whether the row was
    // marked or cleared.
    Sel().rowAnchor = row;
    record[0] = on ? 1 : 0;
    InvalidateRow(row);
    if (!TellRow(on ? TBN_ROWSEL : TBN_ROWUNSEL, row)) {
        return TBERR_OK;
    }
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

// Changes the mark of one row of a range or of all rows, asking the owner first when selecting; false
// when the grid is gone. notifyRow is the row argument of the notifications.
bool ChangeRowMark(bool on, std::int32_t row, std::int32_t notifyRow)
{
    if (RowMarked(row) == on) {
        return true;
    }
    // A veto is not a failure of the whole range: the function returns true while the grid lives,
    // so the caller goes on with the next row.
    if (on && !OwnerAgreesRow(notifyRow)) {
        return CurrentWindowAlive();
    }
    std::uint8_t* record = RowRecord(row);
    // A row whose record vanished during the owner's reply is skipped without notifications.
    if (!record) {
        return true;
    }
    record[0] = on ? 1 : 0;
    return TellRow(on ? TBN_ROWSEL : TBN_ROWUNSEL, notifyRow);
}

// Works like SelectSingleRow, with one difference: TBN_SELCHANGE is sent after every change that
// gets this far.
LRESULT SelectSingleColumn(bool on, std::uint16_t column)
{
    GridInstance& g = Inst();
    std::uint16_t code = 0;
    if (on) {
        if (!OwnerAgreesColumn(column)) {
            return TBERR_OK;
        }
        if (column == g.view.currentColumn && g.sel.columnSelected) {
            return TBERR_OK;
        }
        if (g.sel.columnSelected) {
            g.sel.columnSelected = false;
            InvalidateColumn(g.view.currentColumn);
            if (!TellColumn(TBN_COLUNSEL, g.view.currentColumn)) {
                return TBERR_OK;
            }
        }
        const LRESULT r = SetCurrentCell(g.view.currentRow, column, g.view.currentPane);
        if (r < 0 || !CurrentWindowAlive()) {
            return r < 0 ? r : TBERR_OK;
        }
        g.sel.columnSelected = true;
        code = TBN_COLSEL;
    } else {
        if (!g.sel.columnSelected) {
            return TBERR_OK;
        }
        g.sel.columnSelected = false;
        code = TBN_COLUNSEL;
    }
    InvalidateColumn(g.view.currentColumn);
    if (!TellColumn(code, g.view.currentColumn)) {
        return TBERR_OK;
    }
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

LRESULT SelectMultipleColumn(bool on, std::uint16_t column)
{
    auto& columns = Inst().cols.columns;
    if ((columns[column].field6 != 0) == on) {
        return TBERR_OK;
    }
    // Unlike rows, a column asks the owner both ways.
    if (!OwnerAgreesColumn(column)) {
        return TBERR_OK;
    }
    // The column is checked against the count again after the owner's reply, which can change the
    // columns.
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    // The anchor is the start of the next SelectColumnsTo range.
    Sel().columnAnchor = column;
    Inst().cols.columns[column].field6 = on ? 1 : 0;
    InvalidateColumn(column);
    if (!TellColumn(on ? TBN_COLSEL : TBN_COLUNSEL, column)) {
        return TBERR_OK;
    }
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

bool ChangeColumnMark(bool on, std::uint16_t column, std::uint16_t notifyColumn)
{
    // Columns beyond the count and unchanged marks are skipped as success, so a range or an
    // all-columns loop keeps going.
    if (column >= ColumnCount() || (Inst().cols.columns[column].field6 != 0) == on) {
        return true;
    }
    if (on && !OwnerAgreesColumn(notifyColumn)) {
        return CurrentWindowAlive();
    }
    if (column >= ColumnCount()) {
        return true;
    }
    Inst().cols.columns[column].field6 = on ? 1 : 0;
    return TellColumn(on ? TBN_COLSEL : TBN_COLUNSEL, notifyColumn);
}

// TBM_SELECTALLROWS and TBM_SELECTALLCOLS once the style is checked: each row or column whose mark
// differs changes with its own notifications.
LRESULT SetAllRowMarks(bool on)
{
    // An empty table is an error for both selecting and clearing.
    if (RowCount() == 0) {
        return TBERR_BADROW;
    }
    for (std::int32_t row = 0; row < RowCount(); ++row) {
        if (RowMarked(row) != on) {
            // Each row is its own notification argument here, unlike in a SelectRowsTo range.
            if (!ChangeRowMark(on, row, row)) {
                return TBERR_OK;
            }
            InvalidateRow(row);
        }
    }
    // Clearing moves the anchor too: with 5 rows the anchor and the TBN_SELCHANGE row both become
    // 4.
    const std::int32_t last = RowCount() - 1;
    Sel().rowAnchor = last;
    Inst().frame.notify.row = last;
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

LRESULT SetAllColumnMarks(bool on)
{
    if (ColumnCount() == 0) {
        return TBERR_BADCOL;
    }
    for (std::uint16_t column = 0; column < ColumnCount(); ++column) {
        if (!ChangeColumnMark(on, column, column)) {
            return TBERR_OK;
        }
    }
    const auto last = static_cast<std::uint16_t>(ColumnCount() - 1);
    Sel().columnAnchor = last;
    // The whole grid area is repainted once, instead of column by column as in SelectColumnsTo.
    InvalidateGridArea();
    Inst().frame.notify.column = last;
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

// The single selection of the current row or column goes with the current cell: the old one is
// unselected, the new one offered to the owner; false when the grid is gone.
bool HandOverSingleRow(std::int32_t oldRow, std::int32_t newRow)
{
    // The old row's TBN_ROWUNSEL goes out before the owner is asked about the new row.
    if (!TellRow(TBN_ROWUNSEL, oldRow)) {
        return false;
    }
    if (OwnerAgreesRow(newRow)) {
        if (!TellRow(TBN_ROWSEL, newRow)) {
            return false;
        }
        NotifyOwner(TBN_SELCHANGE);
    } else {
        // When the owner refuses the new row, the single selection is dropped, so neither row
        // stays selected.
        Sel().rowSelected = false;
    }
    if (!CurrentWindowAlive()) {
        return false;
    }
    // Both rows are repainted only after every notification has passed, and only while the grid
    // still lives.
    InvalidateRow(oldRow);
    InvalidateRow(newRow);
    return true;
}

bool HandOverSingleColumn(std::uint16_t oldColumn, std::uint16_t newColumn)
{
    // Follows the same order as HandOverSingleRow: unselect the old column, ask about the new one,
    // clear the flag on refusal, then repaint both.
    if (!TellColumn(TBN_COLUNSEL, oldColumn)) {
        return false;
    }
    if (OwnerAgreesColumn(newColumn)) {
        if (!TellColumn(TBN_COLSEL, newColumn)) {
            return false;
        }
        NotifyOwner(TBN_SELCHANGE);
    } else {
        Sel().columnSelected = false;
    }
    if (!CurrentWindowAlive()) {
        return false;
    }
    InvalidateColumn(oldColumn);
    InvalidateColumn(newColumn);
    return true;
}

} // namespace

bool IsRowSelected(std::int32_t row)
{
    // The multi-row style takes precedence: when it is set, the single-selection flag is not
    // consulted at all.
    if (HasStyle(TBS_MULTIROW)) {
        return RowMarked(row);
    }
    return HasStyle(TBS_ROWSELECT) && Sel().rowSelected && row == Inst().view.currentRow;
}

bool IsColumnSelected(std::uint16_t column)
{
    if (HasStyle(TBS_MULTICOL)) {
        return column < ColumnCount() && Inst().cols.columns[column].field6 != 0;
    }
    return HasStyle(TBS_COLSELECT) && Sel().columnSelected && column == Inst().view.currentColumn;
}

bool IsCellInBlock(std::int32_t row, std::uint16_t column)
{
    return BlockSelectionOn() && Sel().blockActive && BlockHolds(ActiveBlock(), row, column);
}

bool AnyRowSelected()
{
    if (HasStyle(TBS_MULTIROW)) {
        // Stops at the first marked row instead of counting them all.
        return NextSelectedRow(-1) >= 0;
    }
    return HasStyle(TBS_ROWSELECT) && Sel().rowSelected && RowCount() > 0;
}

bool AnyColumnSelected()
{
    if (HasStyle(TBS_MULTICOL)) {
        return CountSelectedColumns() > 0;
    }
    return HasStyle(TBS_COLSELECT) && Sel().columnSelected && ColumnCount() > 0;
}

bool SelectedBlock(BlockRecord& block)
{
    if (!BlockSelectionOn() || !Sel().blockActive) {
        return false;
    }
    block = ActiveBlock();
    return true;
}

std::int32_t FirstSelectedRow()
{
    // TBERR_FAIL means the style does not allow the call; TBERR_BADROW means an empty table or no
    // marked row.
    if (!HasStyle(TBS_MULTIROW)) {
        return TBERR_FAIL;
    }
    if (RowCount() == 0 || CountSelectedRows() == 0) {
        return TBERR_BADROW;
    }
    return NextSelectedRow(-1);
}

std::int32_t NextSelectedRow(std::int32_t after)
{
    // Any `after` of -1 or lower starts the search at row 0; kNoneLeft comes back when no marked
    // row follows.
    for (std::int32_t row = std::max(after + 1, 0); row < RowCount(); ++row) {
        if (RowMarked(row)) {
            return row;
        }
    }
    return kNoneLeft;
}

std::int32_t FirstSelectedColumn()
{
    if (!HasStyle(TBS_MULTICOL)) {
        return TBERR_FAIL;
    }
    if (ColumnCount() == 0 || CountSelectedColumns() == 0) {
        return TBERR_BADCOL;
    }
    return NextSelectedColumn(kBeforeFirstColumn);
}

std::int32_t NextSelectedColumn(std::uint16_t after)
{
    // For example, after 5 starts at column 6, and after kBeforeFirstColumn starts at column 0.
    const std::int32_t start = after >= kBeforeFirstColumn ? 0 : after + 1;
    for (std::int32_t column = start; column < ColumnCount(); ++column) {
        if (Inst().cols.columns[static_cast<std::size_t>(column)].field6 != 0) {
            return column;
        }
    }
    return kNoneLeft;
}

LRESULT SelectRow(bool on, std::int32_t row)
{
    if (HasStyle(TBS_MULTIROW)) {
        // In multi-row style kAllRows goes through the style check in SelectAllRows again.
        if (row == kAllRows) {
            return SelectAllRows(on);
        }
        if (!PlainRow(row, row)) {
            return TBERR_BADROW;
        }
        return SelectMultipleRow(on, row);
    }
    if (HasStyle(TBS_ROWSELECT)) {
        // In single-row style, kAllRows with on set reaches PlainRow, which rejects -3 as
        // TBERR_BADROW.
        if (row == kAllRows && !on) {
            row = Inst().view.currentRow;
        } else if (!PlainRow(row, row)) {
            return TBERR_BADROW;
        }
        return SelectSingleRow(on, row);
    }
    return TBERR_FAIL;
}

LRESULT SelectRowsTo(bool on, std::int32_t row)
{
    if (!HasStyle(TBS_MULTIROW)) {
        return TBERR_FAIL;
    }
    if (!PlainRow(row, row)) {
        return TBERR_BADROW;
    }
    SelectionState& s = Sel();
    // With no anchor yet, the range is only the target row.
    if (s.rowAnchor < 0) {
        s.rowAnchor = row;
    }
    // An anchor left beyond the rows by a removal reaches only as far as the rows go.
    const std::int32_t first = std::min(s.rowAnchor, row);
    const std::int32_t last = std::min(std::max(s.rowAnchor, row), RowCount() - 1);
    // Every notification of the range names the range's end, the row the owner asked for.
    for (std::int32_t r = first; r <= last; ++r) {
        // A veto skips one row and the loop goes on; only a gone grid ends it, and then no
        // TBN_SELCHANGE is sent.
        if (!ChangeRowMark(on, r, row)) {
            return TBERR_OK;
        }
        InvalidateRow(r);
    }
    Sel().rowAnchor = row;
    Inst().frame.notify.row = row;
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

LRESULT SelectAllRows(bool on)
{
    if (!HasStyle(TBS_MULTIROW)) {
        return TBERR_FAIL;
    }
    return SetAllRowMarks(on);
}

LRESULT SelectColumn(bool on, std::uint16_t column)
{
    if (HasStyle(TBS_MULTICOL)) {
        // In multi-column style kAllColumnsSelect goes through SelectAllColumns; in single-column
        // style it is accepted only for unselecting, and then stands for the current column.
        if (column == kAllColumnsSelect) {
            return SelectAllColumns(on);
        }
        if (!PlainColumn(column, column)) {
            return TBERR_BADCOL;
        }
        return SelectMultipleColumn(on, column);
    }
    if (HasStyle(TBS_COLSELECT)) {
        if (column == kAllColumnsSelect && !on) {
            column = Inst().view.currentColumn;
        } else if (!PlainColumn(column, column)) {
            return TBERR_BADCOL;
        }
        return SelectSingleColumn(on, column);
    }
    return TBERR_FAIL;
}

LRESULT SelectColumnsTo(bool on, std::uint16_t column)
{
    if (!HasStyle(TBS_MULTICOL)) {
        return TBERR_FAIL;
    }
    if (!PlainColumn(column, column)) {
        return TBERR_BADCOL;
    }
    SelectionState& s = Sel();
    if (s.columnAnchor < 0) {
        s.columnAnchor = column;
    }
    // Works like SelectRowsTo: the range runs from the anchor to the target, capped at the last
    // column, and each notification names the target.
    const std::int32_t first = std::min<std::int32_t>(s.columnAnchor, column);
    const std::int32_t last =
        std::min<std::int32_t>(std::max<std::int32_t>(s.columnAnchor, column), ColumnCount() - 1);
    for (std::int32_t c = first; c <= last; ++c) {
        if (!ChangeColumnMark(on, static_cast<std::uint16_t>(c), column)) {
            return TBERR_OK;
        }
        InvalidateColumn(static_cast<std::uint16_t>(c));
    }
    Sel().columnAnchor = column;
    Inst().frame.notify.column = column;
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

LRESULT SelectAllColumns(bool on)
{
    if (!HasStyle(TBS_MULTICOL)) {
        return TBERR_FAIL;
    }
    return SetAllColumnMarks(on);
}

LRESULT SelectBlock(bool on, const BlockRecord* record)
{
    if (!BlockSelectionOn()) {
        return TBERR_FAIL;
    }
    BlockRecord wanted;
    if (record) {
        wanted = *record;
        // Both row corners have to lie in the table, and both column corners have to be below the
        // column count.
        if (wanted.top < 0 || wanted.top >= RowCount() || wanted.bottom < 0 || wanted.bottom >= RowCount()) {
            return TBERR_BADROW;
        }
        if (wanted.left >= ColumnCount() || wanted.right >= ColumnCount()) {
            return TBERR_BADCOL;
        }
        // The corners may come in any order: top 7 and bottom 3 are swapped to give rows 3 to 7.
        if (wanted.top > wanted.bottom) {
            std::swap(wanted.top, wanted.bottom);
        }
        if (wanted.left > wanted.right) {
            std::swap(wanted.left, wanted.right);
        }
        // The two unused fields are zeroed, so GetSelBlock hands them out as zero.
        wanted.unused1 = wanted.unused2 = 0;
    }
    SelectionState& s = Sel();
    const HWND hwnd = Ctx().window;
    // Selecting needs a record; unselecting, or selecting with no record, drops the active block.
    if (on && record) {
        const BlockRecord old = ActiveBlock();
        const bool wasActive = s.blockActive;
        // Asking again for the block that is already active sends nothing.
        if (wasActive && old.top == wanted.top && old.left == wanted.left && old.bottom == wanted.bottom &&
            old.right == wanted.right) {
            return TBERR_OK;
        }
        // The owner sees the proposed block in the notify arguments while it decides on
        // TBN_BEFOREBLOCKSEL.
        SetNotifyBlock(wanted);
        if (NotifyOwner(TBN_BEFOREBLOCKSEL) != 0 || !CurrentWindowAlive()) {
            return TBERR_OK;
        }
        // The old block is reported as unselected before the state changes, and its corners are
        // still the old ones.
        if (wasActive && !TellBlock(TBN_BLOCKUNSEL, old)) {
            return TBERR_OK;
        }
        s.blockTop = wanted.top;
        s.blockLeft = wanted.left;
        s.blockBottom = wanted.bottom;
        s.blockRight = wanted.right;
        s.blockActive = true;
        if (!wasActive) {
            InvalidateCell(Inst().view.currentRow, Inst().view.currentColumn);
        }
        // Only the cells that differ are repainted: going from rows 1 to 3 to rows 2 to 4 over the
        // same columns repaints row 1 and row 4.
        if (wasActive) {
            InvalidateBlockCells(old, &wanted);
        }
        InvalidateBlockCells(wanted, wasActive ? &old : nullptr);
        // The invalidated cells are painted at once, before TBN_BLOCKSEL goes out.
        Services(hwnd).UpdateWindow(hwnd);
        if (!TellBlock(TBN_BLOCKSEL, wanted)) {
            return TBERR_OK;
        }
    } else {
        if (!s.blockActive) {
            return TBERR_OK;
        }
        const BlockRecord old = ActiveBlock();
        if (!TellBlock(TBN_BLOCKUNSEL, old)) {
            return TBERR_OK;
        }
        s.blockActive = false;
        InvalidateBlockCells(old, nullptr);
    }
    NotifyOwner(TBN_SELCHANGE);
    return TBERR_OK;
}

void SelectionFollowsCurrentCell(std::int32_t oldRow, std::uint16_t oldColumn)
{
    GridInstance& g = Inst();
    // Reads the current cell after it has moved; the old cell comes from the arguments. Each
    // handover that finds the grid gone ends the function.
    const std::int32_t newRow = g.view.currentRow;
    const std::uint16_t newColumn = g.view.currentColumn;
    if (HasStyle(TBS_ROWSELECT) && g.sel.rowSelected && newRow != oldRow &&
        !HandOverSingleRow(oldRow, newRow)) {
        return;
    }
    if (HasStyle(TBS_COLSELECT) && g.sel.columnSelected && newColumn != oldColumn &&
        !HandOverSingleColumn(oldColumn, newColumn)) {
        return;
    }
    // When the current cell leaves the block, the block shrinks to that cell through SelectBlock,
    // which asks the owner. A move from (3, 2) to (8, 2) with the block on rows 1 to 4 gives the
    // block (8, 2) to (8, 2).
    if (BlockSelectionOn() && g.sel.blockActive && !BlockHolds(ActiveBlock(), newRow, newColumn)) {
        BlockRecord cell;
        cell.top = cell.bottom = newRow;
        cell.left = cell.right = newColumn;
        SelectBlock(true, &cell);
    }
}

void DropSelectionForStyle(std::uint32_t oldStyle, std::uint32_t newStyle)
{
    // Only the bits set in the old style and cleared in the new one count. An old style of
    // ROWSELECT|MULTIROW and a new one of ROWSELECT give MULTIROW, so every row mark is cleared
    // with its notifications.
    const std::uint32_t dropped = oldStyle & ~newStyle;
    SelectionState& s = Sel();
    if (dropped & TBS_ROWSELECT) {
        s.rowSelected = false;
    }
    if (dropped & TBS_COLSELECT) {
        s.columnSelected = false;
    }
    if (dropped & TBS_MULTIROW) {
        // The result is ignored, so an empty table simply has no marks to clear.
        SetAllRowMarks(false);
        // The row notifications can end the grid, which would leave nothing for the column marks
        // to act on.
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    if (dropped & TBS_MULTICOL) {
        SetAllColumnMarks(false);
    }
}

void ResetSelectionState()
{
    SelectionState& s = Sel();
    // After a reset, the current row and column count as selected as long as their
    // single-selection style is set.
    s.rowSelected = HasStyle(TBS_ROWSELECT);
    s.columnSelected = HasStyle(TBS_COLSELECT);
    // An anchor of -1 makes the next range selection start at its own target.
    s.rowAnchor = -1;
    s.columnAnchor = -1;
    // The rows of an active block are gone; block selection keeps a block, now of the first cell.
    if (s.blockActive) {
        s.blockTop = s.blockBottom = 0;
        s.blockLeft = s.blockRight = 0;
    }
}

void FollowBlockSelectOption()
{
    SelectionState& s = Sel();
    // Turning the option off drops the block with no repaint and no notification.
    if (!BlockSelectionOn()) {
        s.blockActive = false;
        return;
    }
    // Turning the option on with no block active starts a block made of the current cell, so an
    // active block exists from then on.
    if (!s.blockActive) {
        s.blockTop = s.blockBottom = Inst().view.currentRow;
        s.blockLeft = s.blockRight = Inst().view.currentColumn;
        s.blockActive = true;
    }
}

namespace msg {

LRESULT GetRowSelected(WPARAM, LPARAM lParam)
{
    if (!HasStyle(TBS_ROWSELECT | TBS_MULTIROW)) {
        return TBERR_FAIL;
    }
    std::int32_t row = 0;
    // The row comes from lParam, and -1 stands for the last row.
    if (!PlainRow(lParam, row)) {
        return TBERR_BADROW;
    }
    return IsRowSelected(row) ? 1 : 0;
}

LRESULT SelectRow(WPARAM wParam, LPARAM lParam)
{
    return tabulon::SelectRow(wParam != 0, static_cast<std::int32_t>(lParam));
}

LRESULT SelectRowsTo(WPARAM wParam, LPARAM lParam)
{
    return tabulon::SelectRowsTo(wParam != 0, static_cast<std::int32_t>(lParam));
}

LRESULT SelectAllRows(WPARAM wParam, LPARAM)
{
    return tabulon::SelectAllRows(wParam != 0);
}

LRESULT GetRowSelCount(WPARAM, LPARAM)
{
    if (HasStyle(TBS_MULTIROW)) {
        return CountSelectedRows();
    }
    if (HasStyle(TBS_ROWSELECT)) {
        return RowCount() > 0 && Sel().rowSelected ? 1 : 0;
    }
    return TBERR_FAIL;
}

LRESULT GetSelRows(WPARAM, LPARAM lParam)
{
    if (!HasStyle(TBS_MULTIROW)) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    auto* out = reinterpret_cast<std::int32_t*>(lParam);
    // Writes the selected rows in ascending order. The caller's buffer needs room for one entry
    // per selected row, and the result is TBERR_OK, not the count.
    for (std::int32_t row = NextSelectedRow(-1); row >= 0; row = NextSelectedRow(row)) {
        *out++ = row;
    }
    return TBERR_OK;
}

LRESULT GetFirstSelRow(WPARAM, LPARAM)
{
    return FirstSelectedRow();
}

LRESULT GetNextSelRow(WPARAM, LPARAM lParam)
{
    const auto row = static_cast<std::int32_t>(lParam);
    // The starting row has to be an existing row, so -1 is rejected here; the first marked row
    // comes from GetFirstSelRow.
    if (row < 0 || row >= RowCount()) {
        return TBERR_BADROW;
    }
    return NextSelectedRow(row);
}

LRESULT GetSingleSelRow(WPARAM, LPARAM)
{
    if (!HasStyle(TBS_ROWSELECT)) {
        return TBERR_FAIL;
    }
    // kNoneLeft means that no row is selected.
    return RowCount() > 0 && Sel().rowSelected ? Inst().view.currentRow : kNoneLeft;
}

LRESULT GetColSelected(WPARAM wParam, LPARAM)
{
    if (!HasStyle(TBS_COLSELECT | TBS_MULTICOL)) {
        return TBERR_FAIL;
    }
    std::uint16_t column = 0;
    // Unlike the row queries, the column comes from wParam.
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    return IsColumnSelected(column) ? 1 : 0;
}

LRESULT SelectCol(WPARAM wParam, LPARAM lParam)
{
    // The packing is the reverse of SelectRow's: the column is in the low word of wParam and the
    // on flag in lParam.
    return tabulon::SelectColumn(lParam != 0, LOWORD(wParam));
}

LRESULT SelectColsTo(WPARAM wParam, LPARAM lParam)
{
    return tabulon::SelectColumnsTo(lParam != 0, LOWORD(wParam));
}

LRESULT SelectAllCols(WPARAM, LPARAM lParam)
{
    return tabulon::SelectAllColumns(lParam != 0);
}

LRESULT GetColSelCount(WPARAM, LPARAM)
{
    if (HasStyle(TBS_MULTICOL)) {
        return CountSelectedColumns();
    }
    if (HasStyle(TBS_COLSELECT)) {
        return ColumnCount() > 0 && Sel().columnSelected ? 1 : 0;
    }
    return TBERR_FAIL;
}

LRESULT GetSelCols(WPARAM, LPARAM lParam)
{
    if (!HasStyle(TBS_MULTICOL)) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    auto* out = reinterpret_cast<std::uint16_t*>(lParam);
    for (std::int32_t column = NextSelectedColumn(kBeforeFirstColumn); column >= 0;
         column = NextSelectedColumn(static_cast<std::uint16_t>(column))) {
        *out++ = static_cast<std::uint16_t>(column);
    }
    return TBERR_OK;
}

LRESULT GetFirstSelCol(WPARAM, LPARAM)
{
    return FirstSelectedColumn();
}

LRESULT GetNextSelCol(WPARAM wParam, LPARAM)
{
    const std::uint16_t column = LOWORD(wParam);
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    return NextSelectedColumn(column);
}

LRESULT GetSingleSelCol(WPARAM, LPARAM)
{
    if (!HasStyle(TBS_COLSELECT)) {
        return TBERR_FAIL;
    }
    return ColumnCount() > 0 && Sel().columnSelected ? Inst().view.currentColumn : kNoneLeft;
}

LRESULT GetEditSel(WPARAM, LPARAM)
{
    if (!IsEditing()) {
        return TBERR_FAIL;
    }
    // The start and end positions are packed as the low and high words, so any position above
    // 65535 is truncated.
    const POINT sel = Platform().editors->GetSel(EditorWindow());
    return static_cast<LRESULT>(
        MAKELONG(static_cast<std::uint16_t>(sel.x), static_cast<std::uint16_t>(sel.y)));
}

LRESULT SetEditSel(WPARAM wParam, LPARAM lParam)
{
    if (!IsEditing()) {
        return TBERR_FAIL;
    }
    Platform().editors->SetSel(EditorWindow(), static_cast<int>(wParam), static_cast<int>(lParam));
    return TBERR_OK;
}

LRESULT GetCellSelected(WPARAM wParam, LPARAM lParam)
{
    if (!BlockSelectionOn()) {
        return TBERR_FAIL;
    }
    std::int32_t row = static_cast<std::int32_t>(lParam);
    if (row == -1) {
        row = RowCount() - 1;
    }
    std::uint16_t column = LOWORD(wParam);
    // kLastColumn stands for the last column. Rows and columns are not range-checked; cells
    // outside the block just read as 0.
    if (column == kLastColumn) {
        column = static_cast<std::uint16_t>(ColumnCount() - 1);
    }
    return IsCellInBlock(row, column) ? 1 : 0;
}

LRESULT GetSelBlock(WPARAM, LPARAM lParam)
{
    if (!BlockSelectionOn()) {
        return TBERR_FAIL;
    }
    // A missing block is reported as kNoneLeft before a null buffer is even checked.
    if (!Sel().blockActive) {
        return kNoneLeft;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const BlockRecord b = ActiveBlock();
    // Copies the whole BlockRecord, including its unused fields.
    std::memcpy(reinterpret_cast<void*>(lParam), &b, sizeof b);
    return TBERR_OK;
}

LRESULT SelectBlock(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam always drops the block, whatever wParam holds. A zero wParam with a record
    // also drops it, but only after the record passes SelectBlock's validation.
    if (lParam == 0) {
        return tabulon::SelectBlock(false, nullptr);
    }
    BlockRecord b;
    std::memcpy(&b, reinterpret_cast<const void*>(lParam), sizeof b);
    return tabulon::SelectBlock(wParam != 0, &b);
}

} // namespace msg

} // namespace tabulon
