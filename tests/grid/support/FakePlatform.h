// Fakes of the engine's platform services: each records what the engine asked of it and answers what the
// test set up.
#pragma once

#include "engine/Platform.h"

#include <map>
#include <string>
#include <vector>

namespace tabulon::test {

struct ShownMessage {
    std::string text;
    std::string caption;
    std::uint32_t flags = 0;
};

class FakeMessageBox final : public MessageBox {
public:
    std::vector<ShownMessage> shown;
    int answer = IDOK;
    int Show(HWND, std::string_view text, std::string_view caption, std::uint32_t flags) override;
};

class FakeProfile final : public ProfileReader {
public:
    std::map<std::string, std::string> values; // "section/key" -> value
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view fallback) override;
    int GetProfileInt(std::string_view section, std::string_view key, int fallback) override;
};

class FakeResources final : public Resources {
public:
    std::map<int, std::string> strings{{201, "Tabulon"}, {209, "Maximum Message Nesting has been exceeded!"}};
    std::map<std::string, std::vector<std::uint8_t>> configs;
    std::vector<std::string> configLookups;
    std::vector<std::uint32_t> freed;
    int loaded = 0;
    std::string LoadString(int id) override;
    HCURSOR LoadCursor(std::string_view name) override;
    HCURSOR StandardArrow() override { return 1; }
    HBITMAP LoadPicture(std::string_view name) override;
    HICON LoadIcon(std::string_view name) override;
    void Free(std::uint32_t handle) override;
    std::optional<std::vector<std::uint8_t>> FindTableConfig(HMODULE module, std::string_view name) override;
};

class FakeSystem final : public SystemInfo {
public:
    std::uint16_t baseX = 8;
    std::uint16_t baseY = 16;
    std::uint32_t DialogBaseUnits() override { return MAKELONG(baseX, baseY); }
    int GetSystemMetrics(int index) override { return index == SM_CXSIZE || index == SM_CYSIZE ? 18 : 16; }
    COLORREF GetSysColor(int index) override { return static_cast<COLORREF>(0x101010 * (index % 16)); }
};

class FakeClock final : public Clock {
public:
    std::uint32_t tick = 0;
    double now = 45000.5;
    std::uint32_t TickCount() override { return tick; }
    double Now() override { return now; }
    std::uint32_t DoubleClickTime() override { return 500; }
};

class FakeClipboard final : public Clipboard {
public:
    std::optional<std::string> text;
    bool SetText(std::string_view t) override
    {
        text = std::string(t);
        return true;
    }
    std::optional<std::string> GetText() override { return text; }
    bool HasText() override { return text.has_value(); }
};

class FakePopupMenu final : public PopupMenu {
public:
    std::vector<std::vector<MenuEntry>> tracked;
    std::uint32_t answer = 0;
    std::uint32_t Track(const std::vector<MenuEntry>& entries, POINT, std::uint32_t, HWND) override
    {
        tracked.push_back(entries);
        return answer;
    }
};

// Scroll bars and editors are windows of their own in the window table.
class FakeScrollBars final : public ScrollBarHost {
public:
    struct Bar {
        int minimum = 0;
        int maximum = 0;
        int pos = 0;
        bool enabled = true;
    };
    std::map<HWND, int> bars; // window -> control id
    std::map<HWND, Bar> state;
    HWND CreateScrollBar(HWND grid, int controlId, bool vertical) override;
    void DestroyScrollBar(HWND bar) override;
    void SetRange(HWND bar, int minimum, int maximum) override
    {
        state[bar].minimum = minimum;
        state[bar].maximum = maximum;
    }
    void SetPos(HWND bar, int pos) override { state[bar].pos = pos; }
    int GetPos(HWND bar) override { return state[bar].pos; }
    void SetPage(HWND, int) override {}
    void Enable(HWND bar, bool enable) override { state[bar].enabled = enable; }
    // The state of the grid's bar with the control id (0 and 1 vertical, 2 and 3 horizontal).
    Bar ById(int controlId) const;
    std::vector<int> Ids() const;
};

