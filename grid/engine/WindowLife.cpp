/*
 * Runs the grid window's life cycle. The non-client create step normalizes the style before any
 * instance exists. The create step then counts the window, allocates its instance block and sets
 * initial fields, and applies the full style and a table reset through the window's own messages.
 * Destruction reverses this, and the last live window frees the shared resources. Every style
 * change goes through ApplyStyle, which turns the scroll-bar bits into switches, normalizes the
 * rest, drops the row cache when virtual-memory mode flips, and rebuilds scroll-bar children,
 * drop-down state and layout. Resizes refit the virtual row cache, and editor and menu commands
 * become owner notifications.
 */
#include "engine/WindowLife.h"

#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/PendingAreas.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/TableDefinition.h"
#include "engine/Utf8.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <cstdio>

namespace tabulon {

namespace {

// The scroll-bar bits are requests and are never kept in the stored style: they live in
// hScrollSwitch and vScrollSwitch, and GetStyle adds them back.
constexpr std::uint32_t kScrollRequests = TBS_HSCROLLBARS | TBS_VSCROLLBARS;

// Slots 0 and 1 hold vertical bars and slots 2 and 3 horizontal ones; ensure also recreates a slot
// whose window no longer exists. Outside the definition form slot 2 always exists and is only
// hidden when horizontal bars are off. In the definition form slot 2 is never created and slot 3
// is only re-ensured when it already has a handle.
void SetScrollBarChildren(bool definition)
{
    GridInstance& g = Inst();
    ScrollBarHost& bars = *Platform().scrollBars;
    const HWND hwnd = Ctx().window;
    auto ensure = [&](int id, bool vertical) {
        HWND& bar = g.window.scrollBars[static_cast<std::size_t>(id)];
        if (bar == 0 || !IsWindow(bar)) {
            bar = bars.CreateScrollBar(hwnd, id, vertical);
        }
    };
    auto destroy = [&](int id) {
        HWND& bar = g.window.scrollBars[static_cast<std::size_t>(id)];
        if (bar != 0) {
            bars.DestroyScrollBar(bar);
            bar = 0;
        }
    };
    if (!definition) {
        ensure(2, false);
    }
    if (g.window.hScrollSwitch) {
        if (!definition || g.window.scrollBars[3] != 0) {
            ensure(3, false);
        }
    } else if (definition) {
        destroy(2);
        destroy(3);
    } else {
        if (g.window.scrollBars[2] != 0) {
            Services(g.window.scrollBars[2]).ShowWindow(g.window.scrollBars[2], false);
        }
        destroy(3);
    }
    if (g.window.vScrollSwitch) {
        ensure(0, true);
        ensure(1, true);
    } else {
        destroy(0);
        destroy(1);
    }
}

// Without the drop-down style the grid is forced into dropped state 1. A grid hosted in itself
// keeps its current dropped display; any other grid reapplies its stored droppedState.
void ApplyDropDown()
{
    GridInstance& g = Inst();
    const std::uint32_t style = Ctx().style;
    if (style & TBS_DROPDOWN) {
        g.window.dropDownSwitch = true;
        // autoDropDownSwitch is set only when every bit of TBS_AUTODROPDN is present.
        g.window.autoDropDownSwitch = (style & TBS_AUTODROPDN) == TBS_AUTODROPDN;
        if (!g.frame.hostedInSelf) {
            SetDroppedState(g.window.droppedState != 0);
        }
    } else {
        SetDroppedState(true);
        g.window.droppedState = 1;
        g.window.dropDownSwitch = false;
        g.window.autoDropDownSwitch = false;
    }
}

// Steps 1, 2 and 4 to 7 of setting the style; the definition form skips the selection step and the repaint.
void ApplyStyle(std::uint32_t style, bool definition)
{
    GridInstance& g = Inst();
    // The switches are read before the request bits are cleared from the style on the next line.
    g.window.hScrollSwitch = (style & TBS_HSCROLLBARS) != 0;
    g.window.vScrollSwitch = (style & TBS_VSCROLLBARS) != 0;
    style &= ~kScrollRequests;
    if (style & TBS_VIRTUALMEM) {
        g.frame.options &= ~TBO_HSPLIT;
    }
    if (!definition) {
        // This must run before Ctx().style is overwritten, because it compares the old stored
        // style with the new one.
        DropSelectionForStyle(Ctx().style, style);
    }
    style = NormalizeTableStyle(style);
    if ((style ^ Ctx().style) & TBS_VIRTUALMEM) {
        // Rows cached for the owner and ordinary rows do not mix: a fill under way stops, and a grid that
        // enters the mode waits for its owner's TBM_VMREADY.
        AbandonRowCache();
        g.vm.ready = false;
    }
    Ctx().style = style;
    // The window's style word and Ctx().style are kept equal, and neither holds the scroll-bar
    // bits.
    SetWindowLong(Ctx().window, GWL_STYLE, static_cast<std::int32_t>(style));
    SetScrollBarChildren(definition);
    ApplyDropDown();
    ComputeLayout();
    if (!definition) {
        InvalidateGridArea();
    }
}

} // namespace

// Only the option bits in the low word are adjusted; the high word passes through unchanged. The
// order matters: with VIRTUALMEM, MULTIROW and ROWSELECT all set, virtual mode clears MULTIROW
// first, so ROWSELECT survives.
std::uint32_t NormalizeTableStyle(std::uint32_t style)
{
    std::uint32_t low = style & 0xFFFF;
    if (low & TBS_VIRTUALMEM) {
        low &= ~(TBS_LARGEDATA | TBS_MULTIROW);
    }
    if (low & TBS_MULTIROW) {
        low &= ~TBS_ROWSELECT;
    }
    if (low & TBS_MULTICOL) {
        low &= ~TBS_COLSELECT;
    }
    return (style & 0xFFFF0000u) | low;
}

// The style is read before DefWindowProc runs and written back normalized. WM_NCCREATE's answer
// comes from DefWindowProc, which answers 1, so creation continues.
LRESULT GridOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const auto style = static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
    const LRESULT r = DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<std::int32_t>(NormalizeTableStyle(style)));
    return r;
}

