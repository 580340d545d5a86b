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

// Scrolling, current cell and drop-down.
void SetDropDownState(std::int32_t state);
void DropDown();
void CloseDropDown();
void ScrollMessage(UINT message, WPARAM wParam, LPARAM lParam);
void MoveCurrentCellToVisibleColumn();

// Selection: the first and the next selected row or column (-3 when none).
std::int32_t FirstSelectedRow();
std::int32_t NextSelectedRow(std::int32_t after);
std::int32_t FirstSelectedColumn();
std::int32_t NextSelectedColumn(std::uint16_t after);
void DropSelectionForStyle(std::uint32_t oldStyle, std::uint32_t newStyle);
void ResetSelectionState();
// The option word's block-selection bit changed or was set again: off, no block is active; on, a block of
// the current cell alone becomes active when none is.
void FollowBlockSelectOption();

// Sorting: where a row's values belong in sort order, and re-sorting one changed row (its new index).
std::int32_t SortedPosition(const std::uint8_t* values);
LRESULT ResortChangedRow(std::int32_t row);
LRESULT SortTable();

// In-cell editor.
bool IsEditing();
HWND EditorWindow();
LRESULT EditorColours(WPARAM wParam, LPARAM lParam, bool& handled);
void MoveEditorToCell();

// Mouse, keyboard, clipboard. A zero answer from the keyboard and the mouse means "not handled".
LRESULT KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
void MouseSetCursor(WPARAM wParam, LPARAM lParam);
void MouseAutoScroll();
void CancelMouseModes();
void ClipboardMessage(UINT message);

// Table configuration resource: looked up by name; applying it comes with the table definition area.
LRESULT LoadTableConfigResource(HMODULE module, std::string_view name, HWND grid);

// Virtual-memory rows.
void VmFetchVisibleRows();
void VmKeepLastRowInView();
void VmFollowVisibleRowCount();
// Data binding: a row whose cell flag words were set is written back through the binding.
void WriteRowToBinding(std::int32_t row);

} // namespace tabulon::pending
