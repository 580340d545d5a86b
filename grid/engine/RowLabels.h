// Row labels and heights: the per-row values that live in the row entries of the attribute store (height,
// resize attribute, label text, virtual-memory key), the heading row's height and resize attribute, and the
// row height, resize and label messages. Every other area takes the height of a row from here.
//
// The heights it works with are kept in ViewState: defRowHeight is the row height setting (0 = from the
// font), defaultRowHeight the default row height in pixels that the layout derives from it, headingHeight
// the heading height in pixels and headingHeightSetting its setting (0 = from the font).
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <string_view>

namespace tabulon {

// Height of a row in pixels: row -4 the heading height; a row without its own height (or one that cannot
// be read) the default row height.
std::int32_t GetRowHeight(std::int32_t row);
// Sum of GetRowHeight over the rows first .. end-1.
std::int32_t SumRowHeights(std::int32_t first, std::int32_t end);
// Sets the height of a row (0 = the default) or, for row -4, of the heading; moves the rows below, sends
// TBN_ROWSIZE; 0, -21, -22 or -27.
LRESULT SetRowHeight(std::int32_t row, std::int32_t height);

// The resize attribute of a row or of the heading (-4): 0 as the table says, 1 resizable, 2 not.
std::uint16_t GetRowResize(std::int32_t row);
// The row resize test of the hit test: 2 refuses, 1 allows, 0 leaves it to the option word's row-resize
// bit (0x200).
bool RowMayResize(std::int32_t row);

// The row's own label text; empty when it has none.
std::string_view RowLabelText(std::int32_t row);

// The key of a row in virtual-memory mode, kept in its row entry (0 when none); setting a key creates the
// entry (-21 when that fails), setting 0 frees an entry that becomes empty.
std::uint32_t GetRowKey(std::uint32_t rowEntry);
LRESULT SetRowKey(std::uint32_t& rowRef, std::uint32_t key);

namespace msg {
LRESULT GetRowLabel(WPARAM, LPARAM);
LRESULT SetRowLabel(WPARAM, LPARAM);
LRESULT GetRowHeight(WPARAM, LPARAM);
LRESULT SetRowHeight(WPARAM, LPARAM);
LRESULT GetRowResize(WPARAM, LPARAM);
LRESULT SetRowResize(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
