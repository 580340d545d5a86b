/*
 * Reads a grid's stored cells directly. The constructor accepts a window that has the grid class
 * or is hosted in itself, notes its virtual-memory style and locks its instance block into a
 * shared pointer. Without that block, the counts are 0 and Locate answers TBERR_LOCK. At checks
 * the cell with Locate first, then finds the value at row × record size + the column's value
 * offset in the row block.
 */
#include "engine/DirectRead.h"

#include "engine/GridEngine.h"
#include "engine/GridInstance.h"
#include "engine/Messages.h"
#include "engine/WindowTable.h"

namespace tabulon {

GridReader::GridReader(HWND grid)
{
    if (GetClassName(grid) != kGridClassName && !HostedInItself(grid)) {
        return;
    }
    virtualRows_ = (static_cast<std::uint32_t>(GetWindowLong(grid, GWL_STYLE)) & TBS_VIRTUALMEM) != 0;
    instance_ = LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)));
}

GridReader::~GridReader() = default;

std::int32_t GridReader::RowCount() const
{
    return instance_ ? instance_->rows.rowCount : 0;
}

std::uint16_t GridReader::ColumnCount() const
{
    return instance_ ? static_cast<std::uint16_t>(instance_->cols.columns.size()) : 0;
}

LRESULT GridReader::Locate(std::int32_t row, std::uint16_t column) const
{
    if (!instance_) {
        return TBERR_LOCK;
    }
    if (row < 0) {
        return TBERR_BADROW;
    }
    // Past the last row, only a virtual-memory grid answers "not loaded", since its rows may exist
    // outside the cache.
    if (row >= instance_->rows.rowCount) {
        return virtualRows_ ? TBERR_ROWNOTLOADED : TBERR_BADROW;
    }
    return column < instance_->cols.columns.size() ? TBERR_OK : TBERR_BADCOL;
}

std::optional<StoredCell> GridReader::At(std::int32_t row, std::uint16_t column) const
{
    if (Locate(row, column) != TBERR_OK) {
        return std::nullopt;
    }
    const ColumnDescriptor& c = instance_->cols.columns[column];
    // For example, row 3 with a 20-byte record and a value offset of 8 gives byte 68, and the cell
    // needs 68 + data length ≤ block size.
    const std::size_t at = static_cast<std::size_t>(row) * instance_->cols.recordSize + c.valueOffset;
    if (at + c.dataLen > instance_->rows.block.size()) {
        return std::nullopt;
    }
    return StoredCell{instance_->rows.block.data() + at, c.dataType, c.dataLen};
}

} // namespace tabulon
