/*
 * Holds copies of rows in a vector of slots and reuses freed slots through a list of free slot
 * numbers. Save packs each column's bytes one after another into one byte vector and records, per
 * cell, its offset there, the column's field, type and length, and its flag word. Restore and
 * WriteFields read a slot back: Restore into a row record, WriteFields into the data source's open
 * update. Free empties a slot and lists it for reuse; Clear drops every slot. A slot does nothing
 * in Restore, WriteFields or Free until Save has filled it.
 */
#include "engine/SavedRows.h"

#include "engine/AttributeStore.h"
#include "engine/DataBinding.h"
#include "engine/DataSource.h"
#include "engine/GridInstance.h"
#include "engine/Messages.h"

#include <cstring>

namespace tabulon {

namespace {

// Bit 0 of a cell flag word, which WriteFields reads as the NULL mark of the cell.
constexpr std::uint16_t kNullBit = 0x1;

} // namespace

bool SavedRows::Valid(std::int32_t slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < rows_.size() &&
           rows_[static_cast<std::size_t>(slot)].used;
}

std::int32_t SavedRows::Save(std::int32_t slot, const std::uint8_t* record, std::uint32_t rowEntry,
                             const std::vector<ColumnDescriptor>& columns, const AttributeStore& store)
{
    // A slot that is negative, past the end or freed is not reused as given: the most recently
    // freed slot is taken first, and only when none is free does the vector grow by one.
    if (!Valid(slot)) {
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<std::int32_t>(rows_.size());
            rows_.emplace_back();
        }
    }
    Row& row = rows_[static_cast<std::size_t>(slot)];
    row.used = true;
    // Clearing drops any earlier copy held in the slot, so the packed offsets start again at 0.
    row.cells.clear();
    row.values.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnDescriptor& c = columns[i];
        Cell cell;
        cell.field = IsFieldColumn(c) ? c.boundField : -1;
        cell.type = c.dataType;
        cell.length = c.dataLen;
        cell.flags = store.CellFlagWord(rowEntry, static_cast<std::int16_t>(i));
        // Offsets are packed in column order: columns of lengths 4 and 8 get offsets 0 and 4, and
        // values ends at 12 bytes.
        cell.offset = static_cast<std::uint32_t>(row.values.size());
        row.values.insert(row.values.end(), record + c.valueOffset, record + c.valueOffset + c.dataLen);
        row.cells.push_back(cell);
    }
    return slot;
}

void SavedRows::Restore(std::int32_t slot, std::uint8_t* record, std::uint32_t& rowRef,
                        const std::vector<ColumnDescriptor>& columns, AttributeStore& store) const
{
    if (!Valid(slot) || !record) {
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(slot)];
    // Stops at the shorter of the present columns and the saved cells, so columns added since the
    // save keep what the record holds.
    for (std::size_t i = 0; i < columns.size() && i < row.cells.size(); ++i) {
        const ColumnDescriptor& c = columns[i];
        const Cell& cell = row.cells[i];
        const std::int32_t field = IsFieldColumn(c) ? c.boundField : -1;
        // A column that changed its field, type or length takes neither the saved value nor the
        // saved flag word.
        if (cell.field != field || cell.type != c.dataType || cell.length != c.dataLen) {
            continue;
        }
        if (cell.length > 0) {
            std::memcpy(record + c.valueOffset, row.values.data() + cell.offset, cell.length);
        }
        store.SetCellFlagWord(rowRef, static_cast<std::int16_t>(i), cell.flags);
    }
}

LRESULT SavedRows::WriteFields(std::int32_t slot, DataSource& source) const
{
    if (!Valid(slot)) {
        return TBERR_FAIL;
    }
    // A copy of the copy: the source may throw the queue away while it is written to.
    const Row row = rows_[static_cast<std::size_t>(slot)];
    // Gives WriteField a valid pointer even when a cell has no bytes of its own.
    static constexpr std::uint8_t kNothing[1] = {0}; // the value of a column without a length
    for (const Cell& cell : row.cells) {
        if (cell.field < 0) {
            continue;
        }
        const LRESULT r =
            (cell.flags & kNullBit)
                ? source.SetFieldNull(cell.field)
                : source.WriteField(cell.field, cell.type,
                                    cell.length > 0 ? row.values.data() + cell.offset : kNothing,
                                    cell.length);
        // Stops at the first negative answer; fields written before it stay in the source's open
        // update.
        if (r < 0) {
            return r;
        }
    }
    return TBERR_OK;
}

void SavedRows::Free(std::int32_t slot)
{
    if (!Valid(slot)) {
        return;
    }
    Row& row = rows_[static_cast<std::size_t>(slot)];
    row.used = false;
    // Assigning empty vectors frees their memory as well, which clear() would keep.
    row.cells = {};
    row.values = {};
    free_.push_back(slot);
}

void SavedRows::Clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
}

std::size_t SavedRows::InUse() const
{
    // A freed slot is no longer Valid, so Free cannot list it twice and this difference stays the
    // number of used slots.
    return rows_.size() - free_.size();
}

} // namespace tabulon