LRESULT GridOnCreate(HWND hwnd, LPARAM lParam)
{
    ModuleState& m = Module();
    // The first live window loads the shared resources; GridOnNcDestroy frees them when the count
    // returns to 0.
    if (++m.liveWindows == 1) {
        LoadSharedResources();
    }
    const HBLOCK handle = AllocateInstanceBlock();
    // The instance block handle is kept in the first extra word and read back at destruction.
    SetWindowLong(hwnd, 0, static_cast<std::int32_t>(handle));

    const auto style = static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
    // The scroll bits leave the window's style here; TBM_SETSTYLE below receives the original
    // style and turns those bits into switches.
    SetWindowLong(hwnd, GWL_STYLE, static_cast<std::int32_t>(style & ~kScrollRequests));
    Ctx().style = style & ~kScrollRequests;

    if (!LockInstance()) {
        // Returning 0 rather than -1 still ends the creation, because CreateWindowEx answers 0
        // once IsWindow fails.
        DestroyWindow(hwnd);
        return 0;
    }
    GridInstance& g = Inst();
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    g.window.initialField = 1;
    g.window.layoutField16 = 4;
    g.frame.noUpdate = false;
    g.window.layoutField32 = 32;
    g.window.gridLineColour = 0xC0C0C0;
    g.frame.cursor = Platform().resources->StandardArrow();
    g.window.thirdField = 0;
    // This is 0 when no creation record was passed.
    g.window.creationHeight = cs ? cs->cy : 0;
    g.cols.sortingEnabled = true;

    // Owner notifications go to the window itself when it is hosted in itself, and otherwise to
    // its parent.
    if (HostedInItself(hwnd)) {
        g.frame.hostedInSelf = true;
        g.frame.owner = hwnd;
    } else {
        g.frame.hostedInSelf = false;
        g.frame.owner = GetParent(hwnd);
    }
    g.attrs.tableColours = ColourRecord{};
    g.attrs.tableColoursSet = false;

    g.window.timerRunning = false;
    SendMessage(hwnd, TBM_SETSTYLE, 0, static_cast<LPARAM>(style));
    SendMessage(hwnd, TBM_RESETTABLE, 0, 0);
    NotifyOwner(TBN_CREATE);
    UnlockInstance();
    // The TBN_CREATE handler may destroy the window, so it is checked after unlocking.
    if (!IsWindow(hwnd)) {
        return 0;
    }

    // The configuration resource named by the window text, else by the text, "Tabulon" and the control id.
    const std::string text(Utf8Prefix(GetWindowText(hwnd), 79));
    // The fallback name is tried only when the first load fails and the window still exists. For
    // example, text "Orders" with control id 12 gives "OrdersTabulon12".
    if (LoadTableConfigResource(m.module, text, hwnd) < 0 && IsWindow(hwnd)) {
        char name[128];
        std::snprintf(name, sizeof name, "%sTabulon%d", text.c_str(), GetDlgCtrlID(hwnd));
        LoadTableConfigResource(m.module, name, hwnd);
    }
    return 0;
}

