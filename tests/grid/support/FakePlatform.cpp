/*
 * Recording fakes for the grid engine's platform services: message box, profile, resources, scroll
 * bars, editors, invalidation and a device context. Each fake answers from data a test presets,
 * such as `answer`, `values`, `strings` and `configs`, and logs its calls in public containers
 * such as `shown`, `freed`, `configLookups`, `created` and `calls`, which the test inspects
 * afterwards. Scroll bars and editors are real windows in the engine's window table, of classes
 * registered with `DefWindowProc` on first use. Lookups skip handles that `IsWindow` reports as
 * destroyed. `FakePlatform::Services` hands out pointers to its member fakes, so those pointers
 * are valid only while the `FakePlatform` object lives.
 */
#include "FakePlatform.h"

#include "engine/Utf8.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cctype>

namespace tabulon::test {

namespace {

// Profile values are stored under "Section/Key", so a test presets `values["Grid/Rows"]` to answer
// the section "Grid" and the key "Rows".
std::string Key(std::string_view section, std::string_view key)
{
    return std::string(section) + "/" + std::string(key);
}

// The class is registered only when it is missing, so repeated creation reuses it.
void EnsureClass(const char* name)
{
    if (!IsClassRegistered(name)) {
        RegisterClass(WindowClass{name, DefWindowProc, 0, 0});
    }
}

} // namespace

// Each call is logged with its text, caption and flags, and the preset answer is returned whatever
// the flags ask for.
int FakeMessageBox::Show(HWND, std::string_view text, std::string_view caption, std::uint32_t flags)
{
    shown.push_back({std::string(text), std::string(caption), flags});
    return answer;
}

std::string FakeProfile::GetProfileString(std::string_view section, std::string_view key,
                                          std::string_view fallback)
{
    auto it = values.find(Key(section, key));
    return it == values.end() ? std::string(fallback) : it->second;
}

int FakeProfile::GetProfileInt(std::string_view section, std::string_view key, int fallback)
{
    auto it = values.find(Key(section, key));
    // A missing key returns the fallback, and a stored text is converted with `std::stoi`.
    return it == values.end() ? fallback : std::stoi(it->second);
}

std::string FakeResources::LoadString(int id)
{
    auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
}

HCURSOR FakeResources::LoadCursor(std::string_view)
{
    // Cursors, pictures and icons share one counter, so the handles come out as 101, 102, 103 and
    // so on, distinct and never zero.
    return static_cast<HCURSOR>(100 + ++loaded);
}

HBITMAP FakeResources::LoadPicture(std::string_view)
{
    return static_cast<HBITMAP>(100 + ++loaded);
}

HICON FakeResources::LoadIcon(std::string_view)
{
    return static_cast<HICON>(100 + ++loaded);
}

void FakeResources::Free(std::uint32_t handle)
{
    freed.push_back(handle);
}

std::optional<std::vector<std::uint8_t>> FakeResources::FindTableConfig(HMODULE, std::string_view name)
{
    // Each lookup is logged by name even when no configuration is found, in which case the result
    // is `std::nullopt`.
    configLookups.emplace_back(name);
    auto it = configs.find(std::string(name));
    if (it == configs.end()) {
        return std::nullopt;
    }
    return it->second;
}

HWND FakeScrollBars::CreateScrollBar(HWND grid, int controlId, bool)
{
    EnsureClass("FakeScrollBar");
    // The bar is a child window of the grid carrying `controlId`, and the map records which id
    // each handle has.
    const HWND bar = CreateWindowEx("FakeScrollBar", "", 0, RECT{}, grid, controlId, nullptr);
    bars[bar] = controlId;
    return bar;
}

void FakeScrollBars::DestroyScrollBar(HWND bar)
{
    bars.erase(bar);
    DestroyWindow(bar);
}

// The state of the first live bar with that id is returned. A default `Bar` comes back when no
// such bar exists or none has recorded state.
FakeScrollBars::Bar FakeScrollBars::ById(int controlId) const
{
    for (const auto& [bar, id] : bars) {
        if (id == controlId && IsWindow(bar)) {
            const auto it = state.find(bar);
            return it == state.end() ? Bar{} : it->second;
        }
    }
    return Bar{};
}

std::vector<int> FakeScrollBars::Ids() const
{
    std::vector<int> ids;
    for (const auto& [bar, id] : bars) {
        if (IsWindow(bar)) {
            ids.push_back(id);
        }
    }
    // The ids are sorted, so a test compares them regardless of map order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

HWND FakeEditors::CreateEditor(EditorKind kind, HWND grid, const char* className, const RECT& rect,
                               std::uint32_t style)
{
    // `refuseCreation` lets a test make creation fail with a zero handle. `created` keeps every
    // handle even after `DestroyEditor` removes its record.
    if (refuseCreation) {
        return 0;
    }
    EnsureClass(className);
    const HWND editor = CreateWindowEx(className, "", style, rect, grid, 0, nullptr);
    if (editor != 0) {
        Editor e;
        e.kind = kind;
        e.rect = rect;
        e.style = style;
        editors[editor] = e;
        created.push_back(editor);
    }
    return editor;
}

void FakeEditors::DestroyEditor(HWND editor)
{
    texts.erase(editor);
    editors.erase(editor);
    DestroyWindow(editor);
}

LRESULT FakeEditors::CallBaseProc(HWND editor, UINT message, WPARAM wParam, LPARAM)
{
    // `operator[]` adds a record for an unknown handle. Only printable characters, code 0x20 and
    // up, are appended as UTF-8. When the whole text is selected, the first typed character
    // replaces it. Every message is logged.
    Editor& e = editors[editor];
    e.baseMessages.push_back(message);
    if (message == WM_CHAR && wParam >= 0x20) {
        std::string& text = texts[editor];
        if (e.allSelected) {
            text.clear();
            e.allSelected = false;
        }
        AppendUtf8(text, static_cast<char32_t>(wParam));
    }
    return 0;
}

std::string FakeEditors::GetItemText(HWND list, int index)
{
    const auto& items = editors[list].items;
    // An index outside the items returns an empty string.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                : std::string();
}

int FakeEditors::FindItem(HWND list, std::string_view prefix)
{
    const auto& items = editors[list].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The match is a case-insensitive prefix comparison, byte by byte and ASCII only. The
        // first matching index is returned, or -1 when none matches. An empty prefix matches item
        // 0 if there are any items.
        if (items[i].size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), items[i].begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

HWND FakeEditors::Open(EditorKind kind) const
{
    // The first live editor of that kind in map order is returned, or 0 when there is none.
    for (const auto& [hwnd, e] : editors) {
        if (e.kind == kind && IsWindow(hwnd)) {
            return hwnd;
        }
    }
    return 0;
}

void FakeWindowServices::InvalidateRect(HWND, const RECT* rect, bool)
{
    // A null rectangle stands for the whole window, so only a counter is raised.
    if (rect) {
        invalidated.push_back(*rect);
    } else {
        ++wholeInvalidations;
    }
}

void FakeDeviceContext::FillRect(const RECT& r, COLORREF c)
{
    // Each fill is logged as text, so `RECT{0,0,10,5}` with colour 255 is logged as "FillRect
    // 0,0,10,5 255".
    calls.push_back("FillRect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + " " + std::to_string(c));
}

int FakeDeviceContext::DrawText(std::string_view text, RECT&, std::uint32_t)
{
    calls.push_back("DrawText " + std::string(text));
    // The text is logged and a fixed height of 16 is returned, leaving the rectangle unchanged.
    return 16;
}

PlatformServices FakePlatform::Services()
{
    PlatformServices s;
    s.editors = &editors;
    s.scrollBars = &scrollBars;
    s.clipboard = &clipboard;
    s.popupMenu = &popupMenu;
    s.messageBox = &messageBox;
    s.resources = &resources;
    s.profile = &profile;
    s.clock = &clock;
    s.system = &system;
    return s;
}

} // namespace tabulon::test
