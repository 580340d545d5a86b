/*
 * Keeps row and cell attributes in index pools. A row entry heads a singly linked chain of cell
 * entries, at most one per column. Rows and cells own indexes into the colour and font pools.
 * Index 0 means none, so 0 ends a chain and an unfound cell. Row references are passed by
 * reference because setting a cell may allocate the row entry, and emptying one may free it and
 * reset the reference to 0. Labels lie back to back in labelPool, each ended by a NUL, and a row
 * stores its label's offset plus one.
 */
#include "engine/AttributeStore.h"

#include "engine/Messages.h"

#include <cstring>

namespace tabulon {

std::uint32_t AttributeStore::FindCell(std::uint32_t rowEntry, std::int16_t column) const
{
    const RowEntry* row = rows.Get(rowEntry);
    // A missing row or a link that leads nowhere ends the walk with 0, the same as not found.
    for (std::uint32_t c = row ? row->firstCell : 0; c != 0;) {
        const CellEntry* cell = cells.Get(c);
        if (!cell) {
            break;
        }
        if (cell->column == column) {
            return c;
        }
        c = cell->next;
    }
    return 0;
}

LRESULT AttributeStore::CellFor(std::uint32_t& rowRef, std::int16_t column, std::uint32_t& cell)
{
    if (!rows.Get(rowRef)) {
        // The caller's reference is updated, so the next call reaches the new entry.
        rowRef = rows.Allocate();
    }
    cell = FindCell(rowRef, column);
    if (cell == 0) {
        cell = cells.Allocate();
        RowEntry* row = rows.Get(rowRef);
        CellEntry* entry = cells.Get(cell);
        entry->column = column;
        // New cells go at the head of the chain, so the chain holds the newest cells first, not in
        // column order.
        entry->next = row->firstCell;
        row->firstCell = cell;
    }
    return TBERR_OK;
}

std::uint16_t AttributeStore::CellFlagWord(std::uint32_t rowEntry, std::int16_t column) const
{
    const CellEntry* cell = cells.Get(FindCell(rowEntry, column));
    return cell ? cell->flagWord : 0;
}

LRESULT AttributeStore::SetCellFlagWord(std::uint32_t& rowRef, std::int16_t column, std::uint16_t word)
{
    // Clearing to 0 never allocates: only an existing cell is cleared, and DropIfEmpty may then
    // free it and its row.
    if (word == 0) {
        const std::uint32_t cell = FindCell(rowRef, column);
        if (CellEntry* entry = cells.Get(cell)) {
            entry->flagWord = 0;
            DropIfEmpty(rowRef, cell);
        }
        return TBERR_OK;
    }
    std::uint32_t cell = 0;
    const LRESULT r = CellFor(rowRef, column, cell);
    if (r != TBERR_OK) {
        return r;
    }
    cells.Get(cell)->flagWord = word;
    return TBERR_OK;
}

void AttributeStore::Unlink(RowEntry& row, std::uint32_t cell)
{
    // Walking by a pointer to the link itself makes unlinking the head the same assignment as
    // unlinking a later cell.
    std::uint32_t* link = &row.firstCell;
    while (*link != 0) {
        CellEntry* entry = cells.Get(*link);
        if (!entry) {
            return;
        }
        if (*link == cell) {
            *link = entry->next;
            return;
        }
        link = &entry->next;
    }
}

void AttributeStore::DropIfEmpty(std::uint32_t& rowRef, std::uint32_t cell)
{
    RowEntry* row = rows.Get(rowRef);
    const CellEntry* entry = cells.Get(cell);
    if (!row) {
        return;
    }
    // The row is checked even when the cell was not dropped, so a row entry that is already empty
    // is freed too and rowRef becomes 0.
    if (entry && CellEmpty(*entry)) {
        Unlink(*row, cell);
        cells.Free(cell);
    }
    if (RowEmpty(*row)) {
        rows.Free(rowRef);
        rowRef = 0;
    }
}

void AttributeStore::FreeRowEntry(std::uint32_t rowEntry)
{
    RowEntry* row = rows.Get(rowEntry);
    if (!row) {
        return;
    }
    // Clearing the label first closes its gap in labelPool and moves the offsets of the labels
    // behind it.
    SetLabel(rowEntry, {});
    rowColours.Free(row->colours);
    rowFonts.Free(row->font);
    for (std::uint32_t c = row->firstCell; c != 0;) {
        CellEntry* cell = cells.Get(c);
        if (!cell) {
            break;
        }
        const std::uint32_t next = cell->next;
        rowColours.Free(cell->colours);
        rowFonts.Free(cell->font);
        cells.Free(c);
        c = next;
    }
    rows.Free(rowEntry);
}

std::uint32_t AttributeStore::DuplicateRowEntry(std::uint32_t rowEntry)
{
    const RowEntry* source = rows.Get(rowEntry);
    if (!source) {
        return 0;
    }
    // The value is read out before Allocate, and the pool is looked up again afterwards. No
    // pointer taken before an allocation is used after it, here or in the row and cell copies
    // below.
    auto copyColours = [this](std::uint32_t index) -> std::uint32_t {
        const ColourRecord* c = rowColours.Get(index);
        if (!c) {
            return 0;
        }
        const ColourRecord value = *c;
        const std::uint32_t fresh = rowColours.Allocate();
        *rowColours.Get(fresh) = value;
        return fresh;
    };
    auto copyFont = [this](std::uint32_t index) -> std::uint32_t {
        const LOGFONT* f = rowFonts.Get(index);
        if (!f) {
            return 0;
        }
        const LOGFONT value = *f;
        const std::uint32_t fresh = rowFonts.Allocate();
        *rowFonts.Get(fresh) = value;
        return fresh;
    };
    RowEntry copy = *source;
    copy.colours = copyColours(copy.colours);
    copy.font = copyFont(copy.font);
    // The copy starts with no cells, and the loop gives it fresh cell entries so that no cell is
    // shared by two rows.
    copy.firstCell = 0;
    // The label pool is kept compact (a changed or removed label moves the texts behind it), so every row
    // owns its own text.
    if (copy.labelPlus1 != 0 && copy.labelPlus1 <= labelPool.size()) {
        // For example, a label at offset 4 (labelPlus1 5) in a 10-byte pool is read up to its NUL
        // and appended, and the copy gets labelPlus1 11.
        const std::string text(labelPool.c_str() + (copy.labelPlus1 - 1));
        copy.labelPlus1 = static_cast<std::uint32_t>(labelPool.size()) + 1;
        labelPool += text;
        labelPool.push_back('\0');
    }
    const std::uint32_t fresh = rows.Allocate();
    *rows.Get(fresh) = copy;
    // The source row is looked up again after the allocation above rather than through source.
    for (std::uint32_t c = rows.Get(rowEntry)->firstCell; c != 0;) {
        const CellEntry* cell = cells.Get(c);
        if (!cell) {
            break;
        }
        CellEntry cellCopy = *cell;
        const std::uint32_t next = cell->next;
        cellCopy.colours = copyColours(cellCopy.colours);
        cellCopy.font = copyFont(cellCopy.font);
        const std::uint32_t freshCell = cells.Allocate();
        // Pushing each copy at the head reverses the chain order of the source row.
        cellCopy.next = rows.Get(fresh)->firstCell;
        *cells.Get(freshCell) = cellCopy;
        rows.Get(fresh)->firstCell = freshCell;
        c = next;
    }
    return fresh;
}

std::string_view AttributeStore::Label(std::uint32_t rowEntry) const
{
    const RowEntry* row = rows.Get(rowEntry);
    // An offset past the pool end counts as no label.
    if (!row || row->labelPlus1 == 0 || row->labelPlus1 > labelPool.size()) {
        return {};
    }
    const std::size_t offset = row->labelPlus1 - 1;
    const char* text = labelPool.c_str() + offset;
    // strnlen stops at the pool end even if the final NUL is missing.
    return std::string_view(text, strnlen(text, labelPool.size() - offset));
}

void AttributeStore::SetLabel(std::uint32_t rowEntry, std::string_view text)
{
    RowEntry* row = rows.Get(rowEntry);
    if (!row) {
        return;
    }
    // Text is cut at its first NUL, since NUL is the separator between labels in the pool.
    text = text.substr(0, text.find('\0'));
    if (row->labelPlus1 == 0) {
        if (!text.empty()) {
            row->labelPlus1 = static_cast<std::uint32_t>(labelPool.size()) + 1;
            labelPool.append(text);
            labelPool.push_back('\0');
        }
        return;
    }
    const std::size_t offset = row->labelPlus1 - 1;
    const std::size_t oldSize = Label(rowEntry).size() + 1;
    const std::size_t newSize = text.empty() ? 0 : text.size() + 1;
    // For example, in the pool "ab\0cde\0", row A has labelPlus1 1. Setting A to "xyz" replaces 3
    // bytes with 4, so delta is +1, and row B's labelPlus1 moves from 4 to 5.
    labelPool.replace(offset, oldSize, text.empty() ? std::string() : std::string(text) + '\0');
    if (text.empty()) {
        // An emptied label takes no bytes, and the row forgets its offset.
        row->labelPlus1 = 0;
    }
    if (newSize == oldSize) {
        return;
    }
    const auto delta = static_cast<std::int64_t>(newSize) - static_cast<std::int64_t>(oldSize);
    for (std::uint32_t i = 1; i <= rows.Size(); ++i) {
        RowEntry* other = rows.Get(i);
        // Only labels stored after this one move. The changed row's own value equals offset + 1
        // and stays.
        if (other && other->labelPlus1 > offset + 1) {
            other->labelPlus1 = static_cast<std::uint32_t>(other->labelPlus1 + delta);
        }
    }
}

void AttributeStore::RemoveColumnCells(std::uint32_t& rowRef, std::int16_t column)
{
    const std::uint32_t cell = FindCell(rowRef, column);
    CellEntry* entry = cells.Get(cell);
    if (!entry) {
        return;
    }
    // The cell's colour and font records are freed before the entry is reset, or their pool slots
    // would be left owned by nothing.
    rowColours.Free(entry->colours);
    rowFonts.Free(entry->font);
    // Emptied but still linked: the cells after it in the row's chain stay reachable.
    *entry = CellEntry{.column = column, .next = entry->next};
    DropIfEmpty(rowRef, cell);
}

void AttributeStore::RemoveColumnCellsFrom(std::uint32_t& rowRef, std::int16_t first)
{
    // Columns are gathered first because RemoveColumnCells can unlink and free entries of the
    // chain being walked.
    std::vector<std::int16_t> gone;
    const RowEntry* row = rows.Get(rowRef);
    for (std::uint32_t c = row ? row->firstCell : 0; c != 0;) {
        const CellEntry* cell = cells.Get(c);
        if (!cell) {
            break;
        }
        // Cells with column -5 are never removed here, whatever first is.
        if (cell->column != -5 && cell->column >= first) {
            gone.push_back(cell->column);
        }
        c = cell->next;
    }
    for (const std::int16_t column : gone) {
        RemoveColumnCells(rowRef, column);
    }
}

void AttributeStore::ShiftColumns(std::int16_t position, int delta)
{
    // Every cell slot in the pool is scanned, not each row's chain. For example, with position 3
    // and delta 1, column 3 becomes 4 and column 2 stays. Column -5 is again left as it is.
    for (std::uint32_t i = 1; i <= cells.Size(); ++i) {
        CellEntry* cell = cells.Get(i);
        if (cell && cell->column != -5 && cell->column >= position) {
            cell->column = static_cast<std::int16_t>(cell->column + delta);
        }
    }
}

void AttributeStore::ClearRows()
{
    // Rows own their cells, the row colour and font records and the labels, so all of these are
    // cleared together. Column colours and fonts are kept until ClearColumns.
    rows.Clear();
    cells.Clear();
    rowColours.Clear();
    rowFonts.Clear();
    labelPool.clear();
}

void AttributeStore::ClearColumns()
{
    columnColours.Clear();
    columnFonts.Clear();
}

} // namespace tabulon
