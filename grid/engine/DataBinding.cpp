#include "engine/DataBinding.h"

#include "engine/ColumnModel.h"
#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

namespace {

constexpr std::uint16_t kNullBit = 0x1;
constexpr std::int32_t kMarkerWidth = 10;

BindingState& B()
{
    return Inst().binding;
}

DataSource* Source()
{
    return B().source.get();
}

// The record of a cached row's key (its number less one); 0, no record, for a key that cannot be one.
std::int32_t RecordOfKey(std::int32_t key)
{
    return key >= 0 && key < INT32_MAX ? key + 1 : 0;
}

bool QueueMode()
{
    return (B().flags & kQueueMode) != 0;
}

std::int32_t MarkerColumn()
{
    const auto& cols = Inst().cols.columns;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].name == kQueueMarkerColumn) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint16_t CellFlags(std::int32_t row, std::uint16_t column)
{
    std::uint8_t* record = RowRecord(row);
    return record
               ? Inst().attrs.store.CellFlagWord(RowAttributeRef(record), static_cast<std::int16_t>(column))
               : 0;
}

void SetNullBit(std::int32_t row, std::uint16_t column, bool null)
{
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return;
    }
    // A row without attribute entries has no flags to clear.
    if (!null && RowAttributeRef(record) == 0) {
        return;
    }
    AttributeStore& store = Inst().attrs.store;
    const std::uint16_t word = store.CellFlagWord(RowAttributeRef(record), static_cast<std::int16_t>(column));
    const std::uint16_t now = null ? (word | kNullBit) : (word & ~kNullBit);
    if (now != word) {
        store.SetCellFlagWord(RowAttributeRef(record), static_cast<std::int16_t>(column), now);
    }
}

// Shows the state of a queued row in the marker column (a letter, or the matching picture); 0 clears it.
void ShowMarker(std::int32_t row, char state)
{
    const std::int32_t column = MarkerColumn();
    std::uint8_t* record = RowRecord(row);
    if (column < 0 || !record || !(B().flags & kQueueMarkerShown)) {
        return;
    }
    const ColumnDescriptor& c = Inst().cols.columns[static_cast<std::size_t>(column)];
    if (c.dataType == TBT_BITMAP && c.dataLen >= 4) {
        const SharedResources& pictures = Module().shared;
        const HBITMAP picture = state == 'A'   ? pictures.addPicture
                                : state == 'D' ? pictures.deletePicture
                                : state == 'U' ? pictures.updatePicture
                                               : HBITMAP{0};
        const auto value = static_cast<std::uint32_t>(picture);
        std::memcpy(record + c.valueOffset, &value, sizeof value);
    } else if (c.dataLen >= 1) {
        record[c.valueOffset] = static_cast<std::uint8_t>(state);
    }
    InvalidateRow(row);
}

std::vector<BindingState::QueueEntry>::iterator FindEntry(std::int32_t row)
{
    auto& q = B().queue;
    auto it = std::lower_bound(q.begin(), q.end(), row,
                               [](const BindingState::QueueEntry& e, std::int32_t r) { return e.row < r; });
    return it != q.end() && it->row == row ? it : q.end();
}

// Rows that come or go move the entries after them; the entries of a row cache are kept by record and stay.
void ShiftEntriesAfter(std::int32_t row, std::int32_t delta)
{
    if (InVirtualMode()) {
        return;
    }
    for (auto& e : B().queue) {
        if (e.row > row) {
            e.row += delta;
        }
    }
}

