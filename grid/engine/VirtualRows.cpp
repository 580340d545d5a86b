#include "engine/VirtualRows.h"

#include "engine/DataBinding.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <limits>

namespace tabulon {

namespace {

GridInstance& G()
{
    return Inst();
}

std::int32_t Count()
{
    return G().rows.rowCount;
}

// One slot per row the top row pane shows, the partly shown last row included.
std::int32_t Capacity()
{
    return std::max(1, G().layout.rowPanes[0].partRows);
}

// Rows taken from above the first row fill the pane up to its rows shown in full, so that at the end of the
// data the last row shows in full.
std::int32_t WholeRows()
{
    return std::max(1, G().layout.rowPanes[0].wholeRows);
}

// The bar of a grid whose rows have no place in the data stands in the middle of this range; a range the
// owner names is raised by kRangeRaise when below it and held to what a thumb position can carry.
constexpr int kMiddleRange = 100;
constexpr int kMiddlePos = 50;
constexpr std::int64_t kRangeRaise = 50;
constexpr std::int64_t kLargestScrollPos = 32767;

// While the row count is unknown it grows to cover every key delivered.
void NoteDeliveredKey(std::int32_t key)
{
    VirtualState& vm = G().vm;
    if (!vm.countKnown && key >= vm.dataRows) {
        vm.dataRows = key == std::numeric_limits<std::int32_t>::max() ? key : key + 1;
    }
}

enum class Fetch { Row, NoRow, Gone };

// What a fill did: rows taken from the top (positive) or added there (negative), so the current row can
// follow its row; whether the whole cache was replaced; whether any row changed.
struct Fill {
    std::int32_t shift = 0;
    bool whole = false;
    bool moved = false;
};

void DropSlots(std::int32_t first, std::int32_t n)
{
    GridInstance& g = G();
    n = std::min(n, Count() - first);
    if (first < 0 || n <= 0) {
        return;
    }
    for (std::int32_t slot = first; slot < first + n; ++slot) {
        g.attrs.store.FreeRowEntry(RowAttributeRef(RowRecord(slot)));
    }
    const std::size_t size = g.cols.recordSize;
    const auto begin =
        g.rows.block.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * size);
    g.rows.block.erase(begin, begin + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n) * size));
    g.rows.rowCount -= n;
    if (g.rows.rowCount == 0) {
        g.rows.block.clear();
        g.rows.block.shrink_to_fit();
    }
}

// Sends one row request for the slot (which exists). The owner may do anything meanwhile, the grid's
// destruction included; Gone says that the grid, the mode or the cache went, and then nothing of the
// instance may be touched but through a fresh look at the window.
// The record a request of a bound grid stands for: keys are record numbers less one. 0 for none.
std::int32_t RecordOfRequest(UINT request, std::int32_t key, std::int32_t count)
{
    std::int64_t record = 0;
    switch (request) {
    case TBM_VMGETFIRST:
        record = 1;
        break;
    case TBM_VMGETLAST:
        record = count;
        break;
    case TBM_VMGETNEXT:
        record = std::int64_t{key} + 2;
        break;
    case TBM_VMGETPREV:
        record = key;
        break;
    case TBM_VMGETPERCENT:
        record = std::int64_t{std::clamp(key, 1, 99)} * count / 100 + 1;
        break;
    default:
        record = std::int64_t{key} + 1;
        break;
    }
    return record >= 1 && record <= count ? static_cast<std::int32_t>(record) : 0;
}

// Every column but the queue marker takes its value from a field.
bool EveryColumnBound()
{
    for (const ColumnDescriptor& c : G().cols.columns) {
        if (c.name != kQueueMarkerColumn && (!(c.flags & TBCS_BOUNDCOL) || c.boundField < 0)) {
            return false;
        }
    }
    return true;
}

Fetch Request(UINT request, std::int32_t slot, std::int32_t key);

