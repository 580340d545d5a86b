/*
 * Runs the grid window. For each message, the target window is made current in a shared context
 * and its instance block is pinned when the message needs it. API numbers then go to the message
 * table and standard messages to their handlers. The context's window and style are put back after
 * every message, so a grid reached while another grid's message is in progress leaves the outer
 * grid's context as it was. Pins nest up to kMaxNesting deep. Module start and stop load the
 * shared cursor, pictures, dialog units and window classes. NotifyOwner sends the owner a
 * WM_COMMAND and returns the reply set during it.
 */
#include "engine/GridEngine.h"

#include "engine/Clipboard.h"
#include "engine/Editor.h"
#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/MessageTable.h"
#include "engine/Mouse.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/Scrolling.h"
#include "engine/Utf8.h"
#include "engine/VirtualRows.h"
#include "engine/WindowLife.h"
#include "engine/WindowTable.h"

namespace tabulon {

namespace detail {
EngineContext engineContext;
} // namespace detail

namespace {

// The one context every handler here reads: the current window, its style and its pinned instance.
EngineContext& context = detail::engineContext;
ModuleState moduleState;

// The depth of nested locks. Each lock pins its block, which keeps the block in memory while a message works
// on it, even when the owner frees it.
int lockDepth = 0;

// Said once the nesting limit is reached; out of the way of the message path.
[[gnu::noinline, gnu::cold]] void SayNestingExceeded()
{
    Resources& r = *Platform().resources;
    const std::string caption(Utf8Prefix(r.LoadString(201), 79));
    const std::string text(Utf8Prefix(r.LoadString(209), 79));
    Platform().messageBox->Show(0, text, caption, MB_ICONERROR);
}

// Locks the block of the current window (the handle in its first extra word).
bool LockBlock(HBLOCK handle)
{
    // Refused before the handle is looked at, with the error box shown each time the limit is hit;
    // GridWndProc then answers the message with 0.
    if (lockDepth >= kMaxNesting) [[unlikely]] {
        SayNestingExceeded();
        return false;
    }
    if (handle == 0) {
        return false;
    }
    // A zero handle or a failed pin leaves lockDepth and context.instance untouched, so the caller
    // has nothing to undo.
    GridInstance* block = PinInstanceBlock(handle);
    if (!block) {
        return false;
    }
    ++lockDepth;
    context.instance = block;
    return true;
}

LRESULT HandleAttachMessage(WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = context.window;
    // wParam 1 detaches: the handle in the window's first word is returned and the word cleared,
    // so the window no longer reaches that block, and the block is not freed here.
    if (wParam == 1) {
        const auto handle = static_cast<HBLOCK>(GetWindowLong(hwnd, 0));
        if (handle == 0) {
            return 0;
        }
        SetWindowLong(hwnd, 0, 0);
        return static_cast<LRESULT>(handle);
    }
    if (wParam == 2) {
        const auto handle = static_cast<HBLOCK>(lParam);
        if (handle == 0) {
            return 0;
        }
        // wParam 2 attaches: the new block must lock first, and only then is a different block
        // already in the window freed. Attaching the present handle again frees nothing.
        if (!LockInstanceBlock(handle)) {
            return TBERR_LOCK; // an unknown or used-up handle is not attached
        }
        const auto present = static_cast<HBLOCK>(GetWindowLong(hwnd, 0));
        if (present != 0 && present != handle) {
            FreeInstance(present);
        }
        SetWindowLong(hwnd, 0, static_cast<std::int32_t>(handle));
        return 0;
    }
    return 0;
}

LRESULT GridApiDispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no instance pinned, every API number answers TBERR_LOCK, the attach message included.
    if (!context.instance) {
        return TBERR_LOCK;
    }
    if (message == moduleState.attachMessage) {
        return HandleAttachMessage(wParam, lParam);
    }
    if (const MessageHandler handler = FindHandler(message)) {
        return handler(wParam, lParam);
    }
    return TBERR_UNKNOWNMSG;
}

LRESULT OnSetFocus()
{
    GridInstance& g = Inst();
    if (IsEditing()) {
        return 0; // the focus goes on to the editor
    }
    NotifyOwner(TBN_EDITSETFOCUS);
    // The owner may destroy the grid while it handles TBN_EDITSETFOCUS, so nothing more is done to
    // a window that is gone.
    if (!CurrentWindowAlive()) {
        return 0;
    }
    if ((context.style & TBS_AUTODROPDN) == TBS_AUTODROPDN && !g.frame.noUpdate) {
        SetDroppedState(true);
    }
    if (!g.frame.focusShown) {
        ShowFocusFrame();
    }
    return 0;
}

LRESULT OnKillFocus(WPARAM wParam)
{
    GridInstance& g = Inst();
    if (g.frame.focusShown) {
        HideFocusFrame();
    }
    Services(context.window).ReleaseCapture();
    CancelMouseModes();
    // Focus going to the grid's own editor keeps an automatic drop-down open.
    const HWND editor = EditorWindow();
    if ((context.style & TBS_AUTODROPDN) == TBS_AUTODROPDN && !g.frame.noUpdate &&
        !(editor != 0 && static_cast<HWND>(wParam) == editor)) {
        SetDroppedState(false);
    }
    // While an edit is open, losing the focus is not reported to the owner.
    if (!IsEditing()) {
        NotifyOwner(TBN_EDITKILLFOCUS);
    }
    return 0;
}

LRESULT OnSetRedraw(WPARAM wParam)
{
    GridInstance& g = Inst();
    const HWND hwnd = context.window;
    // Turning redraw on repaints the whole window only when OnPaint skipped a paint while redraw
    // was off.
    if (wParam != 0) {
        g.frame.redraw = true;
        if (g.frame.paintMissed) {
            Services(hwnd).InvalidateRect(hwnd, nullptr, true);
        }
        UpdateAllScrollBars();
    } else {
        // Before redraw goes off, anything already invalid is painted, and the missed-paint flag
        // starts clear.
        if (g.frame.redraw) {
            Services(hwnd).UpdateWindow(hwnd);
        }
        g.frame.redraw = false;
        g.frame.paintMissed = false;
    }
    return 0;
}

LRESULT OnPaint()
{
    GridInstance& g = Inst();
    if (g.frame.redraw) {
        PaintWindow();
    } else {
        // Validating stops WM_PAINT from being sent again; paintMissed brings the repaint back
        // when redraw is turned on.
        Services(context.window).ValidateRect(context.window, nullptr);
        g.frame.paintMissed = true;
    }
    return 0;
}

LRESULT OnSetFont(WPARAM wParam, LPARAM lParam)
{
    WindowState& w = Inst().window;
    const auto* font = reinterpret_cast<const LOGFONT*>(wParam);
    // The LOGFONT is copied into the window state, so the caller's structure need not outlive the
    // message; a null pointer clears the table font.
    w.fontOwned = false;
    w.hasTableFont = font != nullptr;
    w.tableFont = font ? *font : LOGFONT{};
    ComputeLayout();
    if (context.style & TBS_VIRTUALMEM) {
        FitCacheToWindow();
    }
    if (lParam != 0) {
        InvalidateGridArea();
    }
    return 0;
}

// Kept apart from the procedure, so that the API messages' path stays short.
[[gnu::noinline]] LRESULT GridDefaultMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creation and destruction are handled before the instance check, since no block is pinned for
    // them.
    switch (message) {
    case WM_NCCREATE:
        return GridOnNcCreate(hwnd, wParam, lParam);
    case WM_CREATE:
        return GridOnCreate(hwnd, lParam);
    case WM_NCDESTROY:
        return GridOnNcDestroy(hwnd);
    default:
        break;
    }
    // A message that reaches here without a pinned instance gets only the default handling.
    if (!context.instance) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    GridInstance& g = Inst();
    switch (message) {
    case WM_SIZE:
        return GridOnSize(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                          static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
    case WM_SETFOCUS:
        return OnSetFocus();
    case WM_KILLFOCUS:
        return OnKillFocus(wParam);
    case WM_SETREDRAW:
        return OnSetRedraw(wParam);
    case WM_PAINT:
        return OnPaint();
    case WM_ERASEBKGND:
        // With redraw off the background is left alone, in step with OnPaint, which paints nothing
        // then.
        if (!g.frame.redraw) {
            return 0;
        }
        FillOutsideCells(reinterpret_cast<DeviceContext*>(wParam));
        return 1;
    case WM_SYSCOLORCHANGE:
        // The shared set holds system colours, so it is freed and loaded again as a whole.
        FreeSharedResources();
        LoadSharedResources();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SHOWWINDOW:
        if (wParam == 0 && g.window.borderStyle != 0) {
            InvalidateParentUnderGrid();
        }
        return 0;
    case WM_CANCELMODE:
        Services(hwnd).ReleaseCapture();
        CancelMouseModes();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETCURSOR:
        MouseSetCursor();
        return 0;
    case WM_SETFONT:
        return OnSetFont(wParam, lParam);
    case WM_GETFONT:
        return g.window.hasTableFont ? reinterpret_cast<LRESULT>(&g.window.tableFont) : 0;
    case WM_NCCALCSIZE:
        return NcCalcSize(lParam);
    case WM_NCPAINT:
        DefWindowProc(hwnd, message, wParam, lParam);
        DrawWindowBorder(reinterpret_cast<DeviceContext*>(wParam));
        return 0;
    case WM_GETDLGCODE: {
        // Tab is claimed when TBO_WANTTAB is set or while Ctrl is held, so Ctrl+Tab reaches the
        // grid even when plain Tab is left to the dialog.
        const bool ctrlDown = (Services(hwnd).GetKeyState(VK_CONTROL) & 0x8000) != 0;
        return (g.frame.options & TBO_WANTTAB) || ctrlDown
                   ? (DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS)
                   : (DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
        // A non-zero answer means the keyboard code used the message; otherwise the default
        // procedure gets it.
        if (KeyboardMessage(message, wParam, lParam) != 0) {
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
        return GridOnCommand(hwnd, wParam, lParam);
    case WM_TIMER:
        // Only timer 1 drives the mouse auto-scroll; other timer ids are answered 0 and ignored.
        if (wParam == 1) {
            MouseAutoScroll();
        }
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollBarMessage(message, wParam, lParam);
        return 0;
    case WM_CTLCOLOREDIT: {
        bool handled = false;
        const LRESULT brush = EditorColours(wParam, lParam, handled);
        return handled ? brush : DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_CTLCOLORSCROLLBAR: {
        // Scroll bar colouring is left to the parent; without a parent, 0 is answered.
        const HWND parent = GetParent(hwnd);
        return parent ? SendMessage(parent, message, wParam, lParam) : 0;
    }
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        ClipboardMessage(message);
        return 0;
    default:
        break;
    }
    // Mouse messages from WM_MOUSEMOVE to WM_RBUTTONDBLCLK go to the mouse code, and a non-zero
    // answer there skips the default procedure.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) {
        if (MouseMessage(message, wParam, lParam) != 0) {
            return 0;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

ModuleState& Module()
{
    return moduleState;
}

int NestingDepth()
{
    return lockDepth;
}

int GridEngineInit(HMODULE module)
{
    const PlatformServices& p = Platform();
    // The nesting depth and the whole module state are reset first, so a repeated init starts from
    // defaults.
    lockDepth = 0;
    moduleState = ModuleState{};
    moduleState.module = module;
    moduleState.toolBarCursor = p.resources->LoadCursor("ToolBarCursor");
    moduleState.toolBarBitmap = p.resources->LoadPicture("ToolBarBitmap");
    const std::uint32_t units = p.system->DialogBaseUnits();
    // Zero dialog units fall back to 8 and 16, so after init baseUnitX is never zero;
    // PixelsToWidth and StoredWidthUnits divide by it.
    moduleState.baseUnitX = LOWORD(units) ? LOWORD(units) : 8;
    moduleState.baseUnitY = HIWORD(units) ? HIWORD(units) : 16;
    moduleState.captionButtonWidth = p.system->GetSystemMetrics(SM_CXSIZE);
    moduleState.captionButtonHeight = p.system->GetSystemMetrics(SM_CYSIZE);
    moduleState.attachMessage = RegisterWindowMessage("CUSTCNTL_NOTIFY");
    moduleState.intl = ReadIntlSettings(*p.profile);
    // A grid class that is already registered is kept. A failed class or editor registration
    // returns 0 and leaves started false.
    if (!IsClassRegistered(kGridClassName) &&
        !RegisterClass(WindowClass{kGridClassName, GridWndProc, 4, 0})) {
        return 0;
    }
    if (!RegisterEditorClasses()) {
        return 0;
    }
    moduleState.started = true;
    return 1;
}

int GridEngineTerm()
{
    const PlatformServices& p = Platform();
    p.resources->Free(moduleState.toolBarCursor);
    p.resources->Free(moduleState.toolBarBitmap);
    moduleState.toolBarCursor = 0;
    moduleState.toolBarBitmap = 0;
    UnregisterClass(kGridClassName);
    UnregisterEditorClasses();
    moduleState.started = false;
    return 1;
}

std::uint16_t GetEngineVersion()
{
    return kEngineVersion;
}

void LoadSharedResources()
{
    const PlatformServices& p = Platform();
    SharedResources& s = moduleState.shared;
    s.faceColour = p.system->GetSysColor(COLOR_BTNFACE);
    s.textColour = p.system->GetSysColor(COLOR_BTNTEXT);
    s.shadowColour = p.system->GetSysColor(COLOR_BTNSHADOW);
    s.highlightColour = p.system->GetSysColor(COLOR_BTNHIGHLIGHT);
    s.gridIcon = p.resources->LoadIcon("TabulonIcon");
    s.columnResizeCursor = p.resources->LoadCursor("ColResizeCursor");
    s.rowResizeCursor = p.resources->LoadCursor("RowResizeCursor");
    s.updatePicture = p.resources->LoadPicture("UpdateBitmap");
    s.deletePicture = p.resources->LoadPicture("DeleteBitmap");
    s.checkPicture = p.resources->LoadPicture("CheckBitmap");
    s.uncheckPicture = p.resources->LoadPicture("UnCheckBitmap");
    s.addPicture = p.resources->LoadPicture("AddBitmap");
    s.loaded = true;
}

void FreeSharedResources()
{
    SharedResources& s = moduleState.shared;
    // Only a loaded set is freed, and the set is reset afterwards, so a second call, or a call
    // before LoadSharedResources, does nothing.
    if (!s.loaded) {
        return;
    }
    Resources& r = *Platform().resources;
    for (std::uint32_t h : {s.gridIcon, s.columnResizeCursor, s.rowResizeCursor, s.updatePicture,
                            s.deletePicture, s.checkPicture, s.uncheckPicture, s.addPicture}) {
        r.Free(h);
    }
    s = SharedResources{};
}

bool IsApiMessage(UINT message)
{
    // WM_USER+226 to +249 lie between the two ranges and count as API numbers too: they answer -2.
    return (message >= WM_USER && message <= WM_USER + 270) ||
           (moduleState.attachMessage != 0 && message == moduleState.attachMessage);
}

bool NeedsInstanceLock(UINT message)
{
    // The attach message never locks, because HandleAttachMessage changes which block the window
    // holds.
    if (moduleState.attachMessage != 0 && message == moduleState.attachMessage) {
        return false;
    }
    if (IsApiMessage(message)) {
        return true;
    }
    switch (message) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETREDRAW:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SYSCOLORCHANGE:
    case WM_SHOWWINDOW:
    case WM_CANCELMODE:
    case WM_SETCURSOR:
    case WM_MOUSEACTIVATE:
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_WINDOWPOSCHANGING:
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_GETDLGCODE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_COMMAND:
    case WM_TIMER:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        return true;
    default:
        return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
    }
}

bool LockInstance()
{
    return LockBlock(static_cast<HBLOCK>(GetWindowLong(context.window, 0)));
}

void UnlockInstance()
{
    // An unlock with no lock held is ignored. Otherwise the current instance becomes whatever
    // UnpinInstanceBlock returns.
    if (lockDepth == 0) {
        return;
    }
    --lockDepth;
    context.instance = UnpinInstanceBlock();
}

bool CurrentWindowAlive()
{
    return IsWindow(context.window);
}

LRESULT GridWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The outer context is saved so that a grid message sent while another grid's message is
    // running (an owner answering a notification, say) works on its own window and style, and the
    // outer one is put back afterwards.
    const HWND savedWindow = context.window;
    std::uint32_t style = 0;
    std::int32_t block = 0;
    GetWindowWords(hwnd, style, block);
    context.window = hwnd;
    context.style = style;

    // The grid's scroll bars are children of its own; the standard window scroll bars are never shown.
    if ((context.style & (TBS_HSCROLLBARS | TBS_VSCROLLBARS)) && block != 0 && message != WM_STYLECHANGED) {
        // This happens only once a block is attached, and not while the style change itself is
        // being reported.
        context.style &= ~(TBS_HSCROLLBARS | TBS_VSCROLLBARS);
        SetWindowLong(hwnd, GWL_STYLE, static_cast<std::int32_t>(context.style));
    }

    // API numbers, nearly every message, are told apart here; the standard messages ask the full list.
    const bool api = IsApiMessage(message);
    const bool attach = moduleState.attachMessage != 0 && message == moduleState.attachMessage;
    bool locked = false;
    // API numbers lock unless they are the attach message; other messages lock only when
    // NeedsInstanceLock says so. A failed lock answers 0 without handling the message.
    if (api ? !attach : NeedsInstanceLock(message)) {
        if (!LockBlock(static_cast<HBLOCK>(block))) {
            context.window = savedWindow;
            context.style =
                savedWindow ? static_cast<std::uint32_t>(GetWindowLong(savedWindow, GWL_STYLE)) : 0;
            return 0;
        }
        locked = true;
    }

    const LRESULT result =
        api ? GridApiDispatch(message, wParam, lParam) : GridDefaultMessage(hwnd, message, wParam, lParam);
    if (locked) {
        UnlockInstance();
    }
    context.window = savedWindow;
    // The style is read again from the outer window rather than kept, so a style changed during
    // the message is what the outer grid sees.
    context.style = savedWindow ? static_cast<std::uint32_t>(GetWindowLong(savedWindow, GWL_STYLE)) : 0;
    return result;
}

LRESULT RunInGrid(HWND hwnd, const std::function<LRESULT()>& body)
{
    // Only a window of the grid class, or one whose class carries the hosted name, with a block
    // attached is run. Anything else gives TBERR_NOWINDOW, and so does a failed lock.
    if ((GetClassName(hwnd) != kGridClassName && !HostedInItself(hwnd)) || GetWindowLong(hwnd, 0) == 0) {
        return TBERR_NOWINDOW;
    }
    const HWND savedWindow = context.window;
    context.window = hwnd;
    context.style = static_cast<std::uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
    LRESULT result = TBERR_NOWINDOW;
    if (LockInstance()) {
        result = body();
        UnlockInstance();
    }
    context.window = savedWindow;
    context.style = savedWindow ? static_cast<std::uint32_t>(GetWindowLong(savedWindow, GWL_STYLE)) : 0;
    return result;
}

bool HostedInItself(HWND hwnd)
{
    // Only the first 40 characters of the class name are searched.
    return GetClassName(hwnd).substr(0, 40).find("TabulonVBX") != std::string::npos;
}

LRESULT NotifyOwner(std::uint16_t code)
{
    GridInstance* g = context.instance;
    // Switched-off notifications send nothing and answer 0; with no instance pinned, they are
    // still sent.
    if (g && !g->frame.notificationsEnabled) {
        return 0;
    }
    const HWND hwnd = context.window;
    HWND target = 0;
    // A hosted grid sends to itself; otherwise the parent gets the message, and with no parent
    // nothing is sent.
    if (HostedInItself(hwnd)) {
        target = hwnd;
    } else {
        target = GetParent(hwnd);
        if (target == 0) {
            return 0;
        }
    }
    if (g) {
        // The reply is cleared before sending, so a SetReply the owner makes during the WM_COMMAND
        // is what comes back; with no reply the answer is 0.
        g->frame.reply = 0;
    }
    // The control id goes in the low word and the code in the high word, with the grid's handle in
    // lParam.
    const WPARAM wParam = MAKELONG(static_cast<std::uint16_t>(GetDlgCtrlID(hwnd)), code);
    SendMessage(target, WM_COMMAND, wParam, static_cast<LPARAM>(hwnd));
    // If the owner destroyed the grid during the send, the answer is 1 and the instance is not
    // read.
    if (!IsWindow(hwnd)) {
        return 1;
    }
    return g ? g->frame.reply : 0;
}

std::int32_t WidthToPixels(std::int32_t units)
{
    // Width units are quarters of the horizontal dialog base unit: with baseUnitX 8, 10 units give
    // 20 pixels, and PixelsToWidth turns 20 pixels back into 10. The 64-bit product is saturated
    // to int32.
    return SaturateToInt32(std::int64_t{units} * moduleState.baseUnitX / 4);
}

std::int32_t PixelsToWidth(std::int32_t pixels)
{
    return SaturateToInt32(std::int64_t{pixels} * 4 / moduleState.baseUnitX);
}

std::int32_t StoredWidthUnits(std::int32_t pixels)
{
    if (pixels <= 0) {
        return PixelsToWidth(pixels);
    }
    // Positive widths round up, so converting back gives at least the same pixels. With baseUnitX
    // 8, 21 pixels give (84 + 7) / 8 = 11 units, where PixelsToWidth gives 10, and 11 units make
    // 22 pixels.
    return SaturateToInt32((std::int64_t{pixels} * 4 + moduleState.baseUnitX - 1) / moduleState.baseUnitX);
}

} // namespace tabulon
