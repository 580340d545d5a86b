// Steps that belong to engine areas not built yet: layout, painting, scrolling, selection, sorting, the
// in-cell editor, mouse, keyboard, clipboard, value parsing and virtual-memory rows. The areas that are
// built call them at the places where the step happens; each does nothing until its area lands, and that
// area's file then takes the function over (and it leaves this file).
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <string_view>

namespace tabulon::pending {

// Layout and painting: forwarders to the layout and painting areas for callers that still name them here.
void UpdateScrollBars();
void InvalidateRow(std::int32_t row);
void ShowFocusFrame();
void HideFocusFrame();

// In-cell editor.
bool IsEditing();
HWND EditorWindow();
void MoveEditorToCell();

// Virtual-memory rows.
void VmFetchVisibleRows();
// Fetches the rows from the row on into the row cache: 0, or -28 when the owner delivers none.
LRESULT VmFetchRowsFrom(std::int32_t row);
// Fetches the rows around a row that is not loaded and repaints the grid: 0 or -28.
LRESULT VmMakeRowLoaded(std::int32_t row);
void VmKeepLastRowInView();
void VmFollowVisibleRowCount();
// Data binding: a row whose cell flag words were set is written back through the binding.
void WriteRowToBinding(std::int32_t row);

} // namespace tabulon::pending