// A bound grid reads the row from its source; the owner is asked as well only for the columns that are
// not bound.
Fetch RequestBound(UINT request, std::int32_t slot, std::int32_t key)
{
    GridInstance& g = G();
    DataSource* source = g.binding.source.get();
    const std::int32_t record = RecordOfRequest(request, key, source->Count());
    if (record == 0) {
        return Fetch::NoRow;
    }
    const std::uint64_t generation = g.vm.generation;
    const std::int32_t count = Count();
    const LRESULT r = FetchBoundRow(slot, record);
    if (!CurrentWindowAlive() || g.vm.generation != generation || Count() != count) {
        return Fetch::Gone;
    }
    if (r < 0) {
        return Fetch::NoRow;
    }
    if (!EveryColumnBound()) {
        RowRequest rq;
        rq.result = 0xFFFF;
        rq.key = record - 1;
        rq.buffer = RowRecord(slot) + kRowHeaderSize;
        const HWND hwnd = Ctx().window;
        SendMessage(hwnd, TBM_VMGETROWDATA, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                    reinterpret_cast<LPARAM>(&rq));
        if (!CurrentWindowAlive() || g.vm.generation != generation || Count() != count) {
            return Fetch::Gone;
        }
    }
    if (SetRowKey(RowAttributeRef(RowRecord(slot)), static_cast<std::uint32_t>(record - 1)) != TBERR_OK) {
        return Fetch::NoRow;
    }
    RestoreQueuedRow(slot);
    NoteDeliveredKey(record - 1);
    return Fetch::Row;
}

Fetch Request(UINT request, std::int32_t slot, std::int32_t key)
{
    GridInstance& g = G();
    std::uint8_t* record = RowRecord(slot);
    if (!record) {
        return Fetch::NoRow;
    }
    if (IsBound()) {
        return RequestBound(request, slot, key);
    }
    RowRequest rq;
    rq.result = 0xFFFF;
    rq.key = key;
    rq.buffer = record + kRowHeaderSize;
    g.view.vmDataKey = static_cast<std::uint32_t>(key);
    g.view.vmDataKeySet = false;
    g.rows.targetRow = slot;
    g.vm.requestSlot = slot;
    g.vm.requestKey = key;
    const std::uint64_t generation = g.vm.generation;
    const std::int32_t count = Count();
    const HWND hwnd = Ctx().window;
    SendMessage(hwnd, request, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&rq));
    if (!CurrentWindowAlive() || g.vm.generation != generation || Count() != count) {
        return Fetch::Gone;
    }
    g.vm.requestSlot = -1;
    if (static_cast<std::int16_t>(rq.result & 0xFFFF) != 0) {
        return Fetch::NoRow;
    }
    const std::int32_t delivered = g.view.vmDataKeySet ? static_cast<std::int32_t>(g.view.vmDataKey) : rq.key;
    // The row a step was taken from, answered again, is the end of the data and not a further row.
    if ((request == TBM_VMGETNEXT || request == TBM_VMGETPREV) && delivered == key) {
        return Fetch::NoRow;
    }
    if (SetRowKey(RowAttributeRef(RowRecord(slot)), static_cast<std::uint32_t>(delivered)) != TBERR_OK) {
        return Fetch::NoRow;
    }
    NoteDeliveredKey(delivered);
    return Fetch::Row;
}

// Rows below the last cached one until the cache is full or the owner has no more.
Fetch FillBelow(Fill& f)
{
    while (Count() > 0 && Count() < Capacity()) {
        const std::int32_t key = CachedRowKey(Count() - 1);
        if (InsertRowSpace(Count()) < 0) {
            return Fetch::NoRow;
        }
        const Fetch r = Request(TBM_VMGETNEXT, Count() - 1, key);
        if (r == Fetch::Gone) {
            return r;
        }
        if (r == Fetch::NoRow) {
            DropSlots(Count() - 1, 1);
            return r;
        }
        f.moved = true;
    }
    return Fetch::Row;
}

