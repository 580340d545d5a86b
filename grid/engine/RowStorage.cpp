/*
 * Keeps the grid's rows as fixed-size records packed one after another in a single byte block: a
 * row header holding the attribute reference at byte offset 4, followed by each column's value at
 * its valueOffset. ResolveRowRef and ResolveCellRef turn a message's wParam into a row or cell
 * (target, current, or selected) and can step the target as they go, while RememberRowRef records
 * where a selection walk resumes. InsertRowSpace and RemoveRowSpace only shift bytes;
 * InsertRowRecord and DeleteRowRecord wrap them with owner notifications, current-row fixes,
 * repaint and scroll bar updates. The msg handlers for row data, cell values and flags, move, copy
 * and row count are built on these.
 */
#include "engine/RowStorage.h"

#include "engine/ColumnModel.h"
#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/Sorting.h"
#include "engine/ValueParse.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <cstring>

namespace tabulon {

namespace {

RowState& Rows()
{
    return Inst().rows;
}

std::size_t RecordSize()
{
    return Inst().cols.recordSize;
}

// The most row space reserved ahead of the rows: a larger table grows step by step as it is filled.
constexpr std::size_t kMostReservedBytes = std::size_t{1} << 30;

bool VirtualMemory()
{
    return (Ctx().style & TBS_VIRTUALMEM) != 0;
}

// Fills the values of a fresh record with the columns' default values.
void FillDefaults(std::uint8_t* record)
{
    const auto& cols = Inst().cols.columns;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const ColumnDescriptor& c = cols[i];
        // Columns with an empty default, and columns of the unknown, bitmap or memo types, keep
        // the zero bytes of the fresh record.
        if (!c.defVal.empty() && c.dataType != TBT_UNKNOWN && c.dataType != TBT_DBBITMAP &&
            c.dataType != TBT_DBMEMO) {
            ParseDefaultValue(static_cast<std::uint16_t>(i), record + c.valueOffset);
        }
    }
}

// A row destination of a move or copy: -2 the row count, -1 the last row, else an existing row.
LRESULT CheckDestinationRow(LPARAM lParam, std::int32_t& destination)
{
    // Example with 5 rows: -2 gives 5, after the last row; -1 gives 4; 0 to 4 pass; anything else
    // is TBERR_BADROW.
    const auto d = static_cast<std::int32_t>(lParam);
    const std::int32_t count = Rows().rowCount;
    if (d == -2) {
        destination = count;
    } else if (d == -1) {
        destination = count - 1;
    } else if (d >= 0 && d < count) {
        destination = d;
    } else {
        return TBERR_BADROW;
    }
    return TBERR_OK;
}

// Puts a copy of the source record at the destination (room made there first). The copy gets its own
// attribute entries, so the two rows never share one.
LRESULT CopyRecord(std::int32_t& source, std::int32_t destination)
{
    const LRESULT r = InsertRowSpace(destination);
    if (r < 0) {
        return r;
    }
    // Inserting at the destination pushes every row at or after it down one, so a source there
    // moves too: source 3 with destination 1 becomes 4.
    if (source >= destination) {
        ++source;
    }
    std::uint8_t* to = RowRecord(destination);
    // The whole record is copied, header included, so the copy starts with the source's attribute
    // reference; MoveRow keeps it that way and CopyRow replaces it with a duplicate.
    std::memcpy(to, RowRecord(source), RecordSize());
    return TBERR_OK;
}

} // namespace

// Pointers from here point into the block's storage, so any later insert, erase, reserve or
// relayout of the block can invalidate them.
std::uint8_t* RowRecord(std::int32_t row)
{
    RowState& r = Rows();
    if (row < 0 || row >= r.rowCount) {
        return nullptr;
    }
    return r.block.data() + static_cast<std::size_t>(row) * RecordSize();
}

std::uint32_t& RowAttributeRef(std::uint8_t* record)
{
    return *reinterpret_cast<std::uint32_t*>(record + 4);
}