// Writes the row's bound cells into the record (a new one when adding): all of them or, on an error, none.
LRESULT WriteBoundRow(std::int32_t row, std::int32_t record, bool add)
{
    DataSource* source = Source();
    std::uint8_t* values = RowRecord(row);
    if (!source || !values) {
        return TBERR_FAIL;
    }
    // A cached row's key is its place in the source, not the source's key.
    const std::int32_t key = InVirtualMode() ? DataSource::kNoKey : CachedRowKey(row);
    LRESULT r = add ? source->AddNew() : source->BeginUpdate(record, key);
    if (r < 0) {
        return r;
    }
    const auto& cols = Inst().cols.columns;
    for (std::size_t i = 0; i < cols.size() && r >= 0; ++i) {
        const ColumnDescriptor& c = cols[i];
        if (!IsFieldColumn(c)) {
            continue;
        }
        r = (CellFlags(row, static_cast<std::uint16_t>(i)) & kNullBit)
                ? source->SetFieldNull(c.boundField)
                : source->WriteField(c.boundField, c.dataType, values + c.valueOffset, c.dataLen);
    }
    if (r < 0) {
        source->CancelUpdate();
        return r;
    }
    r = source->EndUpdate();
    if (r < 0 || !CurrentWindowAlive()) {
        return r;
    }
    // A new record has its key now; the row keeps it for later updates (unless the owner, told of the
    // write, took the row away).
    if (add && !InVirtualMode() && RowRecord(row)) {
        SetRowKey(RowAttributeRef(RowRecord(row)), static_cast<std::uint32_t>(source->CurrentKey()));
    }
    return TBERR_OK;
}

// A queued row of a row cache keeps a copy of itself as it is now: what the queue writes, and what the row
// shows when it comes back into view after the cache moved on.
void SaveQueuedRow(BindingState::QueueEntry& e, std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    if (record) {
        e.copy = B().savedRows.Save(e.copy, record, RowAttributeRef(record), Inst().cols.columns,
                                    Inst().attrs.store);
    }
}

// The source's own key of a record, by which a later write finds it should the numbers have moved.
std::int32_t SourceKeyOfRecord(std::int32_t record)
{
    DataSource* source = Source();
    return source && source->Position(record) == 0 ? source->CurrentKey() : DataSource::kNoKey;
}

// Queue mode: the row's change waits in the queue, and its marker shows it.
void QueueRowChange(std::int32_t row, char state)
{
    BindingState& b = B();
    if (!RowRecord(row)) {
        return;
    }
    const bool cached = InVirtualMode();
    // A row added to a row cache has no record yet; its key comes from below 0, where no record's is.
    const bool added = cached && state == 'A';
    if (added) {
        b.lastAddedKey = b.lastAddedKey > INT32_MIN + 1 ? b.lastAddedKey - 1 : -1;
        SetRowKey(RowAttributeRef(RowRecord(row)), static_cast<std::uint32_t>(b.lastAddedKey));
    }
    const std::int32_t key = cached ? CachedRowKey(row) : row;
    auto it = added ? b.queue.end() : FindEntry(key);
    if (it == b.queue.end()) {
        if (state == 'A') {
            ShiftEntriesAfter(key - 1, 1);
        }
        BindingState::QueueEntry entry{state, key};
        if (cached) {
            entry.sourceKey = added ? DataSource::kNoKey : SourceKeyOfRecord(RecordOfKey(key));
            if (state != 'D') {
                SaveQueuedRow(entry, row);
            }
        }
        auto& q = B().queue;
        const auto at =
            std::lower_bound(q.begin(), q.end(), key,
                             [](const BindingState::QueueEntry& e, std::int32_t r) { return e.row < r; });
        q.insert(at, entry);
        ShowMarker(row, state);
        return;
    }
    if (state == 'U') {
        if (it->state == 'D') {
            it->state = 'U';
            ShowMarker(row, 'U');
        }
        // The copy follows every change, or a later edit would be lost once the row left the cache.
        if (cached) {
            SaveQueuedRow(*it, row);
        }
        return;
    }
    if (state != 'D') {
        return;
    }
    if (it->state == 'A') {
        // A row added and deleted again never reaches the source.
        b.savedRows.Free(it->copy);
        b.queue.erase(it);
        ShiftEntriesAfter(key, -1);
        Inst().attrs.store.FreeRowEntry(RowAttributeRef(RowRecord(row)));
        RemoveRowSpace(row);
        ClampViewToTable();
        InvalidateGridArea();
        return;
    }
    if (it->state == 'U') {
        // The row shows the record again as the source holds it (nothing of the change has reached it),
        // marked for deletion; a deletion needs no copy.
        it->state = 'D';
        b.savedRows.Free(it->copy);
        it->copy = -1;
        const std::uint64_t generation = b.queueGeneration;
        FetchBoundRow(row, cached ? RecordOfKey(key) : RecordOfRow(row));
        if (CurrentWindowAlive() && B().queueGeneration == generation) {
            ShowMarker(row, 'D');
        }
    }
}

