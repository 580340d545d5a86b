// The services the engine takes from the platform. The Qt side of the library implements them; tests
// install fakes. Every engine area reaches the screen, the keyboard state, the clipboard and the other
// facilities only through these interfaces.
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// Drawing surface of one paint pass or of a memory image. Coordinates are client pixels. Colours are
// COLORREF; a pen or brush is selected by its properties, so nothing has to be created or deleted.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
    virtual void SetPen(int style, int width, COLORREF colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(const RECT& rect, bool filled, COLORREF fill) = 0;
    // Inverts the colours inside the rectangle (XOR), as tracking lines and the focus mark need.
    virtual void InvertRect(const RECT& rect) = 0;
    virtual void DrawFocusRect(const RECT& rect) = 0;

    virtual void SelectFont(const LOGFONT& font) = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual void SetBkColor(COLORREF colour) = 0;
    virtual void SetBkMode(int mode) = 0;
    // UTF-8 text; flags are the DT_ values; with DT_CALCRECT the rectangle is set to the text's extent and
    // nothing is drawn. Returns the height of the text.
    virtual int DrawText(std::string_view text, RECT& rect, std::uint32_t flags) = 0;
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual POINT GetTextExtent(std::string_view text) = 0;
    // Line height and average character width of the selected font.
    virtual int GetTextHeight() = 0;
    virtual int GetAverageCharWidth() = 0;

    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void IntersectClipRect(const RECT& rect) = 0;
    virtual void ExcludeClipRect(const RECT& rect) = 0;

    // Copies part of a picture resource (Resources::LoadPicture) or of another context's image.
    virtual void DrawPicture(HBITMAP picture, const RECT& source, int x, int y) = 0;
};

// Window services of one window: repainting, scrolling, timers, mouse capture, cursor, caret, focus,
// geometry. Identity (class name, parent, text, control id, style) is kept by the WindowTable.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    virtual void InvalidateRect(HWND hwnd, const RECT* rect, bool erase) = 0;
    virtual void ValidateRect(HWND hwnd, const RECT* rect) = 0;
    virtual void UpdateWindow(HWND hwnd) = 0;
    virtual void RedrawWindow(HWND hwnd) = 0;
    // Moves the pixels of rect (the whole client area when null) by dx, dy and invalidates what is uncovered.
    virtual void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect) = 0;
    // The device context of the paint pass under way (null outside WM_PAINT) and of a direct draw.
    virtual DeviceContext* BeginPaint(HWND hwnd, RECT* invalid) = 0;
    virtual void EndPaint(HWND hwnd) = 0;
    virtual DeviceContext* GetDC(HWND hwnd) = 0;
    virtual void ReleaseDC(HWND hwnd, DeviceContext* dc) = 0;
    // A context that measures text with the window's fonts at any time, also outside a paint pass; what is
    // drawn into it is dropped. Null when the host has none (layout then takes the dialog base unit).
    virtual DeviceContext* GetMeasureDC(HWND) { return nullptr; }
    // The frame around the client area changed (border style): the host asks WM_NCCALCSIZE for the new
    // client area, sends WM_SIZE when it changed, and repaints the frame.
    virtual void FrameChanged(HWND) {}

    virtual RECT GetClientRect(HWND hwnd) = 0;
    virtual void MoveWindow(HWND hwnd, const RECT& rect) = 0;
    // Gives the window a new height, keeping its place and width (the drop-down grid collapses this way).
    virtual void SetWindowHeight(HWND, int) {}
    virtual void ShowWindow(HWND hwnd, bool show) = 0;
    virtual bool IsWindowVisible(HWND hwnd) = 0;
    virtual POINT ClientToScreen(HWND hwnd, POINT pt) = 0;
    virtual POINT ScreenToClient(HWND hwnd, POINT pt) = 0;

    // Sends WM_TIMER with the id every interval until killed.
    virtual void SetTimer(HWND hwnd, UINT id, UINT intervalMs) = 0;
    virtual void KillTimer(HWND hwnd, UINT id) = 0;

    virtual void SetCapture(HWND hwnd) = 0;
    virtual void ReleaseCapture() = 0;
    virtual HWND GetCapture() = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    virtual POINT GetCursorPos() = 0;

    virtual void CreateCaret(HWND hwnd, int width, int height) = 0;
    virtual void SetCaretPos(int x, int y) = 0;
    virtual void ShowCaret(HWND hwnd) = 0;
    virtual void HideCaret(HWND hwnd) = 0;
    virtual void DestroyCaret() = 0;

    virtual void SetFocus(HWND hwnd) = 0;
    // Moves the focus to the next (or previous) item of the tab order after the window, as Tab does in a
    // dialog.
    virtual void FocusNextItem(HWND, bool) {}
    virtual HWND GetFocus() = 0;
    // Bit 0x8000 set while the key is down, bit 0x1 while a toggle key is on.
    virtual std::int16_t GetKeyState(int virtualKey) = 0;

    // The window procedure fell through to the default handling: the host lets its own widget act on the
    // event it is translating (for example a key it does not use).
    virtual LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window's record is gone; a widget host schedules its widget's deletion.
    virtual void WindowDestroyed(HWND hwnd) = 0;
};