// Editors that behave like a small edit box and list: characters passed to the base control replace the
// selection or are appended, lists keep their items and their selection.
class FakeEditors final : public EditorHost {
public:
    struct Editor {
        EditorKind kind = EditorKind::EditBox;
        RECT rect{};
        std::uint32_t style = 0;
        bool allSelected = false;
        int limit = 0;
        COLORREF text = 0;
        COLORREF back = 0;
        std::vector<std::string> items;
        int current = -1;
        std::vector<UINT> baseMessages; // what reached the base control
    };
    std::map<HWND, std::string> texts;
    std::map<HWND, Editor> editors;
    std::vector<HWND> created;
    bool refuseCreation = false;
    HWND CreateEditor(EditorKind kind, HWND grid, const char* className, const RECT& rect,
                      std::uint32_t style) override;
    void DestroyEditor(HWND editor) override;
    LRESULT CallBaseProc(HWND editor, UINT message, WPARAM wParam, LPARAM) override;
    void SetText(HWND editor, std::string_view text) override { texts[editor] = std::string(text); }
    std::string GetText(HWND editor) override { return texts[editor]; }
    void SetSel(HWND editor, int start, int end) override
    {
        editors[editor].allSelected = start == 0 && end == -1;
    }
    POINT GetSel(HWND editor) override
    {
        const int size = static_cast<int>(texts[editor].size());
        return editors[editor].allSelected ? POINT{0, size} : POINT{size, size};
    }
    void SetLimitText(HWND editor, int bytes) override { editors[editor].limit = bytes; }
    void SetFont(HWND, const LOGFONT*) override {}
    void SetColors(HWND editor, COLORREF text, COLORREF back) override
    {
        editors[editor].text = text;
        editors[editor].back = back;
    }
    void ClearItems(HWND list) override { editors[list].items.clear(); }
    int AddItem(HWND list, std::string_view text) override
    {
        editors[list].items.emplace_back(text);
        return static_cast<int>(editors[list].items.size()) - 1;
    }
    int GetItemCount(HWND list) override { return static_cast<int>(editors[list].items.size()); }
    std::string GetItemText(HWND list, int index) override;
    void SetCurSel(HWND list, int index) override { editors[list].current = index; }
    int GetCurSel(HWND list) override { return editors[list].current; }
    int FindItem(HWND list, std::string_view prefix) override;
    int GetItemHeight(HWND) override { return 16; }
    // The editor of the kind that is open (0 when none).
    HWND Open(EditorKind kind) const;
};