LRESULT GridOnNcDestroy(HWND hwnd)
{
    // TBM_EDITCOMMAND 3 is sent both before and after the TBN_DESTROY notification.
    SendMessage(hwnd, TBM_EDITCOMMAND, 3, 0);
    if (LockInstance()) {
        GridInstance& g = Inst();
        g.window.fontOwned = false;
        g.window.hasTableFont = false;
        if (g.window.timerRunning) {
            Services(hwnd).KillTimer(hwnd, 1);
            g.window.timerRunning = false;
        }
        NotifyOwner(TBN_DESTROY);
        UnlockInstance();
    } else {
        // Without a lockable instance, TBN_DESTROY is sent directly: the control id goes in the
        // low word, the code in the high word, and the window in lParam.
        HWND target = HostedInItself(hwnd) ? hwnd : GetParent(hwnd);
        if (target != 0) {
            SendMessage(target, WM_COMMAND,
                        MAKELONG(static_cast<std::uint16_t>(GetDlgCtrlID(hwnd)), TBN_DESTROY),
                        static_cast<LPARAM>(hwnd));
        }
    }
    SendMessage(hwnd, TBM_EDITCOMMAND, 3, 0);
    ModuleState& m = Module();
    // The count is guarded at 0 so an unbalanced destroy cannot wrap it.
    if (m.liveWindows > 0 && --m.liveWindows == 0) {
        FreeSharedResources();
    }
    const auto handle = static_cast<HBLOCK>(GetWindowLong(hwnd, 0));
    if (handle != 0) {
        FreeInstance(handle);
        // The word is cleared so the block cannot be freed a second time.
        SetWindowLong(hwnd, 0, 0);
    }
    return 0;
}

LRESULT GridOnSize(std::int32_t width, std::int32_t height)
{
    GridInstance& g = Inst();
    const HWND hwnd = Ctx().window;
    const std::int32_t oldWidth = g.frame.clientWidth;
    const std::int32_t oldHeight = g.frame.clientHeight;
    // An unchanged size does nothing at all, not even a layout pass.
    if (width == oldWidth && height == oldHeight) {
        return 0;
    }
    g.frame.clientWidth = width;
    g.frame.clientHeight = height;
    ComputeLayout();
    // While redraw is off, the layout is updated but neither the cache nor the invalidation is
    // handled; paintMissed records that a repaint was skipped.
    if (!g.frame.redraw) {
        g.frame.paintMissed = true;
        return 0;
    }
    // Only newly exposed strips are invalidated. Going from 300x200 to 400x250 invalidates
    // {300,0,400,250} and {0,200,400,250}.
    if (width > oldWidth) {
        const RECT strip{oldWidth, 0, width, height};
        Services(hwnd).InvalidateRect(hwnd, &strip, false);
    }
    const bool vm = (Ctx().style & TBS_VIRTUALMEM) != 0;
    if (height > oldHeight) {
        if (vm && !g.frame.noUpdate) {
            FitCacheToWindow();
        }
        const RECT strip{0, oldHeight, width, height};
        Services(hwnd).InvalidateRect(hwnd, &strip, false);
    } else if (vm) {
        FitCacheToWindow();
    }
    return 0;
}

LRESULT HandleMenuCommand(std::uint16_t id)
{
    GridInstance& g = Inst();
    // The first entry with the id wins; its id is kept for GetMenuCommand. The answer is 1 when a
    // matching entry is found, else 0.
    for (const MenuEntry& e : g.window.menu) {
        if (e.commandId == id) {
            g.window.lastMenuCommand = id;
            NotifyOwner(TBN_MENUCOMMAND);
            return 1;
        }
    }
    return 0;
}