// Rows above the first cached one until the cache is full or the owner has no more.
Fetch FillAbove(Fill& f)
{
    while (Count() > 0 && Count() < WholeRows()) {
        const std::int32_t key = CachedRowKey(0);
        if (InsertRowSpace(0) < 0) {
            return Fetch::NoRow;
        }
        --f.shift;
        const Fetch r = Request(TBM_VMGETPREV, 0, key);
        if (r == Fetch::Gone) {
            return r;
        }
        if (r == Fetch::NoRow) {
            DropSlots(0, 1);
            ++f.shift;
            return r;
        }
        f.moved = true;
    }
    return Fetch::Row;
}

// Replaces the cache with the row that one request delivers, then fills below and, where the data ends
// early, above it. When no row comes the cache stays as it was.
Fetch Restart(UINT request, std::int32_t key, Fill& f, bool fillBelow, bool fillAbove)
{
    const std::int32_t old = Count();
    if (InsertRowSpace(old) < 0) {
        return Fetch::NoRow;
    }
    const Fetch r = Request(request, old, key);
    if (r == Fetch::Gone) {
        return r;
    }
    if (r == Fetch::NoRow) {
        DropSlots(old, 1);
        return r;
    }
    DropSlots(0, old);
    f.whole = true;
    f.moved = true;
    if (fillBelow && FillBelow(f) == Fetch::Gone) {
        return Fetch::Gone;
    }
    if (fillAbove && FillAbove(f) == Fetch::Gone) {
        return Fetch::Gone;
    }
    return Fetch::Row;
}

// Scrolls by whole rows: each row that comes at one end pushes one out at the other once the cache is full.
Fetch Scroll(std::int32_t n, bool down, Fill& f, std::int32_t& scrolled)
{
    scrolled = 0;
    while (scrolled < n && Count() > 0) {
        const std::int32_t from = down ? Count() - 1 : 0;
        const std::int32_t key = CachedRowKey(from);
        const std::int32_t slot = down ? Count() : 0;
        if (InsertRowSpace(slot) < 0) {
            return Fetch::NoRow;
        }
        if (!down) {
            --f.shift;
        }
        const Fetch r = Request(down ? TBM_VMGETNEXT : TBM_VMGETPREV, slot, key);
        if (r == Fetch::Gone) {
            return r;
        }
        if (r == Fetch::NoRow) {
            DropSlots(slot, 1);
            if (!down) {
                ++f.shift;
            }
            return r;
        }
        f.moved = true;
        ++scrolled;
        if (Count() > Capacity()) {
            if (down) {
                DropSlots(0, 1);
                ++f.shift;
            } else {
                DropSlots(Count() - 1, 1);
            }
        }
    }
    return Fetch::Row;
}

