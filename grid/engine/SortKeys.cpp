/*
 * Implements the sort-key messages, which read and change each level's key column and that
 * column's direction and case flags. Each level's slot in sortLevels holds its column number plus
 * one, with 0 meaning no key. KeyColumnOf turns a slot into a column index. Flag changes go
 * through SetColumnFlags, except when a level is cleared.
 */
#include "engine/SortKeys.h"

#include "engine/ColumnModel.h"
#include "engine/GridEngine.h"
#include "engine/Messages.h"

namespace tabulon {

namespace {

// Only levels 1 to 3 reach here; any other level falls through to the level-3 bits.
std::uint16_t LevelBits(int level)
{
    return level == 1 ? TBCS_SORTKEY1 : level == 2 ? TBCS_SORTKEY2 : TBCS_SORTKEY3;
}

// The key column of a level 1 to 3, or -1 for another level or a level without a key.
std::int32_t KeyColumnOf(LPARAM level)
{
    if (level < 1 || level > 3) {
        return -1;
    }
    const std::uint16_t slot = Inst().cols.sortLevels[static_cast<std::size_t>(level - 1)];
    // A slot beyond the current column count counts as no key; slot 4 gives column 3.
    return slot != 0 && slot <= ColumnCount() ? slot - 1 : -1;
}

// Flags that would not change return TBERR_OK without calling SetColumnFlags.
LRESULT SetKeyBit(WPARAM on, LPARAM level, std::uint16_t bit)
{
    const std::int32_t column = KeyColumnOf(level);
    if (column < 0) {
        return TBERR_FAIL;
    }
    const std::uint16_t flags = Inst().cols.columns[static_cast<std::size_t>(column)].flags;
    const std::uint16_t wanted =
        on ? static_cast<std::uint16_t>(flags | bit) : static_cast<std::uint16_t>(flags & ~bit);
    return wanted == flags ? TBERR_OK : SetColumnFlags(static_cast<std::uint16_t>(column), wanted);
}

} // namespace

namespace msg {

LRESULT SetSortKey(WPARAM wParam, LPARAM lParam)
{
    if (lParam < 1 || lParam > 3) {
        return TBERR_FAIL;
    }
    GridInstance& g = Inst();
    std::uint16_t& slot = g.cols.sortLevels[static_cast<std::size_t>(lParam - 1)];
    // Any column number out of range (also -1, "no key" of a stored control) clears the level.
    const bool valid = wParam < ColumnCount();
    const auto column = static_cast<std::uint16_t>(valid ? wParam : 0);
    // The column is already this level's key, so there is nothing to do.
    if (valid && slot == column + 1) {
        return TBERR_OK;
    }
    if (!valid) {
        // The old key column loses its level bits directly here, without SetColumnFlags, and so
        // without a resort.
        if (slot != 0 && slot <= ColumnCount()) {
            g.cols.columns[slot - 1U].flags &= static_cast<std::uint16_t>(~TBCS_SORTKEYMASK);
        }
        slot = 0;
        return TBERR_OK;
    }
    // The column's previous level bits are replaced by this level's bits.
    const auto flags = static_cast<std::uint16_t>((g.cols.columns[column].flags & ~TBCS_SORTKEYMASK) |
                                                  LevelBits(static_cast<int>(lParam)));
    // The column flags keep the levels and their key bits, and sort a sorted grid again.
    return SetColumnFlags(column, flags);
}

LRESULT GetSortKey(WPARAM wParam, LPARAM)
{
    if (wParam < 1 || wParam > 3) {
        return TBERR_FAIL;
    }
    const std::int32_t column = KeyColumnOf(static_cast<LPARAM>(wParam));
    // A level in range without a key gives TBERR_NONE, unlike the TBERR_FAIL returned for a bad
    // level.
    return column < 0 ? TBERR_NONE : column;
}

LRESULT GetPrimarySortKey(WPARAM, LPARAM)
{
    const std::int32_t column = KeyColumnOf(1);
    return column < 0 ? TBERR_NONE : column;
}

LRESULT GetSortAsc(WPARAM, LPARAM lParam)
{
    // An lParam of 0 means level 1.
    const std::int32_t column = KeyColumnOf(lParam == 0 ? 1 : lParam);
    if (column < 0) {
        return TBERR_FAIL;
    }
    return (Inst().cols.columns[static_cast<std::size_t>(column)].flags & TBCS_SORTDES) ? 0 : 1;
}

LRESULT SetSortAsc(WPARAM wParam, LPARAM lParam)
{
    // A wParam of 0 sets the descending bit, and any other value clears it.
    return SetKeyBit(wParam == 0, lParam, TBCS_SORTDES);
}

LRESULT GetSortCaseI(WPARAM, LPARAM lParam)
{
    const std::int32_t column = KeyColumnOf(lParam);
    if (column < 0) {
        return TBERR_FAIL;
    }
    return (Inst().cols.columns[static_cast<std::size_t>(column)].flags & TBCS_SORTCASEI) ? 1 : 0;
}

LRESULT SetSortCaseI(WPARAM wParam, LPARAM lParam)
{
    return SetKeyBit(wParam != 0, lParam, TBCS_SORTCASEI);
}

} // namespace msg

} // namespace tabulon
