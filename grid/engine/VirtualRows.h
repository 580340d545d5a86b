// Virtual-memory mode: the grid keeps only the rows it shows and asks its owner for them by key. The rows of
// such a grid are the slots of a row cache (row i is slot i, the first shown row is slot 0); each slot
// keeps the owner's key of its row in the row entry. Rows come one at a time through the six row requests,
// sent to the grid window itself, where the control layer that subclasses it answers them.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// The record of a row request (lParam of TBM_VMGET...). The grid sends result with its low 16 bits set
// (0xFFFF) and the key the request is relative to; the answer sets result to 0 when it delivered a row,
// may change key to the delivered row's key, and writes the row's values at buffer, in the grid's record
// layout without the row header. TBM_SETVMDATAKEY during the request overrides the key.
struct RowRequest {
    std::int32_t result = 0;
    std::int32_t key = 0;
    std::uint8_t* buffer = nullptr;
};

// The cache operations. Each tells the owner TBN_REFRESH first, repaints the rows when it is done and
// sends TBN_VSCROLL when rows moved. The count results are the rows actually scrolled; the others 0, or
// -28 when no row came, -1 while another fill is under way or outside virtual-memory mode.
LRESULT LoadFirstRows();
LRESULT LoadLastRows();
LRESULT ScrollRowsUp(std::int32_t n);
LRESULT ScrollRowsDown(std::int32_t n);
LRESULT GoToPercent(std::int32_t percent);
LRESULT GoToKey(std::int32_t key);

// The cache follows the number of rows the window shows: rows that no longer show go (the current row
// stays), missing ones are fetched below the last row and then above the first.
void FitCacheToWindow();
// Scrolls the cache so that the cached row shows in full: 0, -5 for a row not cached, or -28.
LRESULT MakeCachedRowShown(std::int32_t row);

// The key of a cached row (0 for a row that is not cached), and the row of a key (-27 when not cached).
std::int32_t CachedRowKey(std::int32_t row);
std::int32_t FindCachedRow(std::int32_t key);

// The vertical bar of the mode. With a row count known, or a range the owner names while the count is
// unknown (it is asked with TBN_VSCROLLRANGE), the bar shows the first row's key as its place in the data;
// otherwise, and in the data-key mode, whose keys are no places, it stands in the middle of 100.
// VirtualScrollRange brings the range up to date and answers its maximum (the owner may do anything while
// it is asked: callers look at the window afterwards); VirtualScrollPos is the position for that range;
// GoToScrollPos moves the cache to a thumb position of it.
int VirtualScrollRange();
int VirtualScrollPos();
LRESULT GoToScrollPos(int thumb);

// A row inserted into the cache takes the key of the place after the row before it (the first row, of the
// place before the row after it), so that the cache goes on from it.
void KeyInsertedRow(std::int32_t row);

// Forgets the cache: its rows stay as they are, but no fill that is under way continues.
void AbandonRowCache();

// True while the grid is in virtual-memory mode.
bool InVirtualMode();

namespace msg {
LRESULT VmReady(WPARAM, LPARAM);
LRESULT SetVmDataKey(WPARAM, LPARAM);
LRESULT SetCurRowCellAttr(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