// Appends a row for every record from the first on until the source ends; rows that cannot be read go.
void LoadAllRecords()
{
    DataSource* source = Source();
    if (source) {
        const std::int64_t rows = std::int64_t{Inst().rows.rowCount} + std::max(source->Count(), 0);
        ReserveRowSpace(static_cast<std::int32_t>(std::min<std::int64_t>(rows, INT32_MAX)));
    }
    for (std::int32_t record = 1; source && CurrentWindowAlive(); ++record) {
        const LRESULT p = source->Position(record);
        if (p == DataSource::kEndOfData || p < 0) {
            break;
        }
        const std::int32_t row = Inst().rows.rowCount;
        if (InsertRowSpace(row) < 0) {
            break;
        }
        if (FetchBoundRow(row, record) < 0 && CurrentWindowAlive()) {
            RemoveRowSpace(row);
        }
        source = Source(); // the owner may have taken the source away while told of the row
    }
}

// The row of a record number (1-based): in queue mode the added rows before it are skipped; a row cache
// has the record's row only while it shows it (-27 otherwise).
std::int32_t RowOfRecord(std::int32_t record)
{
    if (InVirtualMode()) {
        return FindCachedRow(record - 1);
    }
    std::int64_t row = std::int64_t{record} - 1;
    if (QueueMode()) {
        for (const auto& e : B().queue) {
            if (e.state == 'A' && e.row <= row) {
                ++row;
            }
        }
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(row, INT32_MAX));
}

// Writes an entry of a row cache's queue from its saved copy, to the record of its key (found by the
// source's key should the numbers have moved): all of the row or, on an error, nothing.
LRESULT WriteQueuedCopy(DataSource& source, const BindingState::QueueEntry& e)
{
    if (e.state == 'D') {
        return source.DeleteRecord(RecordOfKey(e.row), e.sourceKey);
    }
    LRESULT r = e.state == 'A' ? source.AddNew() : source.BeginUpdate(RecordOfKey(e.row), e.sourceKey);
    if (r < 0) {
        return r;
    }
    r = B().savedRows.WriteFields(e.copy, source);
    if (r < 0) {
        source.CancelUpdate();
        return r;
    }
    return source.EndUpdate();
}

// After a queue run the records after a deleted one have other numbers: the cache reads its rows again from
// the record it showed first (the last rows when that one is gone now).
void RereadCache()
{
    std::int32_t first = -1;
    for (std::int32_t row = 0; row < Inst().rows.rowCount && first < 0; ++row) {
        first = std::max(-1, CachedRowKey(row));
    }
    if (first < 0) {
        LoadFirstRows();
    } else if (GoToKey(first) == TBERR_VMFETCH && CurrentWindowAlive()) {
        LoadLastRows();
    }
}

} // namespace

bool IsFieldColumn(const ColumnDescriptor& c)
{
    return (c.flags & TBCS_BOUNDCOL) && c.boundField >= 0 && c.dataType != TBT_UNKNOWN &&
           c.dataType != TBT_DBBITMAP && c.dataType != TBT_DBMEMO;
}

std::uint16_t GridTypeOfField(std::uint16_t fieldType)
{
    switch (fieldType) {
    case 1:
    case 25:
        return TBT_INT2;
    case 2:
    case 147:
        return TBT_INT4;
    case 3:
        return TBT_REAL8;
    case 4:
    case 10:
        return TBT_ZSTRING;
    case 5:
    case 6:
    case 11:
    case 21:
        return TBT_CDATETIME;
    case 9:
        return TBT_REAL4;
    case 22:
        return TBT_DBMEMO;
    case 23:
    case 24:
        return TBT_DBBITMAP;
    default:
        return 0;
    }
}

std::int32_t FieldTypeOfGridType(std::uint16_t gridType)
{
    switch (gridType) {
    case 48:
    case 52:
    case 129:
    case 130:
    case 145:
    case 146:
    case 148:
    case 153:
        return 25;
    case 56:
    case 131:
    case 147:
        return 2;
    case 132:
        return 9;
    case 133:
        return 3;
    case 135:
        return 4;
    case 138:
        return 11;
    case 152:
        return 12;
    case 151:
        return -3;
    default:
        return 0;
    }
}

