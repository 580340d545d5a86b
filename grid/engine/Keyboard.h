// Keyboard handling of the grid window itself (no in-cell editor open): the key map that moves the current
// cell and pages, Tab inside a dialog, beginning an edit by key or by typing, selection by Shift and Ctrl,
// row insertion and deletion traps, clipboard shortcuts, pane switching with F6, and the next and previous
// cell of TBM_MOVETONEXT and TBM_MOVETOPREV. The owner sees every key first as TBN_KEYDOWN and may swallow
// or replace it.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// WM_KEYDOWN, WM_KEYUP, WM_CHAR and WM_SYSKEYDOWN: 1 for a key the grid used, 0 for one it leaves to the
// default handling.
LRESULT KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The next and the previous cell, row by row or (option MoveColMajor) column by column; moving on from
// the last cell appends a row under AllowAutoRowInsert.
void MoveToNextCell();
void MoveToPrevCell();

namespace msg {
LRESULT MoveToNext(WPARAM, LPARAM);
LRESULT MoveToPrev(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