namespace {

// A row reference outside the rows: beyond them, a virtual-memory grid's row is one its cache does not hold.
LRESULT RowOutside(std::int32_t row)
{
    // A negative row is always TBERR_BADROW; a non-negative one is TBERR_ROWNOTLOADED only in
    // virtual-memory mode.
    return row >= 0 && VirtualMemory() ? TBERR_ROWNOTLOADED : TBERR_BADROW;
}

} // namespace

LRESULT ResolveRowRef(WPARAM wParam, RowRefUse use, std::int32_t& row)
{
    RowState& r = Rows();
    // The low two bits pick the row: 0 the target row, 1 the current row, 2 the first selected
    // row, 3 the next selected row after the remembered one.
    switch (wParam & 3) {
    case 0: {
        const std::int32_t t = r.targetRow;
        if (t == kHeadingRow) {
            if (!use.allowTable) {
                return TBERR_BADROW;
            }
            row = t;
            return TBERR_OK;
        }
        if (t == kNewRow) {
            if (!use.allowAppend) {
                return TBERR_BADROW;
            }
            row = r.rowCount;
            return TBERR_OK;
        }
        if (t < 0 || t >= r.rowCount) {
            return RowOutside(t);
        }
        row = t;
        // Bit 4 steps the target forward and bit 8 back, after the row has been taken; stepping
        // past either end leaves kNoneLeft, so the next call with mode 0 fails through RowOutside.
        // With appending allowed, the step may land on the row count itself.
        if (wParam & 4) {
            const std::int32_t last = use.allowAppend ? r.rowCount : r.rowCount - 1;
            r.targetRow = t + 1 <= last ? t + 1 : kNoneLeft;
        } else if (wParam & 8) {
            r.targetRow = t > 0 ? t - 1 : kNoneLeft;
        }
        return TBERR_OK;
    }
    case 1:
        if (Inst().view.currentRow < 0 || Inst().view.currentRow >= r.rowCount) {
            return TBERR_BADROW;
        }
        row = Inst().view.currentRow;
        return TBERR_OK;
    case 2: {
        // Selection walks are refused in virtual-memory mode.
        if (VirtualMemory()) {
            return TBERR_FAIL;
        }
        const std::int32_t s = FirstSelectedRow();
        // A negative result from the selection search is passed on as the error.
        if (s < 0) {
            return s;
        }
        row = s;
        return TBERR_OK;
    }
    default: {
        // Mode 3 needs a position recorded by RememberRowRef; once the search runs out, the record
        // is cleared so another mode 3 call fails until a row is remembered again.
        if (VirtualMemory() || !r.rowRemembered) {
            return TBERR_FAIL;
        }
        const std::int32_t s = NextSelectedRow(r.rememberedRow);
        if (s < 0) {
            r.rowRemembered = false;
            return s;
        }
        row = s;
        return TBERR_OK;
    }
    }
}

