// The sort-key messages: levels 1 to 3 name their key columns, whose flag words carry the level, the
// direction and the case rule. Setting a key goes through the column flags, which keep the levels and sort a
// sorted grid again.
#pragma once

#include "engine/Win.h"

namespace tabulon::msg {
LRESULT SetSortKey(WPARAM, LPARAM);
LRESULT GetSortKey(WPARAM, LPARAM);
LRESULT GetPrimarySortKey(WPARAM, LPARAM);
LRESULT GetSortAsc(WPARAM, LPARAM);
LRESULT SetSortAsc(WPARAM, LPARAM);
LRESULT GetSortCaseI(WPARAM, LPARAM);
LRESULT SetSortCaseI(WPARAM, LPARAM);
} // namespace tabulon::msg
