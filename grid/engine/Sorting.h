// Sorting: the comparison of two values of every ordered data type and of two rows over the key columns
// (levels 1 to 3, kept in the key bits of their flag words), the stable sort of all rows, the place of a new
// or changed row among sorted rows, and the search of a primary key value with the sort's own comparison.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// Whether the rows are kept in key order: sorting on, a level 1 key, and rows in memory.
bool IsTableSorted();
bool IsSortKeyColumn(std::uint16_t column);

// Negative, zero or positive as a is before, equal to or after b in ascending order. Text is compared byte
// by byte (ignoring the case of A-Z when asked) and read only within length; types without an order compare
// equal, so rows keep their order under them. NaN sorts after every number, and -0.0 equals 0.0.
int CompareValues(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t type, std::uint16_t length,
                  bool ignoreCase);

// Two row records over the sort keys in level order, each key in its own direction and case rule.
int CompareRows(const std::uint8_t* a, const std::uint8_t* b);

// Sorts all rows by the keys, stably (equal rows keep their order): 0, or -21 when memory runs out (the
// rows stay as they were). Repaints the grid.
LRESULT SortRows();

// The index where a row record with these values (record size minus 8 bytes) belongs: after the rows that
// sort before or equal to it.
std::int32_t FindRowPlace(const std::uint8_t* values);

// Moves a row whose key values changed to its place in sort order; the current row follows it. The row's
// new index.
LRESULT ResortChangedRow(std::int32_t row);

// The first row whose primary key holds exactly this value (found with the sort's comparison), or -5.
LRESULT FindKeyValue(const std::uint8_t* value);

namespace msg {
LRESULT Sort(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
