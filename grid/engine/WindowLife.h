// Grid window creation and destruction: the instance with its initial fields, the table style and the
// scroll bars it implies, resizing, editor and popup-menu commands, and the freeing of everything.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

std::uint32_t NormalizeTableStyle(std::uint32_t style);

LRESULT GridOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT GridOnCreate(HWND hwnd, LPARAM lParam);
LRESULT GridOnNcDestroy(HWND hwnd);
LRESULT GridOnSize(std::int32_t width, std::int32_t height);
LRESULT GridOnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);

// The style step of a table definition.
void ApplyDefinitionStyle(std::uint32_t style);
// Right click: 1 when no menu is shown, 0 when one was shown.
LRESULT ShowGridPopupMenu();
LRESULT HandleMenuCommand(std::uint16_t id);

namespace msg {
LRESULT GetStyle(WPARAM, LPARAM);
LRESULT SetStyle(WPARAM, LPARAM);
LRESULT ModifyStyle(WPARAM, LPARAM);
LRESULT GetStyle2(WPARAM, LPARAM);
LRESULT AddMenuItem(WPARAM, LPARAM);
LRESULT GetMenuCommand(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