LRESULT GridOnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    GridInstance& g = Inst();
    // With notifications off, every command is swallowed with 0, menu commands included.
    if (!g.frame.notificationsEnabled) {
        return 0;
    }
    const HWND editor = EditorWindow();
    if (IsEditing() && editor != 0 && static_cast<HWND>(lParam) == editor) {
        switch (HIWORD(wParam)) {
        case EN_SETFOCUS:
            NotifyOwner(TBN_EDITSETFOCUS);
            break;
        case EN_KILLFOCUS:
            NotifyOwner(TBN_EDITKILLFOCUS);
            break;
        case EN_CHANGE:
        case EN_UPDATE:
        case EN_HSCROLL:
        case EN_VSCROLL:
            break;
        case EN_ERRSPACE:
        case EN_MAXTEXT:
            g.frame.notify.row = g.view.currentRow;
            g.frame.notify.column = g.view.currentColumn;
            NotifyOwner(TBN_EDITERRSPACE);
            // TBN_CELLFULL follows only if the window survived TBN_EDITERRSPACE.
            if (CurrentWindowAlive()) {
                NotifyOwner(TBN_CELLFULL);
            }
            break;
        default:
            return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
        }
        return 0;
    }
    const LRESULT r = HandleMenuCommand(LOWORD(wParam));
    return r != 0 ? r : DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
}

void ApplyDefinitionStyle(std::uint32_t style)
{
    ApplyStyle(style, true);
}

LRESULT ShowGridPopupMenu()
{
    GridInstance& g = Inst();
    const HWND hwnd = Ctx().window;
    if (g.frame.noUpdate || g.window.menu.empty()) {
        return 1;
    }
    // A copy is tracked, so changes to the menu vector during tracking do not affect the menu on
    // screen.
    const std::vector<MenuEntry> entries = g.window.menu;
    const std::uint32_t chosen =
        Platform().popupMenu->Track(entries, Services(hwnd).GetCursorPos(), TPM_LEFTBUTTON, hwnd);
    if (chosen != 0 && IsWindow(hwnd)) {
        // The choice's low 16 bits come back as WM_COMMAND, which GridOnCommand hands to
        // HandleMenuCommand.
        SendMessage(hwnd, WM_COMMAND, chosen & 0xFFFF, 0);
    }
    return 0;
}

namespace msg {

LRESULT GetStyle(WPARAM, LPARAM)
{
    const GridInstance& g = Inst();
    std::uint32_t style = Ctx().style & ~kScrollRequests;
    if (g.window.hScrollSwitch) {
        style |= TBS_HSCROLLBARS;
    }
    if (g.window.vScrollSwitch) {
        style |= TBS_VSCROLLBARS;
    }
    // Both drop-down bits are rebuilt from the switches: TBS_AUTODROPDN when the automatic switch
    // is on, else TBS_DROPDOWN.
    style &= ~static_cast<std::uint32_t>(TBS_AUTODROPDN);
    if (g.window.dropDownSwitch) {
        style |= g.window.autoDropDownSwitch ? TBS_AUTODROPDN : TBS_DROPDOWN;
    }
    return static_cast<LRESULT>(style);
}

LRESULT SetStyle(WPARAM, LPARAM lParam)
{
    ApplyStyle(static_cast<std::uint32_t>(lParam), false);
    return 0;
}

// Every bit outside TBS_SELECTIONMASK is kept, and lParam is ORed in, including any bits of lParam
// outside the mask.
LRESULT ModifyStyle(WPARAM, LPARAM lParam)
{
    const auto style = static_cast<std::uint32_t>(GetStyle(0, 0));
    return SetStyle(0,
                    static_cast<LPARAM>((style & ~TBS_SELECTIONMASK) | static_cast<std::uint32_t>(lParam)));
}

LRESULT GetStyle2(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(static_cast<std::uint32_t>(GetStyle(0, 0)) & TBS_SELECTIONMASK);
}

LRESULT AddMenuItem(WPARAM wParam, LPARAM lParam)
{
    // Ids are not checked for duplicates; HandleMenuCommand matches the first one. The text is cut
    // by Utf8Prefix to its 79 limit.
    MenuEntry entry;
    entry.commandId = static_cast<std::uint32_t>(wParam);
    entry.text = std::string(Utf8Prefix(TextIn(reinterpret_cast<const char*>(lParam)), 79));
    Inst().window.menu.push_back(std::move(entry));
    return 0;
}

LRESULT GetMenuCommand(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().window.lastMenuCommand);
}

} // namespace msg

} // namespace tabulon