bool IsBound()
{
    return Source() != nullptr && B().attached;
}

std::int32_t RecordOfRow(std::int32_t row)
{
    // A cached row's key is its record number less one.
    if (InVirtualMode()) {
        return RecordOfKey(CachedRowKey(row));
    }
    std::int32_t record = row + 1;
    if (QueueMode()) {
        for (const auto& e : B().queue) {
            if (e.row < row && e.state == 'A') {
                --record;
            }
        }
    }
    return record;
}

LRESULT FetchBoundRow(std::int32_t row, std::int32_t record)
{
    DataSource* source = Source();
    if (!source || !RowRecord(row)) {
        return TBERR_FAIL;
    }
    LRESULT r = source->Position(record);
    if (r < 0) {
        return r;
    }
    const std::int32_t marker = MarkerColumn();
    auto& cols = Inst().cols.columns;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const ColumnDescriptor& c = cols[i];
        std::uint8_t* values = RowRecord(row);
        if (static_cast<std::int32_t>(i) == marker) {
            std::memset(values + c.valueOffset, 0, c.dataLen);
            continue;
        }
        if (!IsFieldColumn(c)) {
            continue;
        }
        std::memset(values + c.valueOffset, 0, c.dataLen);
        r = source->FetchField(c.boundField, c.dataType, values + c.valueOffset, c.dataLen);
        if (r == DataSource::kNull) {
            SetNullBit(row, static_cast<std::uint16_t>(i), true);
        } else if (r < 0) {
            return r;
        } else {
            SetNullBit(row, static_cast<std::uint16_t>(i), false);
        }
    }
    if (!InVirtualMode()) {
        SetRowKey(RowAttributeRef(RowRecord(row)), static_cast<std::uint32_t>(source->CurrentKey()));
    }
    Inst().frame.notify.row = row;
    NotifyOwner(TBN_ROWFETCHED);
    return TBERR_OK;
}

void NoteRowChanged(std::int32_t row)
{
    BindingState& b = B();
    if (!IsBound()) {
        return;
    }
    if (b.pending != BindingState::Pending::None && b.pendingRow != row) {
        WritePendingChange();
    }
    if (b.pending == BindingState::Pending::None) {
        b.pending = BindingState::Pending::Changed;
        b.pendingRow = row;
    }
}

void NoteRowAdded(std::int32_t row)
{
    BindingState& b = B();
    if (!IsBound()) {
        return;
    }
    if (b.pending != BindingState::Pending::None) {
        if (b.pendingRow >= row) {
            ++b.pendingRow;
        }
        WritePendingChange();
    }
    if (QueueMode()) {
        ShiftEntriesAfter(row - 1, 1);
    }
    b.pending = BindingState::Pending::Added;
    b.pendingRow = row;
}

LRESULT WritePendingChange()
{
    BindingState& b = B();
    if (b.pending == BindingState::Pending::None || !IsBound()) {
        return TBERR_OK;
    }
    const std::int32_t row = b.pendingRow;
    const bool added = b.pending == BindingState::Pending::Added;
    if (row < 0 || row >= Inst().rows.rowCount) {
        b.pending = BindingState::Pending::None;
        return TBERR_OK;
    }
    if (QueueMode()) {
        // The row's place was made when it was noted; its entry takes it now.
        if (added) {
            ShiftEntriesAfter(row, -1);
        }
        QueueRowChange(row, added ? 'A' : 'U');
        b.pending = BindingState::Pending::None;
        return TBERR_OK;
    }
    const LRESULT r = WriteBoundRow(row, RecordOfRow(row), added);
    if (r >= 0) {
        b.pending = BindingState::Pending::None;
    }
    return r;
}

void WriteRowToBinding(std::int32_t row)
{
    if (!IsBound()) {
        return;
    }
    if (QueueMode()) {
        QueueRowChange(row, 'U');
        return;
    }
    NoteRowChanged(row);
    WritePendingChange();
}

bool QueueRowRemoval(std::int32_t row)
{
    if (!IsBound() || !QueueMode()) {
        return false;
    }
    BindingState& b = B();
    if (b.pending != BindingState::Pending::None && b.pendingRow == row) {
        WritePendingChange();
    }
    QueueRowChange(row, 'D');
    return true;
}

