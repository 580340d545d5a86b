/*
 * Keeps process-wide tables of window classes and windows, and delivers messages by calling a
 * window's procedure directly. Window ids count up from 0x100 and are never reused. Creation puts
 * the record in the table and then sends WM_NCCREATE and WM_CREATE. Destruction sends WM_DESTROY,
 * destroys the children, sends WM_NCDESTROY, erases the record and finally tells the window's
 * services. A one-entry cache of the last record looked up serves FindRaw and is cleared before
 * its record is erased. Painting, timers, focus and other platform work go to each window's
 * WindowServices, with a do-nothing fallback.
 */
#include "engine/WindowTable.h"

#include <map>
#include <memory>
#include <vector>

namespace tabulon {

namespace {

// Every action does nothing and every query answers zero, empty or the point it was given, so
// callers of Services need no null check.
class NullWindowServices final : public WindowServices {
public:
    void InvalidateRect(HWND, const RECT*, bool) override {}
    void ValidateRect(HWND, const RECT*) override {}
    void UpdateWindow(HWND) override {}
    void RedrawWindow(HWND) override {}
    void ScrollWindow(HWND, int, int, const RECT*) override {}
    DeviceContext* BeginPaint(HWND, RECT*) override { return nullptr; }
    void EndPaint(HWND) override {}
    DeviceContext* GetDC(HWND) override { return nullptr; }
    void ReleaseDC(HWND, DeviceContext*) override {}
    RECT GetClientRect(HWND) override { return {}; }
    void MoveWindow(HWND, const RECT&) override {}
    void ShowWindow(HWND, bool) override {}
    bool IsWindowVisible(HWND) override { return false; }
    POINT ClientToScreen(HWND, POINT pt) override { return pt; }
    POINT ScreenToClient(HWND, POINT pt) override { return pt; }
    void SetTimer(HWND, UINT, UINT) override {}
    void KillTimer(HWND, UINT) override {}
    void SetCapture(HWND) override {}
    void ReleaseCapture() override {}
    HWND GetCapture() override { return 0; }
    void SetCursor(HCURSOR) override {}
    POINT GetCursorPos() override { return {}; }
    void CreateCaret(HWND, int, int) override {}
    void SetCaretPos(int, int) override {}
    void ShowCaret(HWND) override {}
    void HideCaret(HWND) override {}
    void DestroyCaret() override {}
    void SetFocus(HWND) override {}
    HWND GetFocus() override { return 0; }
    std::int16_t GetKeyState(int) override { return 0; }
    LRESULT DefaultProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void WindowDestroyed(HWND) override {}
};

NullWindowServices nullServices;

// extra holds the class's extra bytes, zero-filled at creation. destroying stops a second
// DestroyWindow of the same window while its destruction is under way.
struct WindowRecord {
    HWND hwnd = 0;
    std::string className;
    std::string text;
    std::uint32_t style = 0;
    HWND parent = 0;
    int controlId = 0;
    std::vector<std::uint8_t> extra;
    WindowProc proc;
    PlainWindowProc plainProc = nullptr; // the procedure's address when it is a plain function
    WindowServices* services = nullptr;
    bool destroying = false;
};

std::map<std::string, WindowClass, std::less<>>& Classes()
{
    // std::less<> lets the maps be searched with a string_view without building a string.
    static std::map<std::string, WindowClass, std::less<>> classes;
    return classes;
}

std::map<HWND, std::shared_ptr<WindowRecord>>& Windows()
{
    // Records are shared so that DestroyWindow's holder keeps the record alive after it is erased
    // from the map.
    static std::map<HWND, std::shared_ptr<WindowRecord>> windows;
    return windows;
}

// Ids start at 0x100 and only increase, so 0 never names a window and a destroyed id stays
// invalid.
HWND nextWindowId = 0x100;

void SetProc(WindowRecord& rec, WindowProc proc)
{
    // plainProc is set only when the function object holds a plain function pointer; SendMessage
    // then calls it without copying the object.
    const PlainWindowProc* plain = proc.target<PlainWindowProc>();
    rec.plainProc = plain ? *plain : nullptr;
    rec.proc = std::move(proc);
}

// The window looked up last: messages come in runs to one window, and each reads its record several times.
HWND lastWindow = 0;
WindowRecord* lastRecord = nullptr;

[[gnu::noinline]] WindowRecord* LookUp(HWND hwnd)
{
    auto& w = Windows();
    auto it = w.find(hwnd);
    if (it == w.end()) {
        return nullptr;
    }
    // Only a hit updates the cache; a miss leaves the previous entry in place.
    lastWindow = hwnd;
    lastRecord = it->second.get();
    return lastRecord;
}

// A window's record while it is in the table, without holding it.
inline WindowRecord* FindRaw(HWND hwnd)
{
    // The returned pointer is valid only until the record is erased, so it must not be kept across
    // a call that may destroy the window.
    if (hwnd == 0) {
        return nullptr;
    }
    return hwnd == lastWindow ? lastRecord : LookUp(hwnd);
}

std::shared_ptr<WindowRecord> Find(HWND hwnd)
{
    if (hwnd == 0) {
        return nullptr;
    }
    auto& w = Windows();
    auto it = w.find(hwnd);
    return it == w.end() ? nullptr : it->second;
}

} // namespace

bool RegisterClass(const WindowClass& cls)
{
    // An empty name, an empty procedure or an already registered name is refused; an existing
    // class is never replaced.
    if (cls.name.empty() || !cls.proc || Classes().count(cls.name)) {
        return false;
    }
    Classes().emplace(cls.name, cls);
    return true;
}

bool UnregisterClass(std::string_view name)
{
    auto it = Classes().find(name);
    if (it == Classes().end()) {
        return false;
    }
    Classes().erase(it);
    return true;
}

bool IsClassRegistered(std::string_view name)
{
    return Classes().find(name) != Classes().end();
}

UINT RegisterWindowMessage(std::string_view name)
{
    static std::map<std::string, UINT, std::less<>> names;
    auto it = names.find(name);
    if (it != names.end()) {
        return it->second;
    }
    // Numbers are handed out from 0xC000 in order of first registration, and the same name always
    // returns the same number: the first name gets 0xC000, the second 0xC001.
    const UINT number = 0xC000 + static_cast<UINT>(names.size());
    names.emplace(std::string(name), number);
    return number;
}

HWND CreateWindowEx(std::string_view className, std::string_view text, std::uint32_t style, const RECT& rect,
                    HWND parent, int controlId, WindowServices* services, void* createParams)
{
    auto cls = Classes().find(className);
    // A nonzero parent must still exist; a parent of 0 makes a top-level window.
    if (cls == Classes().end() || (parent != 0 && !IsWindow(parent))) {
        return 0;
    }
    auto rec = std::make_shared<WindowRecord>();
    rec->hwnd = nextWindowId++;
    rec->className = cls->second.name;
    rec->text = std::string(text);
    rec->style = style;
    rec->parent = parent;
    rec->controlId = controlId;
    rec->extra.assign(static_cast<std::size_t>(cls->second.extraBytes), 0);
    SetProc(*rec, cls->second.proc);
    rec->services = services;
    // The record enters the table before WM_NCCREATE, so the procedure can already use the
    // window's id.
    Windows().emplace(rec->hwnd, rec);

    CREATESTRUCT cs;
    cs.lpCreateParams = createParams;
    cs.hwndParent = parent;
    cs.id = controlId;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    // Copies: the record's own strings may change while the window is being created.
    const std::string name = rec->text;
    const std::string classNameCopy = rec->className;
    cs.lpszName = name.c_str();
    cs.lpszClass = classNameCopy.c_str();
    const HWND hwnd = rec->hwnd;
    if (SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        DestroyWindow(hwnd);
        return 0;
    }
    // The procedure may destroy the window itself, so IsWindow is checked both before WM_CREATE
    // and at the end.
    if (IsWindow(hwnd) && SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    return IsWindow(hwnd) ? hwnd : 0;
}

bool DestroyWindow(HWND hwnd)
{
    auto rec = Find(hwnd);
    // A repeated call during destruction answers false.
    if (!rec || rec->destroying) {
        return false;
    }
    rec->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Children are collected first because destroying them erases entries from the map being
    // walked.
    std::vector<HWND> children;
    for (const auto& [id, w] : Windows()) {
        if (w->parent == hwnd) {
            children.push_back(id);
        }
    }
    for (HWND child : children) {
        DestroyWindow(child);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // The cache is cleared before the erase so FindRaw never returns a freed record.
    if (lastWindow == hwnd) {
        lastWindow = 0;
        lastRecord = nullptr;
    }
    Windows().erase(hwnd);
    if (rec->services) {
        rec->services->WindowDestroyed(hwnd);
    }
    return true;
}

bool IsWindow(HWND hwnd)
{
    return FindRaw(hwnd) != nullptr;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRecord* rec = FindRaw(hwnd);
    // Messages to an unknown window answer 0.
    if (!rec) {
        return 0;
    }
    // The procedure is called through a copy (of its address, or of the whole procedure object), which stays
    // valid when the call destroys the window or replaces its procedure.
    if (const PlainWindowProc plain = rec->plainProc) {
        return plain(hwnd, message, wParam, lParam);
    }
    const WindowProc proc = rec->proc;
    return proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto rec = Find(hwnd);
    if (!rec) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        // WM_NCCREATE answers 1 so creation continues. A null WM_SETTEXT stores an empty text.
        // Every other message goes to the window's services, or answers 0 when there are none.
        return 1;
    case WM_SETTEXT:
        rec->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return 1;
    default:
        break;
    }
    return rec->services ? rec->services->DefaultProc(hwnd, message, wParam, lParam) : 0;
}

WindowProc SetWindowProc(HWND hwnd, WindowProc proc)
{
    auto rec = Find(hwnd);
    // An empty procedure is refused with an empty result. The old procedure is returned so that it
    // can be chained through CallWindowProc.
    if (!rec || !proc) {
        return {};
    }
    WindowProc old = std::move(rec->proc);
    SetProc(*rec, std::move(proc));
    return old;
}

LRESULT CallWindowProc(const WindowProc& proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

std::int32_t GetWindowLong(HWND hwnd, int index)
{
    const WindowRecord* rec = FindRaw(hwnd);
    if (!rec) {
        return 0;
    }
    if (index == GWL_STYLE) {
        return static_cast<std::int32_t>(rec->style);
    }
    if (index == GWL_ID) {
        return rec->controlId;
    }
    // Other negative indices, and indices where 4 bytes do not fit, answer 0. With 8 extra bytes,
    // indices 0 to 4 work and 5 answers 0.
    if (index < 0 || static_cast<std::size_t>(index) + 4 > rec->extra.size()) {
        return 0;
    }
    std::int32_t v;
    std::memcpy(&v, rec->extra.data() + index, 4);
    return v;
}

bool GetWindowWords(HWND hwnd, std::uint32_t& style, std::int32_t& firstWord)
{
    // Both outputs are zeroed first, so an unknown window leaves them at 0.
    style = 0;
    firstWord = 0;
    const WindowRecord* rec = FindRaw(hwnd);
    if (!rec) {
        return false;
    }
    style = rec->style;
    if (rec->extra.size() >= 4) {
        std::memcpy(&firstWord, rec->extra.data(), 4);
    }
    return true;
}

std::int32_t SetWindowLong(HWND hwnd, int index, std::int32_t value)
{
    WindowRecord* rec = FindRaw(hwnd);
    if (!rec) {
        return 0;
    }
    std::int32_t old = 0;
    if (index == GWL_STYLE) {
        old = static_cast<std::int32_t>(rec->style);
        rec->style = static_cast<std::uint32_t>(value);
    } else if (index == GWL_ID) {
        old = rec->controlId;
        rec->controlId = value;
    } else if (index >= 0 && static_cast<std::size_t>(index) + 4 <= rec->extra.size()) {
        std::memcpy(&old, rec->extra.data() + index, 4);
        std::memcpy(rec->extra.data() + index, &value, 4);
    }
    return old;
}

HWND GetParent(HWND hwnd)
{
    const WindowRecord* rec = FindRaw(hwnd);
    // A parent that no longer exists answers 0.
    return rec && IsWindow(rec->parent) ? rec->parent : 0;
}

std::string GetClassName(HWND hwnd)
{
    const WindowRecord* rec = FindRaw(hwnd);
    return rec ? rec->className : std::string();
}

std::string GetWindowText(HWND hwnd)
{
    const WindowRecord* rec = FindRaw(hwnd);
    return rec ? rec->text : std::string();
}

void SetWindowText(HWND hwnd, std::string_view text)
{
    if (WindowRecord* rec = FindRaw(hwnd)) {
        rec->text = std::string(text);
    }
}

int GetDlgCtrlID(HWND hwnd)
{
    const WindowRecord* rec = FindRaw(hwnd);
    return rec ? rec->controlId : 0;
}

HWND GetDlgItem(HWND parent, int controlId)
{
    // The scan runs in id order, so the oldest matching window wins; a parent of 0 matches
    // top-level windows.
    for (const auto& [id, w] : Windows()) {
        if (w->parent == parent && w->controlId == controlId) {
            return id;
        }
    }
    return 0;
}

WindowServices& Services(HWND hwnd)
{
    const WindowRecord* rec = FindRaw(hwnd);
    // An unknown window, or one without services, gets the do-nothing services.
    return rec && rec->services ? *rec->services : nullServices;
}

} // namespace tabulon
