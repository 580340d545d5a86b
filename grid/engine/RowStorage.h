// Row and cell storage: fixed-size row records one after another in one block, the target of
// TBM_SETTARGET, row and cell references, and the row and cell messages.
#pragma once

#include "engine/GridInstance.h"
#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

struct RowRefUse {
    bool allowTable = false;  // -4, the whole table
    bool allowAppend = false; // -2, a new row at the end
};

// The record of a row (header first), or null for a row that is not stored.
std::uint8_t* RowRecord(std::int32_t row);
std::uint32_t& RowAttributeRef(std::uint8_t* record); // header bytes 4 to 7

LRESULT ResolveRowRef(WPARAM wParam, RowRefUse use, std::int32_t& row);
LRESULT ResolveCellRef(WPARAM wParam, bool allowTable, std::int32_t& row, std::uint16_t& column);
void RememberRowRef(std::int32_t row, WPARAM wParam, bool removal);

// Room for a row at the position (zeroed record), and taking a row out; -1 without columns.
LRESULT InsertRowSpace(std::int32_t position);
LRESULT RemoveRowSpace(std::int32_t position);
// Makes room in advance for rows about to be appended one by one, each with a row entry (as bound rows keep
// their source key in one), so that neither the block nor the entry table moves again and again while they
// grow. A count the memory cannot take is a hint not taken.
void ReserveRowSpace(std::int32_t rows);

// Moves every stored row into a new record layout: oldColumns' values go to the offsets of newColumns (the
// same columns in the same order), cut or padded with zeros.
void RelayoutRows(const std::vector<ColumnDescriptor>& oldColumns, std::uint16_t oldSize,
                  const std::vector<ColumnDescriptor>& newColumns, std::uint16_t newSize);

// Inserting and deleting one row with the owner's consent; a refused step answers kRowStepRefused.
constexpr LRESULT kRowStepRefused = 1;
LRESULT InsertRowRecord(std::int32_t position, const std::uint8_t* values);
LRESULT DeleteRowRecord(std::int32_t row);

namespace msg {
LRESULT SetTarget(WPARAM, LPARAM);
LRESULT GetTargetRow(WPARAM, LPARAM);
LRESULT GetTargetCol(WPARAM, LPARAM);
LRESULT GetRowCount(WPARAM, LPARAM);
LRESULT SetRowCount(WPARAM, LPARAM);
LRESULT GetRowData(WPARAM, LPARAM);
LRESULT SetRowData(WPARAM, LPARAM);
LRESULT InsertRow(WPARAM, LPARAM);
LRESULT RemoveRow(WPARAM, LPARAM);
LRESULT MoveRow(WPARAM, LPARAM);
LRESULT CopyRow(WPARAM, LPARAM);
LRESULT GetValue(WPARAM, LPARAM);
LRESULT SetValue(WPARAM, LPARAM);
LRESULT GetTypedValue(WPARAM, LPARAM);
LRESULT GetNullFlag(WPARAM, LPARAM);
LRESULT SetNullFlag(WPARAM, LPARAM);
LRESULT SetRectKind(WPARAM, LPARAM);
LRESULT GetNotifyBlock(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
