// The sparse attribute store of a grid: row entries (height, resize, key, colours, font, label, cell chain),
// cell entries (colours, font, the cell flag word), the colour and font tables of rows and columns, and the
// row-label text pool. Only rows and cells that carry attributes have entries; entries are addressed by
// 1-based indices (0 = none) and reused through free lists, most recently freed first.
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

constexpr COLORREF kColourNotSet = 0x676981;

struct ColourRecord {
    COLORREF back = kColourNotSet;
    COLORREF fore = kColourNotSet;
    COLORREF selBack = kColourNotSet;
    COLORREF selFore = kColourNotSet;
};

struct RowEntry {
    std::uint16_t resize = 0;
    std::uint16_t height = 0;
    std::uint32_t key = 0;
    std::uint32_t colours = 0;    // index into the row colour table
    std::uint32_t font = 0;       // index into the row font table
    std::uint32_t labelPlus1 = 0; // offset + 1 into the label text pool
    std::uint32_t firstCell = 0;  // head of the row's cell chain
};
static_assert(sizeof(RowEntry) == 24);

struct CellEntry {
    std::int16_t column = 0;    // -5 = the row's label
    std::uint16_t flagWord = 0; // bit 0: the cell is NULL
    std::uint32_t colours = 0;
    std::uint32_t font = 0;
    std::uint32_t next = 0;
};
static_assert(sizeof(CellEntry) == 16);

// Fixed-size entries with a free list.
template <class T> class EntryTable {
public:
    std::uint32_t Allocate()
    {
        if (!free_.empty()) {
            const std::uint32_t index = free_.back();
            free_.pop_back();
            if (free_.empty()) {
                free_.shrink_to_fit();
            }
            entries_[index - 1] = T{};
            live_[index - 1] = true;
            return index;
        }
        entries_.push_back(T{});
        live_.push_back(true);
        return static_cast<std::uint32_t>(entries_.size());
    }
    void Free(std::uint32_t index)
    {
        if (T* e = Get(index)) {
            *e = T{};
            live_[index - 1] = false;
            free_.push_back(index);
        }
    }
    T* Get(std::uint32_t index)
    {
        return index >= 1 && index <= entries_.size() && live_[index - 1] ? &entries_[index - 1] : nullptr;
    }
    const T* Get(std::uint32_t index) const
    {
        return index >= 1 && index <= entries_.size() && live_[index - 1] ? &entries_[index - 1] : nullptr;
    }
    void Reserve(std::size_t count)
    {
        entries_.reserve(count);
        live_.reserve(count);
    }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::uint32_t LiveCount() const { return Size() - static_cast<std::uint32_t>(free_.size()); }
    void Clear()
    {
        entries_.clear();
        live_.clear();
        free_.clear();
    }

private:
    std::vector<T> entries_;
    std::vector<bool> live_;
    std::vector<std::uint32_t> free_;
};

class AttributeStore {
public:
    EntryTable<RowEntry> rows;
    EntryTable<CellEntry> cells;
    EntryTable<ColourRecord> rowColours;
    EntryTable<LOGFONT> rowFonts;
    EntryTable<ColourRecord> columnColours;
    EntryTable<LOGFONT> columnFonts;
    std::string labelPool;

    // The cell entry of a column in a row's chain, or 0.
    std::uint32_t FindCell(std::uint32_t rowEntry, std::int16_t column) const;
    // Creates the row entry (updating rowRef) and the cell entry as needed; 0 or -21.
    LRESULT CellFor(std::uint32_t& rowRef, std::int16_t column, std::uint32_t& cell);

    std::uint16_t CellFlagWord(std::uint32_t rowEntry, std::int16_t column) const;
    // Writing 0 removes an emptied cell entry and an emptied row entry (rowRef becomes 0).
    LRESULT SetCellFlagWord(std::uint32_t& rowRef, std::int16_t column, std::uint16_t word);

    // Frees a cell entry of the chain when it holds nothing, then the row entry when that is empty.
    void DropIfEmpty(std::uint32_t& rowRef, std::uint32_t cell);
    // Frees the row entry with its colours, font, label text and whole cell chain.
    void FreeRowEntry(std::uint32_t rowEntry);
    // A copy of a row entry with copies of its colours, font, label text and cell chain; 0 for none.
    std::uint32_t DuplicateRowEntry(std::uint32_t rowEntry);
    // Frees the cell entry of a column (the column is being removed); rowRef becomes 0 when the row's entry
    // is left empty.
    void RemoveColumnCells(std::uint32_t& rowRef, std::int16_t column);
    // The same for every column from first on (the columns at the end are being removed).
    void RemoveColumnCellsFrom(std::uint32_t& rowRef, std::int16_t first);
    // The label text of a row entry; empty for none.
    std::string_view Label(std::uint32_t rowEntry) const;
    // Replaces the label text of a row entry in the compact pool: the texts behind it move by the change in
    // length and the entries that point behind it follow. An empty text removes the label.
    void SetLabel(std::uint32_t rowEntry, std::string_view text);

    // Moves every cell entry at or after the position (the label's -5 excepted) by delta columns.
    void ShiftColumns(std::int16_t position, int delta);

    // The row-level part of the store (everything but the column colour and font tables).
    void ClearRows();
    void ClearColumns();

private:
    static bool CellEmpty(const CellEntry& c) { return c.colours == 0 && c.font == 0 && c.flagWord == 0; }
    static bool RowEmpty(const RowEntry& r)
    {
        return r.resize == 0 && r.height == 0 && r.key == 0 && r.colours == 0 && r.font == 0 &&
               r.labelPlus1 == 0 && r.firstCell == 0;
    }
    void Unlink(RowEntry& row, std::uint32_t cell);
};

} // namespace tabulon
