/*
 * Reads and writes each row's height, resize attribute, label and key in that row's entry in the
 * attribute store, reached through the attribute reference kept in the row's record. An entry is
 * created when a first non-zero value is stored and passed to DropIfEmpty whenever a value is
 * cleared. A height change scrolls the band of the panes below the row and recomputes the layout.
 * The msg handlers first resolve the row with ResolveRowRef, then call the plain functions or edit
 * the entry directly.
 */
#include "engine/RowLabels.h"

#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/PendingAreas.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Utf8.h"
#include "engine/WindowTable.h"

#include <cstring>

namespace tabulon {

namespace {

// Row resize bit of the option word.
constexpr std::uint32_t kRowResizeOption = 0x200;

AttributeStore& Store()
{
    return Inst().attrs.store;
}

// Null both for a row outside the stored rows and for a stored row whose reference has no live
// entry, so callers fall back to defaults in either case.
const RowEntry* EntryOfRow(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    return record ? Store().rows.Get(RowAttributeRef(record)) : nullptr;
}

// The row entry of a stored row, created when it has none; null when memory for it fails.
RowEntry* MakeEntry(std::uint8_t* record)
{
    // The reference is rewritten in the record only when it has no live entry; an existing entry
    // is reused, which keeps the row's other values.
    std::uint32_t& ref = RowAttributeRef(record);
    if (!Store().rows.Get(ref)) {
        ref = Store().rows.Allocate();
    }
    return Store().rows.Get(ref);
}

// Frees the row entry when nothing is left in it.
void DropEntryIfEmpty(std::uint8_t* record)
{
    Store().DropIfEmpty(RowAttributeRef(record), 0);
}

// Moves the rows below a row whose height changed from oldHeight to newHeight: the band below the row in
// every row pane that shows it scrolls by the difference, and the row repaints.
void MoveRowsBelow(std::int32_t row, std::int32_t oldHeight, std::int32_t newHeight)
{
    // With redraw off nothing is scrolled or invalidated; the missed paint is flagged and only the
    // layout is recomputed.
    GridInstance& g = Inst();
    const HWND hwnd = Ctx().window;
    if (!g.frame.redraw) {
        g.frame.paintMissed = true;
        ComputeLayout();
        return;
    }
    // A zero difference, such as a reset to a height equal to the default, skips the scroll but
    // still repaints the row and relayouts.
    const std::int32_t difference = newHeight - oldHeight;
    if (difference != 0) {
        for (int rowPane = 0; rowPane < (HorizontalSplitOn() ? 2 : 1); ++rowPane) {
            std::int32_t top = 0;
            std::int32_t bottom = 0;
            // The row already has its new height: its old bottom lies the difference higher.
            if (!GetRowSpan(rowPane, row, top, bottom)) {
                continue;
            }
            // Example: a row growing from 20 to 30 pixels with new bottom 130 has old bottom 120;
            // the band starts at 121 and moves down 10. Shrinking 30 to 20 with new bottom 120
            // gives old bottom 130; the band again starts at 121 and moves up 10.
            const std::int32_t oldBottom = bottom - difference;
            const RECT band{0, std::min(oldBottom, bottom) + 1, g.layout.gridRect.right,
                            g.layout.rowPanes[static_cast<std::size_t>(rowPane)].bottom + 1};
            // An empty band, where the row ends at or below the pane bottom, is not scrolled.
            if (band.top < band.bottom) {
                Services(hwnd).ScrollWindow(hwnd, 0, difference, &band);
            }
        }
    }
    InvalidateRow(row);
    ComputeLayout();
}

} // namespace

std::int32_t GetRowHeight(std::int32_t row)
{
    const ViewState& v = Inst().view;
    if (row == kHeadingRow) {
        return v.headingHeight;
    }
    // A stored height of 0 means the row follows the default row height.
    const RowEntry* e = EntryOfRow(row);
    return e && e->height != 0 ? e->height : v.defaultRowHeight;
}

std::int32_t SumRowHeights(std::int32_t first, std::int32_t end)
{
    // An empty or reversed range sums to 0.
    if (end <= first) {
        return 0;
    }
    // A table without row entries has only default heights.
    if (Store().rows.LiveCount() == 0) {
        // Computed in 64 bits and saturated: 100000 rows of 25 pixels give 2500000 without walking
        // the rows.
        return SaturateToInt32(std::int64_t{end - first} * Inst().view.defaultRowHeight);
    }
    // Row by row in 64 bits, so a long range of tall rows cannot wrap the 32-bit result.
    std::int64_t sum = 0;
    for (std::int32_t row = first; row < end; ++row) {
        sum += GetRowHeight(row);
    }
    return SaturateToInt32(sum);
}

LRESULT SetRowHeight(std::int32_t row, std::int32_t height)
{
    GridInstance& g = Inst();
    // Negative heights become 0, which for a row means the default.
    height = std::clamp(height, 0, kMaxExtent);
    if (row == kHeadingRow) {
        g.view.headingHeightSetting = height;
        g.view.headingHeight = height;
        ComputeLayout();
        // When the new heading height leaves the layout collapsed, the dropped state is cleared;
        // that call can destroy the window, so nothing else is touched if it is gone.
        if (g.layout.collapsed) {
            SetDroppedState(false);
            if (!CurrentWindowAlive()) {
                return TBERR_OK;
            }
        }
        InvalidateGridArea();
    } else {
        std::uint8_t* record = RowRecord(row);
        if (!record) {
            return TBERR_LOCK;
        }
        // Read before the change so MoveRowsBelow can take the difference against the height the
        // row now has.
        const std::int32_t oldHeight = GetRowHeight(row);
        if (height != 0) {
            RowEntry* e = MakeEntry(record);
            if (!e) {
                return TBERR_NOMEM;
            }
            e->height = static_cast<std::uint16_t>(height);
        } else if (RowEntry* e = Store().rows.Get(RowAttributeRef(record))) {
            e->height = 0;
            DropEntryIfEmpty(record);
        }
        MoveRowsBelow(row, oldHeight, GetRowHeight(row));
    }
    // The editor follows its cell, whose position may have moved with the height change.
    if (pending::IsEditing()) {
        pending::MoveEditorToCell();
    }
    g.frame.notify.row = row;
    NotifyOwner(TBN_ROWSIZE);
    return TBERR_OK;
}

std::uint16_t GetRowResize(std::int32_t row)
{
    if (row == kHeadingRow) {
        return Inst().view.headingResize;
    }
    const RowEntry* e = EntryOfRow(row);
    return e ? e->resize : 0;
}

bool RowMayResize(std::int32_t row)
{
    // Any value other than 1 or 2, not just 0, falls to the option bit.
    switch (GetRowResize(row)) {
    case 2:
        return false;
    case 1:
        return true;
    default:
        return (Inst().frame.options & kRowResizeOption) != 0;
    }
}

std::string_view RowLabelText(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    return record ? Store().Label(RowAttributeRef(record)) : std::string_view();
}

// Takes an entry reference, not a row number; an empty reference gives key 0.
std::uint32_t GetRowKey(std::uint32_t rowEntry)
{
    const RowEntry* e = Store().rows.Get(rowEntry);
    return e ? e->key : 0;
}

// rowRef is the caller's own reference and is overwritten when a new entry is allocated, so it
// must be the one stored in the row.
LRESULT SetRowKey(std::uint32_t& rowRef, std::uint32_t key)
{
    AttributeStore& store = Store();
    if (key == 0) {
        if (RowEntry* e = store.rows.Get(rowRef)) {
            e->key = 0;
            store.DropIfEmpty(rowRef, 0);
        }
        return TBERR_OK;
    }
    if (!store.rows.Get(rowRef)) {
        rowRef = store.rows.Allocate();
    }
    // An allocation the store cannot resolve shows up here as a null entry.
    RowEntry* e = store.rows.Get(rowRef);
    if (!e) {
        return TBERR_NOMEM;
    }
    e->key = key;
    return TBERR_OK;
}

namespace msg {

LRESULT GetRowLabel(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    // The row check comes before the buffer check, so a bad row reports TBERR_LOCK even with a
    // null buffer.
    if (!RowRecord(row)) {
        return TBERR_LOCK;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // The caller's buffer is taken to hold kTextBufferSize characters.
    CopyTextOut(RowLabelText(row), std::span<char>(reinterpret_cast<char*>(lParam), kTextBufferSize));
    return TBERR_OK;
}

LRESULT SetRowLabel(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_LOCK;
    }
    const std::string_view text = TextIn(reinterpret_cast<const char*>(lParam));
    // An empty text clears the label of an existing entry and may free the entry; a row without an
    // entry is left as it is.
    if (!text.empty()) {
        if (!MakeEntry(record)) {
            return TBERR_NOMEM;
        }
        Store().SetLabel(RowAttributeRef(record), text);
    } else if (Store().rows.Get(RowAttributeRef(record))) {
        Store().SetLabel(RowAttributeRef(record), {});
        DropEntryIfEmpty(record);
    }
    // Only the row's label cell is repainted.
    InvalidateCell(row, kLabelColumn);
    return TBERR_OK;
}

LRESULT GetRowHeight(WPARAM wParam, LPARAM)
{
    std::int32_t row = 0;
    // allowTable lets a target set to the heading row read the heading height.
    const LRESULT r = ResolveRowRef(wParam, {.allowTable = true}, row);
    if (r < 0) {
        return r;
    }
    // The height is the message result, so callers tell it from an error by its sign.
    return tabulon::GetRowHeight(row);
}

LRESULT SetRowHeight(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {.allowTable = true}, row);
    if (r < 0) {
        return r;
    }
    return tabulon::SetRowHeight(row, static_cast<std::int32_t>(lParam));
}

LRESULT GetRowResize(WPARAM wParam, LPARAM)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {.allowTable = true}, row);
    if (r < 0) {
        return r;
    }
    return tabulon::GetRowResize(row);
}

LRESULT SetRowResize(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {.allowTable = true}, row);
    if (r < 0) {
        return r;
    }
    // Only the low 16 bits of lParam are kept.
    const auto attribute = static_cast<std::uint16_t>(lParam);
    // The heading's attribute is stored without a repaint.
    if (row == kHeadingRow) {
        Inst().view.headingResize = attribute;
        return TBERR_OK;
    }
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_LOCK;
    }
    if (attribute != 0) {
        RowEntry* e = MakeEntry(record);
        if (!e) {
            return TBERR_NOMEM;
        }
        e->resize = attribute;
    } else if (RowEntry* e = Store().rows.Get(RowAttributeRef(record))) {
        e->resize = 0;
        DropEntryIfEmpty(record);
    }
    // The row is invalidated with the false argument, unlike a height change.
    InvalidateRow(row, false);
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