// The frame of every cache operation: the owner is told first (a bound owner writes back what is pending),
// an open edit is ended, the focus mark hidden; afterwards the current row follows its row (or its key),
// the rows are repainted, the focus mark shown again and TBN_VSCROLL sent when rows moved. The body
// answers its result; a body that lost the grid or the cache answers Gone and nothing more is done.
template <class Body> LRESULT CacheOperation(Body body)
{
    GridInstance& g = G();
    if (!InVirtualMode() || g.vm.filling || g.cols.columns.empty()) {
        return TBERR_FAIL;
    }
    // A bound grid's pending change goes to the source before its row can leave the cache.
    const LRESULT written = WritePendingChange();
    if (written < 0) {
        return written;
    }
    const std::uint64_t generation = g.vm.generation;
    NotifyOwner(TBN_REFRESH);
    if (!CurrentWindowAlive() || g.vm.generation != generation || !InVirtualMode()) {
        return TBERR_FAIL;
    }
    if (IsEditing()) {
        SendMessage(Ctx().window, TBM_EDITCOMMAND, 2, 0);
        if (!CurrentWindowAlive() || g.vm.generation != generation || IsEditing()) {
            return TBERR_FAIL;
        }
    }
    const bool focusShown = g.frame.focusShown;
    if (focusShown) {
        HideFocusFrame();
    }
    const std::int32_t currentKey = CachedRowKey(g.view.currentRow);
    const bool currentCached = g.view.currentRow >= 0 && g.view.currentRow < Count();
    Fill f;
    LRESULT result = TBERR_OK;
    g.vm.filling = true;
    const Fetch r = body(f, result);
    if (r == Fetch::Gone) {
        // The owner threw the cache away, left the mode or destroyed the grid during a request.
        if (CurrentWindowAlive()) {
            g.vm.filling = false;
            g.vm.requestSlot = -1;
            ClampViewToTable();
        }
        return TBERR_VMFETCH;
    }
    g.vm.filling = false;

    std::int32_t row = g.view.currentRow;
    if (f.whole) {
        const std::int32_t found =
            g.vm.keyMode && currentCached ? FindCachedRow(currentKey) : TBERR_ROWNOTLOADED;
        row = found >= 0 ? found : row;
    } else {
        row -= f.shift;
    }
    g.view.currentRow = Count() > 0 ? std::clamp(row, 0, Count() - 1) : 0;
    if ((Ctx().style & TBS_DROPDOWN) && g.layout.collapsed) {
        g.view.currentRow = 0;
    }
    for (RowPaneGeometry& p : g.layout.rowPanes) {
        p.firstRow = 0;
    }
    g.layout.rowPanes[0].lastRow = ComputeLastVisibleRow(0, 0);
    g.layout.rowPanes[1].lastRow = ComputeLastVisibleRow(1, 0);
    if (f.moved) {
        InvalidateGridArea();
    }
    g.layout.focusRect = RECT{};
    SetCellAreaRect(true);
    if (focusShown) {
        ShowFocusFrame();
    }
    // The owner may be asked for the bar's range, and may go meanwhile.
    UpdateVertScrollBar(0);
    if (!CurrentWindowAlive()) {
        return result;
    }
    SetVertScrollPos(0, 0);
    if (!CurrentWindowAlive()) {
        return result;
    }
    if (f.moved) {
        g.frame.notify.area = 2;
        NotifyOwner(TBN_VSCROLL);
    }
    return result;
}

LRESULT Restarted(Fetch r)
{
    return r == Fetch::NoRow ? TBERR_VMFETCH : TBERR_OK;
}

LRESULT ScrollRows(std::int32_t n, bool down)
{
    return CacheOperation([n, down](Fill& f, LRESULT& result) {
        std::int32_t scrolled = 0;
        const Fetch r = Scroll(n, down, f, scrolled);
        result = scrolled;
        return r;
    });
}

} // namespace

bool InVirtualMode()
{
    return (Ctx().style & TBS_VIRTUALMEM) != 0;
}

std::int32_t CachedRowKey(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    return record ? static_cast<std::int32_t>(GetRowKey(RowAttributeRef(record))) : 0;
}

std::int32_t FindCachedRow(std::int32_t key)
{
    for (std::int32_t row = 0; row < Count(); ++row) {
        if (CachedRowKey(row) == key) {
            return row;
        }
    }
    return TBERR_ROWNOTLOADED;
}

void KeyInsertedRow(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return;
    }
    std::int64_t key = 0;
    if (row > 0) {
        key = std::int64_t{CachedRowKey(row - 1)} + 1;
    } else if (Count() > 1) {
        key = std::int64_t{CachedRowKey(1)} - 1;
    }
    key = std::clamp<std::int64_t>(key, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    SetRowKey(RowAttributeRef(record), static_cast<std::uint32_t>(static_cast<std::int32_t>(key)));
}

void AbandonRowCache()
{
    VirtualState& vm = G().vm;
    ++vm.generation;
    vm.filling = false;
    vm.requestSlot = -1;
}

LRESULT LoadFirstRows()
{
    return CacheOperation([](Fill& f, LRESULT& result) {
        const Fetch r = Restart(TBM_VMGETFIRST, 0, f, true, false);
        result = Restarted(r);
        return r;
    });
}

