#include "engine/Platform.h"

namespace tabulon {

namespace {

// Inert stand-ins for services a host did not install: they answer empty and change nothing.
class NullEditorHost final : public EditorHost {
public:
    // 0 is the "no window" answer of CreateEditor, so opening an in-cell editor simply fails.
    HWND CreateEditor(EditorKind, HWND, const char*, const RECT&, std::uint32_t) override { return 0; }
    void DestroyEditor(HWND) override {}
    LRESULT CallBaseProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void SetText(HWND, std::string_view) override {}
    std::string GetText(HWND) override { return {}; }
    void SetSel(HWND, int, int) override {}
    POINT GetSel(HWND) override { return {}; }
    void SetLimitText(HWND, int) override {}
    void SetFont(HWND, const LOGFONT*) override {}
    void SetColors(HWND, COLORREF, COLORREF) override {}
    void ClearItems(HWND) override {}
    // -1 means no item, matching an empty list whose count is 0.
    int AddItem(HWND, std::string_view) override { return -1; }
    int GetItemCount(HWND) override { return 0; }
    std::string GetItemText(HWND, int) override { return {}; }
    void SetCurSel(HWND, int) override {}
    int GetCurSel(HWND) override { return -1; }
    int FindItem(HWND, std::string_view) override { return -1; }
    int GetItemHeight(HWND) override { return 0; }
};

class NullScrollBarHost final : public ScrollBarHost {
public:
    HWND CreateScrollBar(HWND, int, bool) override { return 0; }
    void DestroyScrollBar(HWND) override {}
    void SetRange(HWND, int, int) override {}
    void SetPos(HWND, int) override {}
    int GetPos(HWND) override { return 0; }
    void SetPage(HWND, int) override {}
    void Enable(HWND, bool) override {}
};

class NullClipboard final : public Clipboard {
public:
    bool SetText(std::string_view) override { return false; }
    std::optional<std::string> GetText() override { return std::nullopt; }
    bool HasText() override { return false; }
};

class NullPopupMenu final : public PopupMenu {
public:
    std::uint32_t Track(const std::vector<MenuEntry>&, POINT, std::uint32_t, HWND) override { return 0; }
};

class NullMessageBox final : public MessageBox {
public:
    // Answers IDOK, as if the user had confirmed.
    int Show(HWND, std::string_view, std::string_view, std::uint32_t) override { return IDOK; }
};

class NullResources final : public Resources {
public:
    std::string LoadString(int) override { return {}; }
    HCURSOR LoadCursor(std::string_view) override { return 0; }
    HCURSOR StandardArrow() override { return 0; }
    HBITMAP LoadPicture(std::string_view) override { return 0; }
    HICON LoadIcon(std::string_view) override { return 0; }
    void Free(std::uint32_t) override {}
    std::optional<std::vector<std::uint8_t>> FindTableConfig(HMODULE, std::string_view) override
    {
        return std::nullopt;
    }
};

class NullProfileReader final : public ProfileReader {
public:
    // Hands back the caller's fallback, so every profile setting takes its default.
    std::string GetProfileString(std::string_view, std::string_view, std::string_view fallback) override
    {
        return std::string(fallback);
    }
    int GetProfileInt(std::string_view, std::string_view, int fallback) override { return fallback; }
};

class NullClock final : public Clock {
public:
    // Tick count and OLE date both stay at 0; the double-click time is a fixed 500 ms.
    std::uint32_t TickCount() override { return 0; }
    double Now() override { return 0.0; }
    std::uint32_t DoubleClickTime() override { return 500; }
};

class NullSystemInfo final : public SystemInfo {
public:
    // Horizontal unit 8 in the low word and vertical unit 16 in the high word, so layout that
    // scales by the dialog base unit gets a nonzero size.
    std::uint32_t DialogBaseUnits() override { return MAKELONG(8, 16); }
    int GetSystemMetrics(int) override { return 0; }
    COLORREF GetSysColor(int) override { return 0; }
};

// Namespace-scope objects that live for the whole program, so pointers to them stay valid in any
// installed record.
NullEditorHost nullEditors;
NullScrollBarHost nullScrollBars;
NullClipboard nullClipboard;
NullPopupMenu nullPopupMenu;
NullMessageBox nullMessageBox;
NullResources nullResources;
NullProfileReader nullProfile;
NullClock nullClock;
NullSystemInfo nullSystem;

// A non-null pointer passes through unchanged and stays owned by the caller; its object must
// outlive its use through Platform().
PlatformServices WithStandIns(const PlatformServices& s)
{
    PlatformServices r = s;
    r.editors = s.editors ? s.editors : &nullEditors;
    r.scrollBars = s.scrollBars ? s.scrollBars : &nullScrollBars;
    r.clipboard = s.clipboard ? s.clipboard : &nullClipboard;
    r.popupMenu = s.popupMenu ? s.popupMenu : &nullPopupMenu;
    r.messageBox = s.messageBox ? s.messageBox : &nullMessageBox;
    r.resources = s.resources ? s.resources : &nullResources;
    r.profile = s.profile ? s.profile : &nullProfile;
    r.clock = s.clock ? s.clock : &nullClock;
    r.system = s.system ? s.system : &nullSystem;
    return r;
}

PlatformServices installed = WithStandIns({});

} // namespace

void SetPlatformServices(const PlatformServices& services)
{
    installed = WithStandIns(services);
}

// The reference stays the same, but its contents change with each later SetPlatformServices.
const PlatformServices& Platform()
{
    return installed;
}

} // namespace tabulon
