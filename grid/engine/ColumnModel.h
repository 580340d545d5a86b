// The column model: descriptors with their texts, column references, the per-column property messages,
// adding, inserting, removing, moving and copying columns, whole-column data, totals and searches. The row
// record layout the columns imply (value offsets, record size) is computed here.
#pragma once

#include "engine/ColumnDefinition.h"
#include "engine/GridEngine.h"
#include "engine/GridInstance.h"
#include "engine/Win.h"

#include <cstdint>
#include <span>

namespace tabulon {

struct ColumnRefUse {
    bool allowAll = false;    // 0xFFFB, all columns
    bool allowAppend = false; // 0xFFFE, a new column at the end
};

inline std::uint16_t ColumnCount()
{
    return static_cast<std::uint16_t>(Inst().cols.columns.size());
}
// A plain column index: -1 (0xFFFF) is the last column; false for anything out of range.
bool PlainColumn(WPARAM wParam, std::uint16_t& column);
// Resolves the reference in the low two bits of wParam (moving the target with bits 0x4 and 0x8 unless
// peek is set); TBERR_OK with the column, or the error.
LRESULT ResolveColumnRef(WPARAM wParam, ColumnRefUse use, std::uint16_t& column, bool peek = false);
void RememberColumnRef(std::uint16_t column, WPARAM wParam, bool removal);

// Value offsets of all columns and the record size.
// false when the record would be larger than its 16-bit size allows.
bool ComputeValueOffsets(std::vector<ColumnDescriptor>& columns, std::uint16_t& recordSize);

// Internal steps shared with the table definition and the other areas.
LRESULT InsertColumnAt(std::int32_t position); // the new column's index, or the error
LRESULT RemoveColumnAt(std::uint16_t column);
LRESULT SetColumnDataType(std::uint16_t column, std::uint16_t type);
LRESULT SetColumnDataLen(std::uint16_t column, std::uint32_t length, bool fromMessage);
LRESULT SetColumnWidth(std::uint16_t column, std::int32_t units, bool fromMessage);
LRESULT SetColumnFlags(std::uint16_t column, std::uint16_t flags);

// Column definitions. A definition is checked against the column limits: 0, -8 for a negative width, -24
// for a length or text beyond its limit; columns of these definitions must fit one row record (-24).
LRESULT CheckColumnSetup(const ColumnSetup& setup);
LRESULT CheckRecordFits(std::span<const ColumnSetup> setups);
// Defines an existing column (type, length, width, user values, editor flags, texts, then its flags, which
// may sort the rows); the rows keep their other values. 0, or -24 when the row record would outgrow its
// size (nothing changes then).
LRESULT ApplyColumnSetup(std::uint16_t column, const ColumnSetup& setup);
// Gives a table without rows or columns columns of these definitions, laid out once: 0 or -24.
LRESULT DefineColumns(std::span<const ColumnSetup> setups);
ColumnSetup SetupOf(std::uint16_t column);

namespace msg {
LRESULT GetColCount(WPARAM, LPARAM);
LRESULT SetColCount(WPARAM, LPARAM);
LRESULT GetColFlags(WPARAM, LPARAM);
LRESULT SetColFlags(WPARAM, LPARAM);
LRESULT SetPrimarySort(WPARAM, LPARAM);
LRESULT GetDataType(WPARAM, LPARAM);
LRESULT SetDataType(WPARAM, LPARAM);
LRESULT GetDataLen(WPARAM, LPARAM);
LRESULT SetDataLen(WPARAM, LPARAM);
LRESULT GetColWidth(WPARAM, LPARAM);
LRESULT SetColWidth(WPARAM, LPARAM);
LRESULT GetFormat(WPARAM, LPARAM);
LRESULT SetFormat(WPARAM, LPARAM);
LRESULT GetHeading(WPARAM, LPARAM);
LRESULT SetHeading(WPARAM, LPARAM);
LRESULT GetColName(WPARAM, LPARAM);
LRESULT SetColName(WPARAM, LPARAM);
LRESULT GetList(WPARAM, LPARAM);
LRESULT SetList(WPARAM, LPARAM);
LRESULT GetDefVal(WPARAM, LPARAM);
LRESULT SetDefVal(WPARAM, LPARAM);
LRESULT GetExtra1(WPARAM, LPARAM);
LRESULT SetExtra1(WPARAM, LPARAM);
LRESULT GetExtra2(WPARAM, LPARAM);
LRESULT SetExtra2(WPARAM, LPARAM);
LRESULT GetColEditFlags(WPARAM, LPARAM);
LRESULT SetColEditFlags(WPARAM, LPARAM);
LRESULT GetColWithName(WPARAM, LPARAM);
LRESULT GetListSize(WPARAM, LPARAM);
LRESULT GetColOffset(WPARAM, LPARAM);
LRESULT ResolveColRef(WPARAM, LPARAM);
LRESULT AddCol(WPARAM, LPARAM);
LRESULT InsertCol(WPARAM, LPARAM);
LRESULT InsertColAt(WPARAM, LPARAM);
LRESULT RemoveCol(WPARAM, LPARAM);
LRESULT MoveCol(WPARAM, LPARAM);
LRESULT CopyCol(WPARAM, LPARAM);
LRESULT GetColData(WPARAM, LPARAM);
LRESULT SetColData(WPARAM, LPARAM);
LRESULT GetTotal(WPARAM, LPARAM);
LRESULT FindText(WPARAM, LPARAM);
LRESULT Search(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