void BoundRowRemoved(std::int32_t row)
{
    BindingState& b = B();
    if (b.pending != BindingState::Pending::None) {
        if (b.pendingRow == row) {
            b.pending = BindingState::Pending::None;
        } else if (b.pendingRow > row) {
            --b.pendingRow;
        }
    }
    // A row cache keeps its entries by record: a slot that goes takes none of them.
    if (InVirtualMode()) {
        return;
    }
    auto it = FindEntry(row);
    if (it != b.queue.end()) {
        b.queue.erase(it);
    }
    ShiftEntriesAfter(row, -1);
}

void RestoreQueuedRow(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    if (!IsBound() || !QueueMode() || !InVirtualMode() || !record) {
        return;
    }
    const auto it = FindEntry(CachedRowKey(row));
    if (it == B().queue.end()) {
        return;
    }
    B().savedRows.Restore(it->copy, record, RowAttributeRef(record), Inst().cols.columns, Inst().attrs.store);
    ShowMarker(row, it->state);
}

void ForgetQueue()
{
    BindingState& b = B();
    b.queue.clear();
    b.savedRows.Clear();
    b.pending = BindingState::Pending::None;
    ++b.queueGeneration;
}

LRESULT SetGridDataSource(HWND grid, std::shared_ptr<DataSource> source)
{
    return RunInGrid(grid, [&source]() -> LRESULT {
        BindingState& b = B();
        b.source = std::move(source);
        if (!b.source) {
            b.attached = false;
            b.flags = 0;
            ForgetQueue();
            for (ColumnDescriptor& c : Inst().cols.columns) {
                c.boundField = -1;
            }
        }
        return TBERR_OK;
    });
}

LRESULT WritePendingRow(HWND grid)
{
    return RunInGrid(grid, [] { return WritePendingChange(); });
}

LRESULT DeleteBoundRecord(HWND grid, std::int32_t row)
{
    return RunInGrid(grid, [row]() -> LRESULT {
        BindingState& b = B();
        if (!IsBound() || row < 0 || row >= Inst().rows.rowCount) {
            return TBERR_BADROW;
        }
        // A row added but not written has no record; in queue mode the removal waits in the queue.
        if ((b.pending == BindingState::Pending::Added && b.pendingRow == row) || QueueMode()) {
            return TBERR_OK;
        }
        return Source()->DeleteRecord(RecordOfRow(row),
                                      InVirtualMode() ? DataSource::kNoKey : CachedRowKey(row));
    });
}

