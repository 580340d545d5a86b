// Mouse handling of the grid window: clicks by hit region that move the current cell, toggle check boxes and
// open drop-down lists; selection drags of rows, columns and blocks with automatic scrolling on a timer;
// resizing columns and rows by their borders; dragging the split bars; double and right clicks reported to
// the owner, with the grid's pop-up menu; and the mouse cursor.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

class DeviceContext;

// WM_MOUSEMOVE to WM_RBUTTONDBLCLK: 1 when the grid used the message, 0 to leave it to the default handling.
LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
// WM_TIMER 1 while a selection drag holds the pointer outside its pane.
void MouseAutoScroll();
// WM_SETCURSOR.
void MouseSetCursor();
// Focus lost or mode cancelled: any drag or resize stops where it is, without taking effect.
void CancelMouseModes();

// Toggles the value of a check box cell the way an edit would change it: TBN_BEFOREBEGINEDIT,
// TBN_BEGINEDIT, TBN_BEFOREENDEDIT and TBN_UPDATECELL first (a refusal of the first, third or fourth
// stops it), TBN_CHANGE after.
void ToggleCheckBox(std::int32_t row, std::uint16_t column);

// The tracking lines of a resize or split drag under way: drawn last in every paint pass, as an overlay.
void DrawMouseTracking(DeviceContext& dc);

} // namespace tabulon