LRESULT ResolveCellRef(WPARAM wParam, bool allowTable, std::int32_t& row, std::uint16_t& column)
{
    RowState& r = Rows();
    ColumnState& cs = Inst().cols;
    const std::int32_t rowCount = r.rowCount;
    const std::int32_t colCount = ColumnCount();
    switch (wParam & 3) {
    case 0: {
        const std::int32_t tr = r.targetRow;
        const std::uint16_t tc = cs.targetColumn;
        // The heading row and kAllColumns pass only when allowTable is set.
        if (tr == kHeadingRow ? !allowTable : (tr < 0 || tr >= rowCount)) {
            return tr == kHeadingRow ? TBERR_BADROW : RowOutside(tr);
        }
        if (tc == kAllColumns ? !allowTable : tc >= colCount) {
            return TBERR_BADCOL;
        }
        row = tr;
        column = tc;
        // Bits 4 and 8 step forward or back through the cells, along the row, or down the column
        // when bit 16 is set, wrapping to the next line. Example along rows with 3 columns and 6
        // rows: from row 5 column 2 the column wraps to 0 and the row becomes 6, past the end, so
        // both targets become kNoneLeft. No stepping happens in virtual-memory mode.
        if (!VirtualMemory() && (wParam & 0xC)) {
            // A heading row or all-columns target steps as if from row or column 0.
            std::int32_t nr = tr == kHeadingRow ? 0 : tr;
            std::int32_t nc = tc == kAllColumns ? 0 : tc;
            const bool forward = (wParam & 4) != 0;
            const bool downColumns = (wParam & 0x10) != 0;
            std::int32_t& minor = downColumns ? nr : nc;
            std::int32_t& major = downColumns ? nc : nr;
            const std::int32_t minorCount = downColumns ? rowCount : colCount;
            const std::int32_t majorCount = downColumns ? colCount : rowCount;
            minor += forward ? 1 : -1;
            if (minor >= minorCount) {
                minor = 0;
                ++major;
            } else if (minor < 0) {
                minor = minorCount - 1;
                --major;
            }
            if (major < 0 || major >= majorCount) {
                r.targetRow = kNoneLeft;
                cs.targetColumn = static_cast<std::uint16_t>(kNoneLeft);
            } else {
                r.targetRow = nr;
                cs.targetColumn = static_cast<std::uint16_t>(nc);
            }
        }
        return TBERR_OK;
    }
    case 1:
        if (Inst().view.currentRow < 0 || Inst().view.currentRow >= rowCount) {
            return TBERR_BADROW;
        }
        if (Inst().view.currentColumn >= colCount) {
            return TBERR_BADCOL;
        }
        row = Inst().view.currentRow;
        column = Inst().view.currentColumn;
        return TBERR_OK;
    // Cells cannot be reached through the selection modes.
    default:
        return TBERR_FAIL;
    }
}

void RememberRowRef(std::int32_t row, WPARAM wParam, bool removal)
{
    RowState& r = Rows();
    r.rowRemembered = true;
    r.rememberedRow = row;
    // After a removal in a selection mode the remembered row steps back one, so the next selection
    // search starts at the row that slid into the removed place; removing row 0 stores -16.
    if (removal && (wParam & 3) >= 2) {
        r.rememberedRow = row == 0 ? -16 : row - 1;
    }
}

LRESULT InsertRowSpace(std::int32_t position)
{
    RowState& r = Rows();
    const std::size_t size = RecordSize();
    if (ColumnCount() == 0 || size == 0) {
        return TBERR_FAIL;
    }
    // position may equal the row count, which appends.
    if (position < 0 || position > r.rowCount) {
        return TBERR_BADROW;
    }
    // The new record is zero-filled, header and attribute reference included.
    r.block.insert(r.block.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(position) * size),
                   size, std::uint8_t{0});
    ++r.rowCount;
    return TBERR_OK;
}

void ReserveRowSpace(std::int32_t rows)
{
    RowState& r = Rows();
    const std::size_t size = RecordSize();
    // Only grows the reservation; a request at or below the current row count, or with no columns,
    // does nothing.
    if (rows <= r.rowCount || size == 0) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(rows) * size;
    // Over the limit nothing is reserved and the block grows as rows are added.
    if (bytes > kMostReservedBytes ||
        static_cast<std::size_t>(rows) * sizeof(RowEntry) > kMostReservedBytes) {
        return;
    }
    r.block.reserve(bytes);
    auto& entries = Inst().attrs.store.rows;
    // Room for one row entry per row still to come is reserved as well.
    entries.Reserve(entries.Size() + static_cast<std::size_t>(rows - r.rowCount));
}

LRESULT RemoveRowSpace(std::int32_t position)
{
    RowState& r = Rows();
    const std::size_t size = RecordSize();
    // The attribute entry of the removed record is not freed here; callers handle it first.
    if (ColumnCount() == 0 || size == 0 || r.block.empty()) {
        return TBERR_FAIL;
    }
    if (position < 0 || position >= r.rowCount) {
        return TBERR_BADROW;
    }
    const auto begin =
        r.block.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(position) * size);
    r.block.erase(begin, begin + static_cast<std::ptrdiff_t>(size));
    --r.rowCount;
    // The block's memory is released once the last row is gone.
    if (r.rowCount == 0) {
        r.block.clear();
        r.block.shrink_to_fit();
    }
    return TBERR_OK;
}

