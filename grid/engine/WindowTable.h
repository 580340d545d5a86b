// The registry of windows: every window the engine talks to (grids, their owners, editors, scroll bars) is an
// id here with its class, style, parent, control id, text, extra bytes and window procedure. Messages are
// sent through it; an id that names no live window is refused on every call.
#pragma once

#include "engine/Platform.h"
#include "engine/Win.h"

#include <functional>
#include <string>
#include <string_view>

namespace tabulon {

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using PlainWindowProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WindowClass {
    std::string name;
    WindowProc proc;
    int extraBytes = 0;
    std::uint32_t classStyle = 0;
};

bool RegisterClass(const WindowClass& cls);
bool UnregisterClass(std::string_view name);
bool IsClassRegistered(std::string_view name);

// Numbers above 0xC000 for named messages; the same name gives the same number for the whole process.
UINT RegisterWindowMessage(std::string_view name);

// Creates a window of a registered class: WM_NCCREATE (0 refuses), then WM_CREATE (-1 refuses). Returns 0
// when the class is unknown, the window refused, or the window destroyed itself while being created.
// services may be null (a window without a screen side, such as a test owner).
HWND CreateWindowEx(std::string_view className, std::string_view text, std::uint32_t style, const RECT& rect,
                    HWND parent, int controlId, WindowServices* services, void* createParams = nullptr);

// Sends WM_DESTROY and WM_NCDESTROY (children first), then forgets the window and tells its host. A window
// being destroyed already, or an unknown id, returns false.
bool DestroyWindow(HWND hwnd);

bool IsWindow(HWND hwnd);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Subclassing: replaces the window's procedure and returns the previous one (empty for an unknown window).
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);
LRESULT CallWindowProc(const WindowProc& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GWL_STYLE, GWL_ID, or a byte offset into the extra bytes (4 bytes read or written). 0 for anything invalid.
std::int32_t GetWindowLong(HWND hwnd, int index);
// The style and the first extra word (0 where the window has none) in one look-up, for the grid procedure
// that reads both with every message. False, with both 0, for an id that names no window.
bool GetWindowWords(HWND hwnd, std::uint32_t& style, std::int32_t& firstWord);
std::int32_t SetWindowLong(HWND hwnd, int index, std::int32_t value);

HWND GetParent(HWND hwnd);
std::string GetClassName(HWND hwnd);
std::string GetWindowText(HWND hwnd);
void SetWindowText(HWND hwnd, std::string_view text);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int controlId);

// The host services of a window (an inert stand-in when it has none), never null.
WindowServices& Services(HWND hwnd);

} // namespace tabulon
