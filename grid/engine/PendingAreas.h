// Steps that belong to engine areas not built yet: layout, painting, scrolling, selection, sorting, the
// in-cell editor, mouse, keyboard, clipboard and value parsing. The areas that are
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

} // namespace tabulon::pending
