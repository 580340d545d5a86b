// The saved copies of the queued rows of a row cache. A row whose change waits in the update queue can leave
// the cache before the queue is written; its copy keeps what the queue will write and what the row shows
// when it comes back into view. Each copy holds, per column, the value, the cell flag word and what the
// column was (its field, type and length), so that a copy is still read right after the columns changed.
// A slot that is no longer needed is taken by the next copy: the store never holds more copies than there
// are queued rows.
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <vector>

namespace tabulon {

class AttributeStore;
class DataSource;
struct ColumnDescriptor;

class SavedRows {
public:
    // Copies a row record (values after the row header) and the cell flag words of its row entry into the
    // slot given, or into a free slot when it is negative. Answers the slot.
    std::int32_t Save(std::int32_t slot, const std::uint8_t* record, std::uint32_t rowEntry,
                      const std::vector<ColumnDescriptor>& columns, const AttributeStore& store);
    // Puts a copy back into a row record: every column that is still the one it was (same field, type and
    // length) takes its value and cell flag word; the others keep what the row holds.
    void Restore(std::int32_t slot, std::uint8_t* record, std::uint32_t& rowRef,
                 const std::vector<ColumnDescriptor>& columns, AttributeStore& store) const;
    // Writes the copy's field cells into the update the source has open: NULL where the cell's NULL bit is
    // set, else the value. 0 or the first error.
    LRESULT WriteFields(std::int32_t slot, DataSource& source) const;
    void Free(std::int32_t slot);
    void Clear();
    // Copies held (slots in use) and slots the store has.
    std::size_t InUse() const;
    std::size_t Slots() const { return rows_.size(); }

private:
    struct Cell {
        std::int32_t field = -1; // -1: a column whose value never goes to the source
        std::uint16_t type = 0;
        std::uint16_t length = 0;
        std::uint16_t flags = 0;
        std::uint32_t offset = 0; // into values
    };
    struct Row {
        bool used = false;
        std::vector<Cell> cells;
        std::vector<std::uint8_t> values;
    };
    bool Valid(std::int32_t slot) const;

    std::vector<Row> rows_;
    std::vector<std::int32_t> free_;
};

} // namespace tabulon