LRESULT LoadLastRows()
{
    return CacheOperation([](Fill& f, LRESULT& result) {
        const Fetch r = Restart(TBM_VMGETLAST, 0, f, false, true);
        result = Restarted(r);
        return r;
    });
}

LRESULT GoToPercent(std::int32_t percent)
{
    if (percent <= 0) {
        return LoadFirstRows();
    }
    if (percent >= 100) {
        return LoadLastRows();
    }
    return CacheOperation([percent](Fill& f, LRESULT& result) {
        const Fetch r = Restart(TBM_VMGETPERCENT, percent, f, true, true);
        result = Restarted(r);
        return r;
    });
}

LRESULT GoToKey(std::int32_t key)
{
    return CacheOperation([key](Fill& f, LRESULT& result) {
        const Fetch r = Restart(TBM_VMGETROWDATA, key, f, true, true);
        result = Restarted(r);
        return r;
    });
}

LRESULT ScrollRowsDown(std::int32_t n)
{
    return ScrollRows(n, true);
}

LRESULT ScrollRowsUp(std::int32_t n)
{
    return ScrollRows(n, false);
}

void FitCacheToWindow()
{
    GridInstance& g = G();
    if (!InVirtualMode() || !g.vm.ready || g.vm.filling || g.frame.noUpdate) {
        return;
    }
    const std::int32_t capacity = Capacity();
    if (Count() > capacity) {
        // Rows below the current row go first, then rows above it.
        const std::int32_t below = std::min(Count() - capacity, Count() - 1 - g.view.currentRow);
        DropSlots(Count() - below, below);
        const std::int32_t above = Count() - capacity;
        DropSlots(0, above);
        g.view.currentRow = std::clamp(g.view.currentRow - std::max(0, above), 0, std::max(0, Count() - 1));
        g.layout.rowPanes[0].lastRow = ComputeLastVisibleRow(0, 0);
        InvalidateGridArea();
        return;
    }
    if (Count() == capacity) {
        return;
    }
    if (Count() == 0) {
        LoadFirstRows();
        return;
    }
    CacheOperation([](Fill& f, LRESULT&) {
        const Fetch r = FillBelow(f);
        return r == Fetch::Gone ? r : FillAbove(f);
    });
}

LRESULT MakeCachedRowShown(std::int32_t row)
{
    GridInstance& g = G();
    if (Count() == 0) {
        return TBERR_VMFETCH;
    }
    if (row < 0 || row >= Count()) {
        return TBERR_BADROW;
    }
    const std::int32_t lastFull = std::max(0, g.layout.rowPanes[0].wholeRows - 1);
    if (row > lastFull) {
        const LRESULT r = ScrollRowsDown(row - lastFull);
        return r < 0 ? r : TBERR_OK;
    }
    return TBERR_OK;
}

int VirtualScrollRange()
{
    GridInstance& g = G();
    VirtualState& vm = g.vm;
    vm.barInData = false;
    if (Count() == 0) {
        vm.barMaximum = 0;
        return 0;
    }
    vm.barMaximum = kMiddleRange;
    if (vm.keyMode) {
        return vm.barMaximum;
    }
    if (IsBound()) {
        vm.dataRows = std::max(0, g.binding.source->Count());
    }
    std::int64_t named = 0;
    if (!vm.countKnown) {
        if (vm.askingRange) {
            return vm.barMaximum;
        }
        const std::uint64_t generation = vm.generation;
        vm.askingRange = true;
        const LRESULT answer = NotifyOwner(TBN_VSCROLLRANGE);
        if (!CurrentWindowAlive()) {
            return 0;
        }
        vm.askingRange = false;
        if (vm.generation != generation || !InVirtualMode() || Count() == 0 || answer <= 0) {
            return vm.barMaximum;
        }
        if (g.frame.ownerData != 0) {
            vm.countKnown = true;
            vm.dataRows = static_cast<std::int32_t>(
                std::min<std::int64_t>(answer, std::numeric_limits<std::int32_t>::max()));
        } else {
            named = std::min(answer < kRangeRaise ? answer + kRangeRaise : std::int64_t{answer},
                             kLargestScrollPos);
        }
    }
    // The largest useful first row: the first row that still shows the last row in full, or the present
    // first row when that lies further on.
    const std::int64_t first = std::max(0, CachedRowKey(0));
    const std::int64_t largest = std::max<std::int64_t>(first, std::int64_t{vm.dataRows} - WholeRows());
    std::int64_t maximum = named;
    if (maximum == 0) {
        maximum = largest / (largest > kLargestScrollPos - 1 ? largest / kLargestScrollPos + 1 : 1);
    }
    vm.barInData = true;
    vm.barMaximum = static_cast<int>(maximum);
    vm.barScale =
        maximum != 0 ? static_cast<float>(static_cast<double>(largest) / static_cast<double>(maximum)) : 0.0F;
    return vm.barMaximum;
}

