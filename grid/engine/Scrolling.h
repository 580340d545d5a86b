// Scrolling, the current cell and the visible range: the first visible row of each row pane and column of
// each column pane, scrolling the window contents when they change, the pane scroll bars with their scale
// for large tables, moving the current cell with its notifications, scrolling a cell into view, and the
// drop-down grid's dropped and collapsed states.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// Makes the row (-1: the last) the first visible row of the row pane, scrolling the pane's band or
// repainting the grid when the distance exceeds the client area; sends TBN_VSCROLL. 0, -5 or -28.
LRESULT SetFirstVisibleRow(int rowPane, std::int32_t row);
// The same for the first visible column (-1: the last) of column pane 2 or 3; sends TBN_HSCROLL. 0 or -4.
LRESULT SetFirstVisibleColumn(int columnPane, std::uint16_t column);

// Moves the current cell (row -1 and column -1: the last ones) in the pane; TBN_ROWCHANGE, TBN_COLCHANGE
// and TBN_POSCHANGE tell the owner, with the old cell as their arguments. 0, -4, -5 or the error of ending
// a running edit.
LRESULT SetCurrentCell(std::int32_t row, std::uint16_t column, std::uint16_t pane);
// The current column became hidden: the current cell moves to a visible column of its pane.
void MoveCurrentCellToVisibleColumn();

// Keeps the current cell and the first columns of the panes inside the table after rows or columns went:
// every later cell move, edit and paint starts from them.
void ClampViewToTable();

// Scrolls the pane so that the cell shows in full. 0, -1 (hidden column), -4, -5 or -28.
LRESULT MakeCellVisible(int pane, std::int32_t row, std::uint16_t column);

// The pane scroll bars: range, position and visibility of the vertical bar of a row pane and of the
// horizontal bar of column pane 2 or 3, and of all bars at once.
void UpdateVertScrollBar(int rowPane);
void UpdateHorzScrollBar(int columnPane);
void UpdateAllScrollBars();
void SetVertScrollPos(int rowPane, std::int32_t row);
void SetHorzScrollPos(int columnPane, std::uint16_t column);
// Rows per scroll-bar step: tables of more than 32767 useful first rows scroll in steps of several rows.
std::int32_t VertScrollScale(int rowPane);

// Moves the contents of a row pane's band (dy) or of a column pane's band (dx); repaints the grid when the
// distance exceeds the client area, and only marks the repaint while redraw is off.
void ScrollRowsBand(int rowPane, std::int32_t dy);
void ScrollColumnsBand(int columnPane, std::int32_t dx);

// WM_VSCROLL and WM_HSCROLL from a pane's scroll bar (lParam: the bar; none: the pane of the current cell).
void ScrollBarMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The drop-down grid: dropped (its full height) or collapsed (the heading and one row). 0, -1 without the
// drop-down style, -13 for a zero height.
LRESULT SetDroppedState(bool dropped);

namespace msg {
LRESULT GetFirstVisRow(WPARAM, LPARAM);
LRESULT SetFirstVisRow(WPARAM, LPARAM);
LRESULT GetFirstVisCol(WPARAM, LPARAM);
LRESULT SetFirstVisCol(WPARAM, LPARAM);
LRESULT GetCurRow(WPARAM, LPARAM);
LRESULT GetCurCol(WPARAM, LPARAM);
LRESULT SetCurCell(WPARAM, LPARAM);
LRESULT MakeVisible(WPARAM, LPARAM);
LRESULT SetDroppedState(WPARAM, LPARAM);
LRESULT GetDroppedState(WPARAM, LPARAM);
LRESULT InsertAtCurRow(WPARAM, LPARAM);
LRESULT RemoveCurRow(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