// Window services of a grid without a screen: records invalidations, timers and default handling.
class FakeWindowServices final : public WindowServices {
public:
    struct Scroll {
        int dx = 0;
        int dy = 0;
        RECT rect{};
    };
    std::vector<RECT> invalidated;
    int wholeInvalidations = 0;
    std::vector<Scroll> scrolled;
    std::vector<int> heights;     // SetWindowHeight
    std::vector<bool> focusMoves; // FocusNextItem: true for the previous item
    HWND captured = 0;
    HCURSOR cursor = 0;
    POINT pointer{}; // the mouse pointer, in screen and client coordinates alike
    std::vector<UINT> defaulted;
    std::map<UINT, UINT> timers;
    std::map<int, std::int16_t> keys;
    std::vector<HWND> destroyed;
    void InvalidateRect(HWND, const RECT* rect, bool) override;
    void ValidateRect(HWND, const RECT*) override {}
    void UpdateWindow(HWND) override {}
    void RedrawWindow(HWND) override {}
    void ScrollWindow(HWND, int dx, int dy, const RECT* rect) override
    {
        scrolled.push_back({dx, dy, rect ? *rect : RECT{}});
    }
    DeviceContext* BeginPaint(HWND, RECT*) override { return nullptr; }
    void EndPaint(HWND) override {}
    DeviceContext* GetDC(HWND) override { return nullptr; }
    void ReleaseDC(HWND, DeviceContext*) override {}
    DeviceContext* measure = nullptr; // the context the layout measures the fonts with
    DeviceContext* GetMeasureDC(HWND) override { return measure; }
    RECT GetClientRect(HWND) override { return {0, 0, 300, 200}; }
    void MoveWindow(HWND, const RECT&) override {}
    void SetWindowHeight(HWND, int height) override { heights.push_back(height); }
    void ShowWindow(HWND, bool) override {}
    bool IsWindowVisible(HWND) override { return true; }
    POINT ClientToScreen(HWND, POINT pt) override { return pt; }
    POINT ScreenToClient(HWND, POINT pt) override { return pt; }
    void SetTimer(HWND, UINT id, UINT ms) override { timers[id] = ms; }
    void KillTimer(HWND, UINT id) override { timers.erase(id); }
    void SetCapture(HWND hwnd) override { captured = hwnd; }
    void ReleaseCapture() override { captured = 0; }
    HWND GetCapture() override { return captured; }
    void SetCursor(HCURSOR c) override { cursor = c; }
    POINT GetCursorPos() override { return pointer; }
    void CreateCaret(HWND, int, int) override {}
    void SetCaretPos(int, int) override {}
    void ShowCaret(HWND) override {}
    void HideCaret(HWND) override {}
    void DestroyCaret() override {}
    void SetFocus(HWND) override {}
    HWND GetFocus() override { return 0; }
    void FocusNextItem(HWND, bool previous) override { focusMoves.push_back(previous); }
    std::int16_t GetKeyState(int vk) override { return keys.count(vk) ? keys[vk] : 0; }
    LRESULT DefaultProc(HWND, UINT message, WPARAM, LPARAM) override
    {
        defaulted.push_back(message);
        return 0;
    }
    void WindowDestroyed(HWND hwnd) override { destroyed.push_back(hwnd); }
};

// A device context that records what is drawn, one line per call.
class FakeDeviceContext final : public DeviceContext {
public:
    std::vector<std::string> calls;
    void FillRect(const RECT& r, COLORREF c) override;
    void SetPen(int, int, COLORREF) override { calls.push_back("SetPen"); }
    void MoveTo(int, int) override { calls.push_back("MoveTo"); }
    void LineTo(int, int) override { calls.push_back("LineTo"); }
    void Rectangle(const RECT&, bool, COLORREF) override { calls.push_back("Rectangle"); }
    void InvertRect(const RECT&) override { calls.push_back("InvertRect"); }
    void DrawFocusRect(const RECT&) override { calls.push_back("DrawFocusRect"); }
    void SelectFont(const LOGFONT&) override { calls.push_back("SelectFont"); }
    void SetTextColor(COLORREF) override {}
    void SetBkColor(COLORREF) override {}
    void SetBkMode(int) override {}
    int DrawText(std::string_view text, RECT&, std::uint32_t) override;
    void TextOut(int, int, std::string_view text) override
    {
        calls.push_back("TextOut " + std::string(text));
    }
    POINT GetTextExtent(std::string_view text) override { return {static_cast<int>(text.size()) * 7, 16}; }
    int textHeight = 16;
    int GetTextHeight() override { return textHeight; }
    int GetAverageCharWidth() override { return 7; }
    void SaveState() override {}
    void RestoreState() override {}
    void IntersectClipRect(const RECT&) override {}
    void ExcludeClipRect(const RECT&) override {}
    void DrawPicture(HBITMAP, const RECT&, int, int) override { calls.push_back("DrawPicture"); }
};

struct FakePlatform {
    FakeMessageBox messageBox;
    FakeProfile profile;
    FakeResources resources;
    FakeSystem system;
    FakeClock clock;
    FakeClipboard clipboard;
    FakePopupMenu popupMenu;
    FakeScrollBars scrollBars;
    FakeEditors editors;
    PlatformServices Services();
};

} // namespace tabulon::test