int VirtualScrollPos()
{
    const VirtualState& vm = G().vm;
    if (!vm.barInData) {
        return kMiddlePos;
    }
    if (vm.barScale <= 0.0F) {
        return 0;
    }
    const double pos = static_cast<double>(std::max(0, CachedRowKey(0))) / static_cast<double>(vm.barScale);
    return static_cast<int>(std::clamp(pos, 0.0, static_cast<double>(vm.barMaximum)));
}

LRESULT GoToScrollPos(int thumb)
{
    const VirtualState& vm = G().vm;
    if (!vm.barInData || vm.barMaximum <= 0) {
        return GoToPercent(thumb);
    }
    if (thumb <= 0) {
        return LoadFirstRows();
    }
    if (thumb >= vm.barMaximum) {
        return LoadLastRows();
    }
    // The owner places rows by percentage; the nearest one stands for the thumb.
    const std::int64_t percent = (std::int64_t{thumb} * 100 + vm.barMaximum / 2) / vm.barMaximum;
    return GoToPercent(static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 1, 99)));
}

namespace msg {

LRESULT VmReady(WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = G();
    if (!InVirtualMode() || (g.frame.owner == 0 && !g.frame.hostedInSelf) || g.vm.filling) {
        return TBERR_FAIL;
    }
    AbandonRowCache();
    g.vm.ready = true;
    g.vm.keyMode = wParam != 0;
    // A count the owner names is known; none (or no count at all) leaves it open, growing as rows come.
    const auto count = static_cast<std::int64_t>(lParam);
    g.vm.countKnown = count > 0;
    g.vm.dataRows = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
    DropSlots(0, Count());
    g.attrs.store.ClearRows();
    g.view.currentRow = 0;
    ClampViewToTable();
    const LRESULT r = LoadFirstRows();
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    if (r == TBERR_FAIL && Count() == 0) {
        // Nothing to fetch yet (no columns): the scroll bars and panes still follow the empty cache.
        ComputeLayout();
        InvalidateGridArea();
    }
    UpdateAllScrollBars();
    return TBERR_OK;
}

// The cell flag word of a column in the current row's entry (its cache slot in virtual-memory mode).
LRESULT SetCurRowCellAttr(WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = G();
    std::uint8_t* record = RowRecord(g.view.currentRow);
    if (!record) {
        return TBERR_LOCK;
    }
    if (wParam >= g.cols.columns.size()) {
        return TBERR_BADCOL;
    }
    const LRESULT r = g.attrs.store.SetCellFlagWord(
        RowAttributeRef(record), static_cast<std::int16_t>(wParam), static_cast<std::uint16_t>(lParam));
    if (r == TBERR_OK) {
        tabulon::InvalidateCell(g.view.currentRow, static_cast<std::uint16_t>(wParam));
    }
    return r;
}

LRESULT SetVmDataKey(WPARAM, LPARAM lParam)
{
    ViewState& v = G().view;
    v.vmDataKey = static_cast<std::uint32_t>(lParam);
    v.vmDataKeySet = true;
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