// Child editors of the in-cell editor: an edit box, a combo box (edit box with its list button) and the
// drop-down list. Each editor is a window of the WindowTable whose procedure is the engine's; what the
// engine passes on to the base control with CallBaseProc is handled by the platform's own editor.
enum class EditorKind : std::uint8_t { EditBox, ComboBox, ListBox };

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Creates an editor as a child of the grid (or, for the drop-down list, as a popup) and registers it in
    // the WindowTable under className; returns its window or 0.
    virtual HWND CreateEditor(EditorKind kind, HWND grid, const char* className, const RECT& rect,
                              std::uint32_t style) = 0;
    virtual void DestroyEditor(HWND editor) = 0;
    // The base control's own handling of a message (for keys: insert, move the caret, ...).
    virtual LRESULT CallBaseProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    virtual void SetText(HWND editor, std::string_view text) = 0;
    virtual std::string GetText(HWND editor) = 0;
    virtual void SetSel(HWND editor, int start, int end) = 0;
    virtual POINT GetSel(HWND editor) = 0; // x = start, y = end, in bytes
    virtual void SetLimitText(HWND editor, int bytes) = 0;
    virtual void SetFont(HWND editor, const LOGFONT* font) = 0;
    virtual void SetColors(HWND editor, COLORREF text, COLORREF back) = 0;

    virtual void ClearItems(HWND list) = 0;
    virtual int AddItem(HWND list, std::string_view text) = 0;
    virtual int GetItemCount(HWND list) = 0;
    virtual std::string GetItemText(HWND list, int index) = 0;
    virtual void SetCurSel(HWND list, int index) = 0;
    virtual int GetCurSel(HWND list) = 0;
    virtual int FindItem(HWND list, std::string_view prefix) = 0;
    virtual int GetItemHeight(HWND list) = 0;
};

// The grid's own scroll bars: child windows with a control id (0 and 1 vertical, 2 and 3 horizontal)
// that report to the grid as WM_VSCROLL / WM_HSCROLL.
class ScrollBarHost {
public:
    virtual ~ScrollBarHost() = default;

    virtual HWND CreateScrollBar(HWND grid, int controlId, bool vertical) = 0;
    virtual void DestroyScrollBar(HWND bar) = 0;
    virtual void SetRange(HWND bar, int minimum, int maximum) = 0;
    virtual void SetPos(HWND bar, int pos) = 0;
    virtual int GetPos(HWND bar) = 0;
    virtual void SetPage(HWND bar, int page) = 0;
    virtual void Enable(HWND bar, bool enable) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // CF_TEXT: UTF-8 text, a TAB between cells and one LF between rows.
    virtual bool SetText(std::string_view text) = 0;
    virtual std::optional<std::string> GetText() = 0;
    virtual bool HasText() = 0;
};

struct MenuEntry {
    std::uint32_t commandId = 0;
    std::string text;
};

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Shows the entries at a screen point; returns the chosen command id, 0 when none was chosen.
    virtual std::uint32_t Track(const std::vector<MenuEntry>& entries, POINT screen, std::uint32_t flags,
                                HWND owner) = 0;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // MB_ flags; returns the IDOK ... IDNO answer.
    virtual int Show(HWND owner, std::string_view text, std::string_view caption, std::uint32_t flags) = 0;
};

// The library's own resources: string table, cursors, pictures, and the table-configuration
// resources ("TabulonCFG") of the module that creates a grid.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::string LoadString(int id) = 0;
    virtual HCURSOR LoadCursor(std::string_view name) = 0; // "ColResizeCursor", "RowResizeCursor", ...
    virtual HCURSOR StandardArrow() = 0;
    virtual HBITMAP LoadPicture(std::string_view name) = 0; // "CheckBitmap", ...
    virtual HICON LoadIcon(std::string_view name) = 0;
    virtual void Free(std::uint32_t handle) = 0;
    virtual std::optional<std::vector<std::uint8_t>> FindTableConfig(HMODULE module,
                                                                     std::string_view name) = 0;
};

// Reads the [intl] section (and any other) of the profile the program names.
class ProfileReader {
public:
    virtual ~ProfileReader() = default;
    virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view fallback) = 0;
    virtual int GetProfileInt(std::string_view section, std::string_view key, int fallback) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;       // milliseconds, for double clicks and timers
    virtual double Now() = 0;                    // OLE date: days since 30 December 1899, time as fraction
    virtual std::uint32_t DoubleClickTime() = 0; // milliseconds
};

// Dialog base units, system metrics and system colours.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::uint32_t DialogBaseUnits() = 0; // horizontal unit in the low word, vertical in the high
    virtual int GetSystemMetrics(int index) = 0;
    virtual COLORREF GetSysColor(int index) = 0;
};

// The set of services installed before GridEngineInit. Host services (window, editor, scroll bars) are per
// window and come with each window; the rest are process-wide.
struct PlatformServices {
    EditorHost* editors = nullptr;
    ScrollBarHost* scrollBars = nullptr;
    Clipboard* clipboard = nullptr;
    PopupMenu* popupMenu = nullptr;
    MessageBox* messageBox = nullptr;
    Resources* resources = nullptr;
    ProfileReader* profile = nullptr;
    Clock* clock = nullptr;
    SystemInfo* system = nullptr;
};

// Installs the services; every pointer left null is replaced by an inert stand-in that answers empty.
void SetPlatformServices(const PlatformServices& services);
const PlatformServices& Platform();

} // namespace tabulon