void RelayoutRows(const std::vector<ColumnDescriptor>& oldColumns, std::uint16_t oldSize,
                  const std::vector<ColumnDescriptor>& newColumns, std::uint16_t newSize)
{
    RowState& r = Rows();
    // Old and new columns are matched by index. Each keeps the shorter of its two lengths, and
    // bytes of a widened or added column stay zero.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(r.rowCount) * newSize, 0);
    for (std::int32_t row = 0; row < r.rowCount; ++row) {
        const std::uint8_t* from = r.block.data() + static_cast<std::size_t>(row) * oldSize;
        std::uint8_t* to = block.data() + static_cast<std::size_t>(row) * newSize;
        // The header, attribute reference included, is carried over unchanged.
        std::memcpy(to, from, kRowHeaderSize);
        for (std::size_t i = 0; i < oldColumns.size() && i < newColumns.size(); ++i) {
            const std::size_t n = std::min(oldColumns[i].dataLen, newColumns[i].dataLen);
            std::memcpy(to + newColumns[i].valueOffset, from + oldColumns[i].valueOffset, n);
        }
    }
    r.block = std::move(block);
}

LRESULT InsertRowRecord(std::int32_t position, const std::uint8_t* values)
{
    GridInstance& g = Inst();
    g.frame.notify.row = position;
    // A non-zero reply from the owner, or the window being destroyed while it answers, ends the
    // call with the position as the result and no row inserted.
    if (NotifyOwner(TBN_BEFOREINSERTROW) != 0 || !CurrentWindowAlive()) {
        return position;
    }
    // The owner may have changed the rows while it was asked.
    if (position > g.rows.rowCount) {
        return TBERR_BADROW;
    }
    const bool hadRows = g.rows.rowCount > 0;
    const LRESULT r = InsertRowSpace(position);
    if (r < 0) {
        return r;
    }
    // The current row shifts down with the rows below it; a table that had no rows keeps its
    // current row value.
    if (hadRows && g.view.currentRow >= position) {
        ++g.view.currentRow;
    }
    std::uint8_t* record = RowRecord(position);
    if (values) {
        // values must hold the full value part of a record, RecordSize minus the header.
        std::memcpy(record + kRowHeaderSize, values, RecordSize() - kRowHeaderSize);
    } else {
        FillDefaults(record);
    }
    // In virtual-memory mode the inserted row also gets a key.
    if (VirtualMemory()) {
        KeyInsertedRow(position);
    }
    InvalidateGridArea();
    UpdateAllScrollBars();
    NoteRowAdded(position);
    g.frame.notify.row = position;
    NotifyOwner(TBN_INSERTEDROW);
    return position;
}

LRESULT DeleteRowRecord(std::int32_t row)
{
    GridInstance& g = Inst();
    g.frame.notify.row = row;
    // A refusal returns kRowStepRefused, which SetRowCount treats as a clean stop.
    if (NotifyOwner(TBN_BEFOREDELETEROW) != 0 || !CurrentWindowAlive()) {
        return kRowStepRefused;
    }
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_BADROW; // the owner removed it meanwhile
    }
    // A queued removal leaves the row and the row count as they are.
    if (QueueRowRemoval(row)) {
        return TBERR_OK; // it stays, marked, until the queue is written
    }
    BoundRowRemoved(row);
    // The entry is freed while the record still exists; after RemoveRowSpace the record pointer is
    // no longer valid.
    g.attrs.store.FreeRowEntry(RowAttributeRef(record));
    const LRESULT r = RemoveRowSpace(row);
    if (r < 0) {
        return r;
    }
    // A current row equal to the removed one keeps its index; ClampViewToTable handles the case
    // where that now lies past the last row.
    if (g.view.currentRow > row) {
        --g.view.currentRow;
    }
    ClampViewToTable();
    InvalidateGridArea();
    UpdateAllScrollBars();
    g.frame.notify.row = row;
    NotifyOwner(TBN_DELETEDROW);
    return TBERR_OK;
}