namespace msg {

LRESULT DbAddField(WPARAM, LPARAM lParam)
{
    const auto* field = reinterpret_cast<const FieldDescription*>(lParam);
    if (!field || !field->name) {
        return TBERR_NULLARG;
    }
    const std::uint16_t type = GridTypeOfField(field->type);
    if (type == 0) {
        return TBERR_FAIL;
    }
    // A text field of no length, or longer than a row can hold, has no column.
    if (type == TBT_ZSTRING && (field->size == 0 || field->size > 0x7FFF)) {
        return TBERR_LIMIT;
    }
    const LRESULT at = InsertColumnAt(ColumnCount());
    if (at < 0) {
        return at;
    }
    const auto column = static_cast<std::uint16_t>(at);
    LRESULT r = SetColumnDataType(column, type);
    if (r >= 0 && type == TBT_ZSTRING) {
        r = SetColumnDataLen(column, field->size, false);
    }
    if (r < 0) {
        RemoveColumnAt(column);
        return r;
    }
    ColumnDescriptor& c = Inst().cols.columns[column];
    c.name = field->name;
    c.heading = field->name;
    if (type == TBT_DBMEMO) {
        c.defVal = "<Memo>";
    } else if (type == TBT_DBBITMAP) {
        c.defVal = "<Bitmap>";
    }
    SetColumnFlags(column, TBCS_BOUNDCOL);
    SetColumnWidth(column, 40, false);
    ComputeLayout();
    InvalidateGridArea();
    Inst().frame.notify.column = column;
    NotifyOwner(TBN_COLADDED);
    return TBERR_OK;
}

LRESULT DbAttach(WPARAM, LPARAM lParam)
{
    BindingState& b = B();
    DataSource* source = Source();
    const auto flags = static_cast<std::uint32_t>(lParam);
    if (!source) {
        return TBERR_FAIL;
    }
    b.flags = flags;
    b.attached = true;
    ForgetQueue();
    for (ColumnDescriptor& c : Inst().cols.columns) {
        c.boundField = -1;
        if (c.flags & TBCS_BOUNDCOL) {
            const LRESULT field = source->BindField(c.name);
            c.boundField = field >= 0 ? static_cast<std::int32_t>(field) : -1;
        }
    }
    if ((flags & kQueueMode) && (flags & kQueueMarkerShown)) {
        const bool bitmaps = (flags & kQueueBitmapMarkers) != 0;
        const std::uint16_t type = bitmaps ? TBT_BITMAP : TBT_CHAR;
        const std::int32_t existing = MarkerColumn();
        if (existing >= 0 && Inst().cols.columns[static_cast<std::size_t>(existing)].dataType != type) {
            RemoveColumnAt(static_cast<std::uint16_t>(existing));
        }
        if (MarkerColumn() < 0) {
            const LRESULT at = InsertColumnAt(ColumnCount());
            if (at < 0) {
                return at;
            }
            const auto column = static_cast<std::uint16_t>(at);
            SetColumnDataType(column, type);
            if (bitmaps) {
                SetColumnDataLen(column, 4, false);
            }
            Inst().cols.columns[column].name = kQueueMarkerColumn;
            SetColumnFlags(column, TBCS_PROTECT | TBCS_LOCKED);
            SetColumnWidth(column, kMarkerWidth, false);
            ComputeLayout();
            InvalidateGridArea();
        }
    }
    return TBERR_OK;
}

LRESULT DbDetach(WPARAM wParam, LPARAM)
{
    BindingState& b = B();
    if (!Source()) {
        return TBERR_FAIL;
    }
    if (wParam == kDetachWriteBack) {
        LRESULT r = WritePendingChange();
        if (r >= 0 && !b.queue.empty()) {
            r = VmQueueOp(0, 0);
        }
        if (r < 0 || !CurrentWindowAlive()) {
            return r;
        }
    }
    ForgetQueue();
    if (InVirtualMode()) {
        LoadFirstRows();
        return TBERR_OK;
    }
    SendMessage(Ctx().window, TBM_RESETROWS, 0, 0);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    LoadAllRecords();
    if (CurrentWindowAlive()) {
        ClampViewToTable();
        ComputeLayout();
        UpdateAllScrollBars();
        InvalidateGridArea();
    }
    return TBERR_OK;
}

// The record of TBM_DBFETCHROW and its variants, and its row; -5 for a record number below 1.
LRESULT RecordRow(LPARAM lParam, std::int32_t& record, std::int32_t& row)
{
    record = static_cast<std::int32_t>(lParam);
    if (!Source() || !B().attached) {
        return TBERR_FAIL;
    }
    if (record <= 0 || lParam > INT32_MAX) {
        return TBERR_BADROW;
    }
    row = RowOfRecord(record);
    return TBERR_OK;
}

LRESULT DbFetchRow(WPARAM, LPARAM lParam)
{
    std::int32_t record = 0;
    std::int32_t row = 0;
    const LRESULT r = RecordRow(lParam, record, row);
    if (r < 0) {
        return r;
    }
    if (row < 0 || row >= Inst().rows.rowCount) {
        return InVirtualMode() ? TBERR_ROWNOTLOADED : TBERR_BADROW;
    }
    const LRESULT f = FetchBoundRow(row, record);
    if (f >= 0 && CurrentWindowAlive()) {
        // A queued row of a row cache keeps showing its change until the queue is written.
        if (RowRecord(row) && CachedRowKey(row) == record - 1) {
            RestoreQueuedRow(row);
        }
        tabulon::InvalidateRow(row);
    }
    return f;
}

LRESULT DbFetchRow2(WPARAM, LPARAM lParam)
{
    std::int32_t record = 0;
    std::int32_t row = 0;
    LRESULT r = RecordRow(lParam, record, row);
    if (r < 0) {
        return r;
    }
    if (row > Inst().rows.rowCount || InVirtualMode()) {
        return TBERR_BADROW;
    }
    r = InsertRowSpace(row);
    if (r < 0) {
        return r;
    }
    if (Inst().view.currentRow >= row && Inst().rows.rowCount > 1) {
        ++Inst().view.currentRow;
    }
    ShiftEntriesAfter(row - 1, 1);
    if (B().pending != BindingState::Pending::None && B().pendingRow >= row) {
        ++B().pendingRow;
    }
    const LRESULT f = FetchBoundRow(row, record);
    if (!CurrentWindowAlive()) {
        return f;
    }
    if (f < 0) {
        RemoveRowSpace(row);
        BoundRowRemoved(row);
    }
    ClampViewToTable();
    UpdateAllScrollBars();
    InvalidateGridArea();
    return f;
}

LRESULT DbFetchRow3(WPARAM, LPARAM lParam)
{
    std::int32_t record = 0;
    std::int32_t row = 0;
    const LRESULT r = RecordRow(lParam, record, row);
    if (r < 0) {
        return r;
    }
    if (row >= Inst().rows.rowCount || InVirtualMode()) {
        return TBERR_BADROW;
    }
    Inst().attrs.store.FreeRowEntry(RowAttributeRef(RowRecord(row)));
    RemoveRowSpace(row);
    BoundRowRemoved(row);
    if (Inst().view.currentRow > row) {
        --Inst().view.currentRow;
    }
    ClampViewToTable();
    UpdateAllScrollBars();
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT VmQueueOp(WPARAM, LPARAM)
{
    BindingState& b = B();
    // Held for the run: the owner may take the source away while it is written to.
    const std::shared_ptr<DataSource> source = b.source;
    // One run at a time: an owner that asks for another while the source is written to is refused.
    if (!source || !b.attached || !QueueMode() || b.queueRunning) {
        return TBERR_FAIL;
    }
    // A change still pending joins the queue and is written with it.
    WritePendingChange();
    const bool cached = InVirtualMode();
    const HWND hwnd = Ctx().window;
    WindowServices& w = Services(hwnd);
    const HCURSOR wait = Platform().resources->LoadCursor("IDC_WAIT");
    w.SetCursor(wait);
    LRESULT result = TBERR_OK;
    bool wrote = false;
    const std::uint64_t generation = b.queueGeneration;
    b.queueRunning = true;
    // From the last entry to the first, so that the record numbers of the entries before stay right. A write
    // that fails stops the run: what was written is off the queue, the rest stays for the next run.
    while (!b.queue.empty()) {
        const BindingState::QueueEntry e = b.queue.back();
        if (!cached && !RowRecord(e.row)) {
            b.queue.pop_back(); // its row went meanwhile: nothing of it is left to write
            continue;
        }
        if (cached) {
            result = WriteQueuedCopy(*source, e);
        } else if (e.state == 'D') {
            result = source->DeleteRecord(RecordOfRow(e.row), CachedRowKey(e.row));
        } else {
            result = WriteBoundRow(e.row, RecordOfRow(e.row), e.state == 'A');
        }
        if (!CurrentWindowAlive()) {
            return result;
        }
        // The owner threw the queue away (reset the rows or the table, attached again) while it was written.
        if (result < 0 || b.queueGeneration != generation) {
            break;
        }
        wrote = true;
        // The owner may have queued more meanwhile, so the entry written is looked up again: it goes unless
        // its row went meanwhile or it changed state (then it is written again as it is now).
        const auto written = FindEntry(e.row);
        if (written == b.queue.end() || written->state != e.state) {
            continue;
        }
        b.savedRows.Free(written->copy);
        b.queue.erase(written);
        if (cached) {
            continue;
        }
        if (e.state == 'D') {
            Inst().attrs.store.FreeRowEntry(RowAttributeRef(RowRecord(e.row)));
            RemoveRowSpace(e.row);
            if (b.pending != BindingState::Pending::None && b.pendingRow > e.row) {
                --b.pendingRow;
            }
        } else {
            ShowMarker(e.row, 0);
        }
    }
    b.queueRunning = false;
    w.SetCursor(Platform().resources->StandardArrow());
    if (cached) {
        if (wrote) {
            RereadCache();
        }
        return result;
    }
    ClampViewToTable();
    UpdateAllScrollBars();
    InvalidateGridArea();
    return result;
}

} // namespace msg

} // namespace tabulon
