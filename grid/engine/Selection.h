// Selection: which rows, columns and which block of cells are selected under the selection types that the
// table style (single or multiple rows, single or multiple columns) and the option word (block) choose.
// Every change is offered to the owner first (TBN_BEFOREROWSEL, TBN_BEFORECOLSEL, TBN_BEFOREBLOCKSEL) and
// announced afterwards with the select or unselect notification and TBN_SELCHANGE.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// The block record of TBM_SELECTBLOCK and TBM_GETSELBLOCK.
struct BlockRecord {
    std::int32_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t unused1 = 0;
    std::int32_t bottom = 0;
    std::uint16_t right = 0;
    std::uint16_t unused2 = 0;
};
static_assert(sizeof(BlockRecord) == 16);

// What painting shows as selected.
bool IsRowSelected(std::int32_t row);
bool IsColumnSelected(std::uint16_t column);
bool IsCellInBlock(std::int32_t row, std::uint16_t column);
// Whether any row or column is selected under the table style's row or column selection type.
bool AnyRowSelected();
bool AnyColumnSelected();
// The active block while block selection is on; false when there is none.
bool SelectedBlock(BlockRecord& block);

// Walks over the selected rows and columns of multiple selection: the first one, and the next one after a
// row or column (a row below 0, or a column from 0xFFF0 on, starts the walk at 0); -3 when there is none.
std::int32_t FirstSelectedRow();
std::int32_t NextSelectedRow(std::int32_t after);
std::int32_t FirstSelectedColumn();
std::int32_t NextSelectedColumn(std::uint16_t after);

// The operations behind the messages, also for mouse and keyboard handling.
LRESULT SelectRow(bool on, std::int32_t row);
LRESULT SelectRowsTo(bool on, std::int32_t row);
LRESULT SelectAllRows(bool on);
LRESULT SelectColumn(bool on, std::uint16_t column);
LRESULT SelectColumnsTo(bool on, std::uint16_t column);
LRESULT SelectAllColumns(bool on);
// record null: unselect.
LRESULT SelectBlock(bool on, const BlockRecord* record);

// The current cell moved from the old cell: single-row and single-column selection go with it, and a
// block that no longer holds the current cell shrinks to it.
void SelectionFollowsCurrentCell(std::int32_t oldRow, std::uint16_t oldColumn);

// A style change drops the selections of the selection types it switches off.
void DropSelectionForStyle(std::uint32_t oldStyle, std::uint32_t newStyle);
// A row reset: single-row and single-column selection select the current row and column, no anchors.
void ResetSelectionState();
// The option word's block-selection bit changed or was set again: off, no block is active; on, a block of
// the current cell alone becomes active when none is.
void FollowBlockSelectOption();

namespace msg {
LRESULT GetRowSelected(WPARAM, LPARAM);
LRESULT SelectRow(WPARAM, LPARAM);
LRESULT SelectRowsTo(WPARAM, LPARAM);
LRESULT SelectAllRows(WPARAM, LPARAM);
LRESULT GetRowSelCount(WPARAM, LPARAM);
LRESULT GetSelRows(WPARAM, LPARAM);
LRESULT GetFirstSelRow(WPARAM, LPARAM);
LRESULT GetNextSelRow(WPARAM, LPARAM);
LRESULT GetSingleSelRow(WPARAM, LPARAM);
LRESULT GetColSelected(WPARAM, LPARAM);
LRESULT SelectCol(WPARAM, LPARAM);
LRESULT SelectColsTo(WPARAM, LPARAM);
LRESULT SelectAllCols(WPARAM, LPARAM);
LRESULT GetColSelCount(WPARAM, LPARAM);
LRESULT GetSelCols(WPARAM, LPARAM);
LRESULT GetFirstSelCol(WPARAM, LPARAM);
LRESULT GetNextSelCol(WPARAM, LPARAM);
LRESULT GetSingleSelCol(WPARAM, LPARAM);
LRESULT GetEditSel(WPARAM, LPARAM);
LRESULT SetEditSel(WPARAM, LPARAM);
LRESULT GetCellSelected(WPARAM, LPARAM);
LRESULT GetSelBlock(WPARAM, LPARAM);
LRESULT SelectBlock(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