namespace msg {

LRESULT SetTarget(WPARAM wParam, LPARAM lParam)
{
    RowState& r = Rows();
    auto row = static_cast<std::int32_t>(lParam);
    // Only -1 and kLastColumn are translated; every other value is stored as given and checked
    // when a reference resolves it.
    if (row == -1) {
        row = r.rowCount > 0 ? r.rowCount - 1 : 0;
    }
    std::uint16_t column = LOWORD(wParam);
    if (column == kLastColumn) {
        column = ColumnCount() > 0 ? static_cast<std::uint16_t>(ColumnCount() - 1) : 0;
    }
    r.targetRow = row;
    Inst().cols.targetColumn = column;
    return TBERR_OK;
}

LRESULT GetTargetRow(WPARAM, LPARAM)
{
    return Rows().targetRow;
}

LRESULT GetTargetCol(WPARAM, LPARAM)
{
    return Inst().cols.targetColumn;
}

LRESULT GetRowCount(WPARAM, LPARAM)
{
    return Rows().rowCount;
}

LRESULT SetRowCount(WPARAM, LPARAM lParam)
{
    const auto wanted = static_cast<std::int32_t>(lParam);
    if (wanted < 0) {
        return TBERR_FAIL;
    }
    LRESULT result = TBERR_OK;
    // Rows added here get default values but no insertion notifications.
    while (Rows().rowCount < wanted) {
        const std::int32_t position = Rows().rowCount;
        result = InsertRowSpace(position);
        if (result < 0) {
            return result;
        }
        FillDefaults(RowRecord(position));
    }
    while (Rows().rowCount > wanted) {
        const std::int32_t before = Rows().rowCount;
        // Rows are removed from the end one at a time, each with its owner notifications.
        result = DeleteRowRecord(before - 1);
        // Stop at the first deletion that did not happen (refused by the owner, or the grid is gone).
        if (result != TBERR_OK || !CurrentWindowAlive() || Rows().rowCount >= before) {
            return result == kRowStepRefused ? TBERR_OK : result;
        }
    }
    UpdateAllScrollBars();
    InvalidateGridArea();
    return result;
}

LRESULT GetRowData(WPARAM wParam, LPARAM lParam)
{
    if (Rows().rowCount == 0) {
        return TBERR_FAIL;
    }
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // The row is remembered before the copy so a mode 3 walk can continue from it.
    RememberRowRef(row, wParam, false);
    // The caller's buffer receives only the value part, RecordSize minus the header; the header
    // with its attribute reference is never exposed.
    std::memcpy(reinterpret_cast<void*>(lParam), RowRecord(row) + kRowHeaderSize,
                RecordSize() - kRowHeaderSize);
    return TBERR_OK;
}

LRESULT SetRowData(WPARAM wParam, LPARAM lParam)
{
    if (Rows().rowCount == 0) {
        return TBERR_FAIL;
    }
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    RememberRowRef(row, wParam, false);
    std::uint8_t* values = RowRecord(row) + kRowHeaderSize;
    // A null lParam clears every value of the row to zero bytes.
    if (lParam) {
        std::memcpy(values, reinterpret_cast<const void*>(lParam), RecordSize() - kRowHeaderSize);
    } else {
        std::memset(values, 0, RecordSize() - kRowHeaderSize);
    }
    // In a sorted table the row may need a new place, and the resort's result becomes the message
    // result.
    if (IsTableSorted()) {
        return ResortChangedRow(row);
    }
    tabulon::InvalidateRow(row);
    return TBERR_OK;
}

LRESULT InsertRow(WPARAM wParam, LPARAM lParam)
{
    const auto* values = reinterpret_cast<const std::uint8_t*>(lParam);
    std::int32_t position = 0;
    // A sorted table with values inserts at the place FindRowPlace finds; a place outside 0..row
    // count appends. A sorted table without values goes through ResolveRowRef like any other.
    if (IsTableSorted() && values) {
        position = FindRowPlace(values);
        if (position < 0 || position > Rows().rowCount) {
            position = Rows().rowCount;
        }
    } else {
        const LRESULT r = ResolveRowRef(wParam, {.allowAppend = true}, position);
        if (r < 0) {
            return r;
        }
        RememberRowRef(position, wParam, false);
    }
    return InsertRowRecord(position, values);
}

LRESULT RemoveRow(WPARAM wParam, LPARAM)
{
    if (Rows().rowCount == 0) {
        return TBERR_FAIL;
    }
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    // An edit in the row being removed is first ended with the edit command 2; that can destroy
    // the window.
    if (row == Inst().view.currentRow && IsEditing()) {
        SendMessage(Ctx().window, TBM_EDITCOMMAND, 2, 0);
        if (!CurrentWindowAlive()) {
            return TBERR_OK;
        }
    }
    const LRESULT d = DeleteRowRecord(row);
    if (d < 0) {
        return d;
    }
    // Remembered with removal set, so a selection walk resumes at the row that moved up into the
    // removed place.
    RememberRowRef(row, wParam, true);
    return TBERR_OK;
}

LRESULT MoveRow(WPARAM wParam, LPARAM lParam)
{
    if (Rows().rowCount == 0 || IsTableSorted()) {
        return TBERR_FAIL;
    }
    std::int32_t destination = 0;
    LRESULT r = CheckDestinationRow(lParam, destination);
    if (r < 0) {
        return r;
    }
    std::int32_t source = 0;
    r = ResolveRowRef(wParam, {}, source);
    if (r < 0) {
        return r;
    }
    // Inserting the row before itself or right after itself would leave it where it is.
    if (destination == source || destination == source + 1) {
        RememberRowRef(source, wParam, false);
        return TBERR_OK;
    }
    r = CopyRecord(source, destination);
    if (r < 0) {
        return r;
    }
    // The moved record keeps its attribute entry; the old place is dropped without freeing it.
    r = RemoveRowSpace(source);
    // Example: source 1 moved to destination 4 is copied to 4, the original at 1 is removed, and
    // the row ends at 3. Source 4 to destination 1 becomes source 5 in CopyRecord and the row ends
    // at 1.
    const std::int32_t moved = destination > source ? destination - 1 : destination;
    RememberRowRef(moved, wParam, false);
    InvalidateGridArea();
    return r;
}

LRESULT CopyRow(WPARAM wParam, LPARAM lParam)
{
    if (Rows().rowCount == 0) {
        return TBERR_FAIL;
    }
    std::int32_t destination = 0;
    LRESULT r = CheckDestinationRow(lParam, destination);
    if (r < 0) {
        return r;
    }
    std::int32_t source = 0;
    r = ResolveRowRef(wParam, {}, source);
    if (r < 0) {
        return r;
    }
    if (IsTableSorted()) {
        // A copy in a sorted table always lands right after its source, whatever destination was
        // given.
        destination = source + 1;
    }
    r = CopyRecord(source, destination);
    if (r < 0) {
        return r;
    }
    std::uint32_t& copyRef = RowAttributeRef(RowRecord(destination));
    // The copy gets its own duplicate of the source's entry in place of the shared reference.
    copyRef = Inst().attrs.store.DuplicateRowEntry(copyRef);
    RememberRowRef(destination, wParam, false);
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT GetValue(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const ColumnDescriptor& c = Inst().cols.columns[column];
    // Copies exactly the column's dataLen bytes into the caller's buffer.
    std::memcpy(reinterpret_cast<void*>(lParam), RowRecord(row) + c.valueOffset, c.dataLen);
    return TBERR_OK;
}

LRESULT SetValue(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    const ColumnDescriptor& c = Inst().cols.columns[column];
    std::uint8_t* value = RowRecord(row) + c.valueOffset;
    if (lParam) {
        std::memcpy(value, reinterpret_cast<const void*>(lParam), c.dataLen);
    } else {
        std::memset(value, 0, c.dataLen);
    }
    // The current cell is redrawn at once rather than waiting for the invalidation below.
    if (row == Inst().view.currentRow && column == Inst().view.currentColumn) {
        RedrawCellNow(row, column);
    }
    if (IsTableSorted() && IsSortKeyColumn(column)) {
        return ResortChangedRow(row);
    }
    tabulon::InvalidateCell(row, column);
    // On success the result is the row, not TBERR_OK.
    return row;
}

LRESULT GetTypedValue(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const ColumnDescriptor& c = Inst().cols.columns[column];
    const std::uint8_t* v = RowRecord(row) + c.valueOffset;
    auto* out = reinterpret_cast<std::uint8_t*>(lParam);
    double d = 0;
    // The value becomes an 8-byte double in the caller's buffer. Types in the first group clear
    // the buffer and report TBERR_NOTSUMMABLE; two types copy their 8 stored bytes as they are;
    // the rest convert a stored float or a signed or unsigned integer of 1, 2 or 4 bytes. Any
    // other type returns TBERR_OK and leaves the buffer untouched.
    switch (c.dataType) {
    case 39:
    case 47:
    case 50:
    case 60:
    case 61:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 148:
    case 149:
    case 153:
        std::memset(out, 0, 8);
        return TBERR_NOTSUMMABLE;
    case 62:
    case 133:
        std::memcpy(out, v, 8);
        return TBERR_OK;
    case 132: {
        float f;
        std::memcpy(&f, v, 4);
        d = f;
        break;
    }
    case 48:
    case 145:
        d = *v;
        break;
    case 129:
        // The stored byte is read as signed here and as unsigned for the two types above.
        d = static_cast<std::int8_t>(*v);
        break;
    case 52:
    case 130: {
        std::int16_t x;
        std::memcpy(&x, v, 2);
        d = x;
        break;
    }
    case 146: {
        std::uint16_t x;
        std::memcpy(&x, v, 2);
        d = x;
        break;
    }
    case 56:
    case 131: {
        std::int32_t x;
        std::memcpy(&x, v, 4);
        d = x;
        break;
    }
    case 147: {
        std::uint32_t x;
        std::memcpy(&x, v, 4);
        d = x;
        break;
    }
    default:
        return TBERR_OK;
    }
    std::memcpy(out, &d, 8);
    return TBERR_OK;
}

LRESULT GetNullFlag(WPARAM wParam, LPARAM)
{
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    // The flag word of the cell is the message result itself.
    return Inst().attrs.store.CellFlagWord(RowAttributeRef(RowRecord(row)),
                                           static_cast<std::int16_t>(column));
}

LRESULT SetNullFlag(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    std::uint16_t column = 0;
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    const LRESULT s =
        Inst().attrs.store.SetCellFlagWord(RowAttributeRef(RowRecord(row)), static_cast<std::int16_t>(column),
                                           static_cast<std::uint16_t>(lParam));
    // Only a successful change repaints the cell.
    if (s == TBERR_OK) {
        tabulon::InvalidateCell(row, column);
    }
    return s;
}

LRESULT SetRectKind(WPARAM wParam, LPARAM)
{
    // Kinds 0 to 7 are accepted.
    if (wParam > 7) {
        return TBERR_FAIL;
    }
    Rows().rectKind = static_cast<std::uint16_t>(wParam);
    return TBERR_OK;
}

LRESULT GetNotifyBlock(WPARAM, LPARAM lParam)
{
    // Only available when block selection is enabled in the option word.
    if (!(Inst().frame.options & TBO_BLOCKSELECT)) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const NotifyArgs& n = Inst().frame.notify;
    // A fixed 16-byte layout for the caller: first row, first column, last row, last column, each
    // column followed by two zeroed padding bytes.
    struct {
        std::int32_t firstRow;
        std::uint16_t firstCol;
        std::uint16_t unused1;
        std::int32_t lastRow;
        std::uint16_t lastCol;
        std::uint16_t unused2;
    } block{n.blockFirstRow, n.blockFirstCol, 0, n.blockLastRow, n.blockLastCol, 0};
    static_assert(sizeof block == 16);
    std::memcpy(reinterpret_cast<void*>(lParam), &block, sizeof block);
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
