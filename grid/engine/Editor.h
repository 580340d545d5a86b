// The in-cell editor: one cell at a time is edited in a child window laid over the current cell, a plain
// edit field or, for a column with a List, an edit field with a drop-down list. Beginning, ending and
// aborting an edit with the owner's consent, the edit keys, storing the typed text through the column's edit
// picture, and the key handling of the three editor windows, whose procedures are the engine's; what they
// pass on to the base control is done by the platform's own editor (EditorHost::CallBaseProc).
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <vector>

namespace tabulon {

constexpr const char* kEditClassName = "ZKScootedit32";
constexpr const char* kComboClassName = "ZKRurorComboBox32";
constexpr const char* kListClassName = "ZKRurorListBox32";

// The combo editor's private messages: show or hide the list, and the list window.
constexpr UINT kComboToggleList = WM_USER + 100;
constexpr UINT kComboGetList = WM_USER + 101;

// Module start and stop: the three editor window classes.
bool RegisterEditorClasses();
void UnregisterEditorClasses();

// Begins an edit of the current cell: 0 when done or refused by the owner, -1 for a hidden or check box
// column, -21 when the editor window could not be made, or the error of making the cell visible.
LRESULT BeginCellEdit();
// Ends (store true) or aborts the edit: 0 when done or when there is none, -1 when the owner refused.
LRESULT EndCellEdit(bool store);

// An edit without the editor (a pasted or cut cell): the owner is asked as for a typed edit
// (TBN_BEFOREBEGINEDIT, TBN_BEGINEDIT, TBN_BEFOREENDEDIT, TBN_UPDATECELL, each with the cell as the
// notification's cell) while the value about to be stored is the edit value, which the owner may read and
// change. true when the owner let the edit end with the grid still there.
bool OfferCellEdit(std::int32_t row, std::uint16_t column, std::vector<std::uint8_t>& value);
// The offered value was stored: the cell is repainted, the row's change noted for a binding and TBN_CHANGE
// sent.
void CellEdited(std::int32_t row, std::uint16_t column);

bool IsEditing();
HWND EditorWindow();
// WM_CTLCOLOREDIT from the editor: answered by the grid with the colours the editor was given.
LRESULT EditorColours(WPARAM wParam, LPARAM lParam, bool& handled);
// Lays the editor over the current cell again (after a width or row height changed).
void MoveEditorToCell();

namespace msg {
LRESULT GetEditKeys(WPARAM, LPARAM);
LRESULT SetEditKeys(WPARAM, LPARAM);
LRESULT EditCommand(WPARAM, LPARAM);
LRESULT GetEditValue(WPARAM, LPARAM);
LRESULT SetEditValue(WPARAM, LPARAM);
LRESULT GetEditHwnd(WPARAM, LPARAM);
LRESULT GetListHwnd(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
