// Clearing a table: the whole table (columns, rows, texts, attributes and the table defaults) and the rows
// alone.
#pragma once

#include "engine/Win.h"

namespace tabulon {

LRESULT ResetRows();
LRESULT ResetTable();

namespace msg {
LRESULT ResetTable(WPARAM, LPARAM);
LRESULT ResetRows(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
