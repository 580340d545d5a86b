/*
 * Runs in-cell editing for the grid. BeginCellEdit asks the owner, brings the current cell into
 * view and builds either an edit box or, when the column has a List, a combo field with a
 * drop-down list box. Those windows' procedures run each message through WithGrid, so the grid's
 * instance is the engine context while the message is handled. Keys are offered to the owner
 * through notifications before the editor acts on them. EndCellEdit asks the owner again, parses
 * the text into the row record, destroys the windows and repaints. The shared EditorState and the
 * view's editing flag tie these steps together. The msg handlers expose edit keys, commands and
 * edit values, and a value offered by OfferCellEdit answers for the editor during a paste or cut.
 */
#include "engine/Editor.h"

#include "engine/ColourFont.h"
#include "engine/ColumnModel.h"
#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Mouse.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Sorting.h"
#include "engine/Utf8.h"
#include "engine/ValueFormat.h"
#include "engine/ValueParse.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace tabulon {

namespace {

// Option word bits of the editor keys.
constexpr std::uint32_t kTabToNextCell = 0x1;
constexpr std::uint32_t kEndEditTab = 0x2;
constexpr std::uint32_t kEndEditLfRtArrows = 0x4;
constexpr std::uint32_t kEndEditUpDnArrows = 0x8;
constexpr std::uint32_t kEndEditCtrlTab = 0x10;

// Edit control styles taken from the column's editor flag word and alignment.
constexpr std::uint32_t ES_CENTER = 0x1;
constexpr std::uint32_t ES_RIGHT = 0x2;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;

// Window words of the editor windows.
constexpr int kWordGrid = 0;
// These offsets fit the extra window bytes registered below (edit 4, combo 12, list 8): every
// editor keeps its grid at 0, the combo keeps its list at 4 and its editable flag at 8, and the
// list keeps its combo at 4.
constexpr int kWordList = 4;     // combo: its list
constexpr int kWordEditable = 8; // combo: the cell-editable flag
constexpr int kWordCombo = 4;    // list: its combo

// Caps passed to Utf8Prefix: the editor text, each list item and the type-ahead text are cut to
// these lengths before use.
constexpr std::size_t kMaxEditText = 1023;
constexpr std::size_t kMaxListItem = 999;
constexpr std::size_t kMaxTypeAhead = 1000;

// These accessors read the engine context, so an editor window's procedure reaches them only
// inside WithGrid, which points the context at the editor's grid.
GridInstance& G()
{
    return Inst();
}

EditorState& E()
{
    return Inst().editor;
}

HWND GridWindow()
{
    return Ctx().window;
}

EditorHost& Host()
{
    return *Platform().editors;
}

bool Option(std::uint32_t bit)
{
    return (G().frame.options & bit) != 0;
}

bool KeyHeld(int key)
{
    // The high bit of GetKeyState's result is set while the key is down.
    return (Services(GridWindow()).GetKeyState(key) & 0x8000) != 0;
}

bool IsCheckBoxType(std::uint16_t type)
{
    return type == TBT_CHECKBOX || type == TBT_STDCHECKBOX;
}

// Notifications name the current cell; TellCell fills it in first, and callers treat a nonzero
// answer from the owner as a refusal.
void SetNotifyCell()
{
    GridInstance& g = G();
    g.frame.notify.row = g.view.currentRow;
    g.frame.notify.column = g.view.currentColumn;
}

LRESULT TellCell(std::uint16_t code)
{
    SetNotifyCell();
    return NotifyOwner(code);
}

// Runs a step of an editor window's procedure on its grid: the grid's instance is the engine context
// while it runs, as for a message to the grid itself.
template <class Step> LRESULT WithGrid(HWND grid, Step step)
{
    // Without a live grid window, the message is answered 0 and the step does not run.
    if (grid == 0 || !IsWindow(grid)) {
        return 0;
    }
    EngineContext& c = Ctx();
    const HWND savedWindow = c.window;
    c.window = grid;
    c.style = static_cast<std::uint32_t>(GetWindowLong(grid, GWL_STYLE));
    LRESULT r = 0;
    // The step runs only when the instance can be locked; otherwise the answer stays 0.
    if (LockInstance()) {
        r = step();
        UnlockInstance();
    }
    // The outer context is restored, so an editor message handled while the grid is in the middle
    // of its own message does not leave the grid working on another window. The style is read
    // again from the restored window.
    c.window = savedWindow;
    c.style = savedWindow ? static_cast<std::uint32_t>(GetWindowLong(savedWindow, GWL_STYLE)) : 0;
    return r;
}

HWND GridOf(HWND window)
{
    // Window word 0 stays 0 until the creator stores the grid handle; the procedures below treat 0
    // as "not attached" and pass the message to the base procedure.
    return static_cast<HWND>(GetWindowLong(window, kWordGrid));
}

// The current cell's rectangle for the editor: one pixel more where no grid line is drawn, kept inside the
// pane. Right and bottom are outside, as a window rectangle has them.
bool EditorRect(RECT& rect)
{
    GridInstance& g = G();
    const int pane = g.view.currentPane;
    RECT cell{};
    if (GetCellRect(pane, g.view.currentRow, g.view.currentColumn, cell) != TBERR_OK) {
        return false;
    }
    const std::uint32_t style = Ctx().style;
    // With no horizontal line drawn, the cell reaches one pixel lower, so the editor also covers
    // the space a line would take; the same holds to the right for the vertical line.
    if (!(style & TBS_HGRID)) {
        cell.bottom += 1;
    }
    if (!(style & TBS_VGRID)) {
        cell.right += 1;
    }
    cell.right =
        std::min(cell.right, g.layout.columnPanes[static_cast<std::size_t>(ColumnPaneOf(pane))].right);
    cell.bottom = std::min(cell.bottom, g.layout.rowPanes[static_cast<std::size_t>(RowPaneOf(pane))].bottom);
    // For example, a cell {10,20,59,39} with both lines drawn gives {10,20,60,40}. If the pane's
    // right edge is 55, right is first cut to 55 and becomes 56.
    rect = RECT{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
    return true;
}

std::int32_t DropButtonWidth()
{
    // The combo field is narrowed by this width; the drop-down list keeps the full cell width.
    return DropArrowWidth() + 7;
}

// The colours of the current cell; where the cell takes its parent's colours, the parent is asked.
void EditorColoursOfCell(COLORREF& text, COLORREF& back)
{
    GridInstance& g = G();
    const ResolvedColours c = ResolveCellColours(g.view.currentRow, g.view.currentColumn, false);
    text = c.text;
    back = c.back;
    // Only colours the cell leaves unset fall back to the parent.
    if (text != kColourNotSet && back != kColourNotSet) {
        return;
    }
    SystemInfo& system = *Platform().system;
    // The defaults are the system window colours. The parent gets a pointer to them in wParam and
    // the grid in lParam, and whatever it leaves there fills each colour still unset.
    CtlColours parent{system.GetSysColor(COLOR_WINDOWTEXT), system.GetSysColor(COLOR_WINDOW)};
    const HWND owner = GetParent(GridWindow());
    if (owner != 0) {
        SendMessage(owner, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&parent),
                    static_cast<LPARAM>(GridWindow()));
    }
    if (text == kColourNotSet) {
        text = parent.text;
    }
    if (back == kColourNotSet) {
        back = parent.back;
    }
}

std::vector<std::string> ListItems(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // Splits on tabs. The loop runs while start ≤ size, so an empty List yields one empty item and
    // a trailing tab yields a final empty item. For example, "a\tb" gives "a","b" and "a\t" gives
    // "a","".
    while (start <= list.size()) {
        std::size_t end = list.find('\t', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        items.emplace_back(Utf8Prefix(std::string_view(list).substr(start, end - start), kMaxListItem));
        start = end + 1;
    }
    return items;
}

// Makes the drop-down list of a combo editor: under the cell, as wide as the cell, filled with the List
// items, the first one that begins with the editor text selected, not shown.
HWND MakeList(const RECT& cell, const std::string& text, HWND combo)
{
    GridInstance& g = G();
    const HWND grid = GridWindow();
    // The list is placed at the cell's bottom-left in screen coordinates, first 2 pixels high; its
    // real height is set once the item height is known.
    const POINT topLeft = Services(grid).ClientToScreen(grid, POINT{cell.left, cell.bottom});
    EditorHost& host = Host();
    const RECT place{topLeft.x, topLeft.y, topLeft.x + (cell.right - cell.left), topLeft.y + 2};
    const HWND list = host.CreateEditor(EditorKind::ListBox, grid, kListClassName, place,
                                        WS_CHILD | WS_BORDER | WS_VSCROLL);
    if (list == 0) {
        return 0;
    }
    SetWindowLong(list, kWordGrid, static_cast<std::int32_t>(grid));
    SetWindowLong(list, kWordCombo, static_cast<std::int32_t>(combo));
    host.ClearItems(list);
    for (const std::string& item : ListItems(g.cols.columns[g.view.currentColumn].list)) {
        host.AddItem(list, item);
    }
    // Height = items shown × item height + 2, computed in 64 bits and saturated. For example, 8
    // items of 16 pixels give 130.
    const int height = SaturateToInt32(
        std::int64_t{std::clamp(g.view.numListItems, 0, kMaxExtent)} * host.GetItemHeight(list) + 2);
    Services(list).MoveWindow(list, RECT{place.left, place.top, place.right, place.top + height});
    // The index FindItem returns for the editor text goes straight to SetCurSel.
    host.SetCurSel(list, host.FindItem(list, text));
    return list;
}

void ShowList(bool show)
{
    EditorState& e = E();
    // Nothing happens without a list or when it is already in the asked state, so the owner hears
    // of a drop-down or close-up only on a real change.
    if (e.list == 0 || e.listShown == show) {
        return;
    }
    e.listShown = show;
    Services(e.list).ShowWindow(e.list, show);
    TellCell(show ? TBN_COMBODROPDOWN : TBN_COMBOCLOSEUP);
}

// The list's selected item becomes the field's text, all of it selected.
void CopyListSelectionToField()
{
    const EditorState& e = E();
    EditorHost& host = Host();
    const int index = host.GetCurSel(e.list);
    // With no selection, the field keeps its text.
    if (index < 0) {
        return;
    }
    host.SetText(e.editor, host.GetItemText(e.list, index));
    host.SetSel(e.editor, 0, -1);
}

void StoreEditText()
{
    GridInstance& g = G();
    const std::uint16_t column = g.view.currentColumn;
    std::uint8_t* record = RowRecord(g.view.currentRow);
    // A row without a stored record, or a column that no longer exists, stores nothing.
    if (!record || column >= ColumnCount()) {
        return;
    }
    const std::string text(Utf8Prefix(Host().GetText(E().editor), kMaxEditText));
    const ColumnDescriptor& c = g.cols.columns[column];
    std::uint32_t& rowRef = RowAttributeRef(record);
    const auto col = static_cast<std::int16_t>(column);
    const std::uint16_t flags = g.attrs.store.CellFlagWord(rowRef, col);
    const std::string& nullText = g.frame.nullText;
    // The null text is compared byte by byte with tolower, so case is ignored. A match sets bit 0
    // of the cell's flag word and leaves the stored value as it was.
    const bool isNullText =
        !nullText.empty() && text.size() == nullText.size() &&
        std::equal(text.begin(), text.end(), nullText.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    if (isNullText) {
        g.attrs.store.SetCellFlagWord(rowRef, col, static_cast<std::uint16_t>(flags | 1));
        return;
    }
    ParseEditText(record + c.valueOffset, text, c.format, c.dataLen, c.dataType);
    // A parsed value clears bit 0, and only when it was set.
    if (flags & 1) {
        g.attrs.store.SetCellFlagWord(RowAttributeRef(RowRecord(g.view.currentRow)), col,
                                      static_cast<std::uint16_t>(flags & ~1));
    }
}

void DestroyEditorWindows()
{
    EditorState& e = E();
    GridInstance& g = G();
    const HWND grid = GridWindow();
    const HWND editor = e.editor;
    const HWND list = e.list;
    // Focus is read before the windows go; the grid takes the focus back only if one of them had
    // it.
    const bool hadFocus =
        Services(editor).GetFocus() == editor || (list != 0 && Services(list).GetFocus() == list);
    // BeginCellEdit hid the caret of a non-editable cell's editor, so it is shown again here.
    if (!e.cellEditable) {
        Services(editor).ShowCaret(editor);
    }
    // The editing flag goes first, so that the editor's own focus loss is not reported as the grid's.
    g.view.editing = false;
    // The state is cleared before the windows are destroyed, so handlers reached during
    // destruction find no editor.
    e = EditorState{};
    if (list != 0) {
        Host().DestroyEditor(list);
    }
    Host().DestroyEditor(editor);
    // Destroying the windows can let the owner destroy the grid, hence the check before focusing
    // it.
    if (hadFocus && CurrentWindowAlive()) {
        Services(grid).SetFocus(grid);
    }
}

// Moves the list's selection by a key of the list (the arrows, the page keys, Home and End) and copies the
// selected item into the field.
LRESULT ListMove(WPARAM key, LPARAM)
{
    const EditorState& e = E();
    if (e.list == 0) {
        return 0;
    }
    EditorHost& host = Host();
    const int count = host.GetItemCount(e.list);
    if (count <= 0) {
        return 0;
    }
    // A page is the number of items shown, at least 1.
    const int page = std::max(G().view.numListItems, 1);
    const int current = host.GetCurSel(e.list);
    int to = current;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        to = current - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = current + 1;
        break;
    case VK_PRIOR:
        to = current - page;
        break;
    case VK_NEXT:
        to = current + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = count - 1;
        break;
    default:
        return 0;
    }
    // For example, 10 items with item 8 selected and a page of 5 give 13, clamped to 9. With no
    // selection (-1), Down gives 0. The field is updated only when the selection moves.
    to = std::clamp(to, 0, count - 1);
    if (to != current) {
        host.SetCurSel(e.list, to);
        CopyListSelectionToField();
    }
    return 0;
}

// The step shared by every key message of the editors: the owner hears of the key first and may swallow
// it (false) or change it.
bool OfferKey(std::uint16_t code, WPARAM& key)
{
    GridInstance& g = G();
    // The owner reads the key from editorKey during the notification and may rewrite it; reading
    // it back lets the editor act on the owner's key. A nonzero answer swallows the key.
    g.frame.editorKey = static_cast<std::uint32_t>(key);
    if (TellCell(code) != 0 || !CurrentWindowAlive()) {
        return false;
    }
    key = g.frame.editorKey;
    return true;
}

// Ends the edit for a key that leaves the editor and hands the key to the grid; false when the owner
// refused the end.
bool EndAndPassToGrid(WPARAM key, LPARAM lParam)
{
    if (EndCellEdit(true) != TBERR_OK || !CurrentWindowAlive()) {
        return false;
    }
    // The grid then handles the key as its own key-down, for example to move the current cell.
    SendMessage(GridWindow(), WM_KEYDOWN, key, lParam);
    return true;
}

// After Tab ended the edit: the grid moves on when exactly one of Ctrl and TabToNextCell holds, otherwise
// the focus goes to the next (Shift: previous) item of the dialog.
void TabOnwards(bool ctrl, LPARAM lParam)
{
    // This is an exclusive or. With TabToNextCell set, a plain Tab moves the grid and Ctrl+Tab
    // moves the dialog focus; with it clear, it is the other way round.
    if (ctrl != Option(kTabToNextCell)) {
        SendMessage(GridWindow(), WM_KEYDOWN, VK_TAB, lParam);
    } else {
        Services(GridWindow()).FocusNextItem(GridWindow(), KeyHeld(VK_SHIFT));
    }
}

bool TabEndsEdit(bool ctrl)
{
    // Tab and Ctrl+Tab end the edit under separate options; when the option is off, the Tab
    // reaches the editor's base procedure.
    return ctrl ? Option(kEndEditCtrlTab) : Option(kEndEditTab);
}

LRESULT PlainKeyDown(HWND editor, WPARAM key, LPARAM lParam)
{
    // The owner's notification may destroy the editor, hence the IsWindow check.
    if (!OfferKey(TBN_EDITKEYDOWN, key) || !IsWindow(editor)) {
        return 0;
    }
    GridInstance& g = G();
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool wantReturn = (g.cols.columns[g.view.currentColumn].editFlags & ES_WANTRETURN) != 0;
    // editKeys[2] discards the edit and editKeys[1] stores it. The store key is ignored while Ctrl
    // is held, and also when it is Return and the column's edit style wants Return, so Return goes
    // into the text.
    if (key == g.view.editKeys[2]) {
        EndCellEdit(false);
        return 0;
    }
    if (key == g.view.editKeys[1] && !ctrl && !(key == VK_RETURN && wantReturn)) {
        EndCellEdit(true);
        return 0;
    }
    switch (key) {
    case VK_TAB:
        if (TabEndsEdit(ctrl)) {
            if (EndCellEdit(true) == TBERR_OK && CurrentWindowAlive()) {
                TabOnwards(ctrl, lParam);
            }
            return 0;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (Option(kEndEditLfRtArrows) && !ctrl) {
            EndAndPassToGrid(key, lParam);
            return 0;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (Option(kEndEditUpDnArrows) && !ctrl) {
            EndAndPassToGrid(key, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    // Keys not used above reach the edit control, with any key the owner substituted.
    return Host().CallBaseProc(editor, WM_KEYDOWN, key, lParam);
}

LRESULT ComboKeyDown(HWND combo, WPARAM key, LPARAM lParam)
{
    if (!OfferKey(TBN_EDITKEYDOWN, key) || !IsWindow(combo)) {
        return 0;
    }
    GridInstance& g = G();
    const EditorState& e = E();
    const bool ctrl = KeyHeld(VK_CONTROL);
    if (key == g.view.editKeys[2]) {
        EndCellEdit(false);
        return 0;
    }
    if (key == g.view.editKeys[1] && !ctrl) {
        EndCellEdit(true);
        return 0;
    }
    // Forwards the key to the combo field's base procedure.
    auto toField = [&] { return Host().CallBaseProc(combo, WM_KEYDOWN, key, lParam); };
    switch (key) {
    case VK_TAB:
        // A refused end keeps the editor; the Tab moves on either way.
        if (TabEndsEdit(ctrl) && (EndCellEdit(true) != TBERR_OK || !CurrentWindowAlive())) {
            return 0;
        }
        TabOnwards(ctrl, lParam);
        return 0;
    // In an editable cell, Home and End move the caret in the field; otherwise they move the list.
    case VK_HOME:
    case VK_END:
        return e.cellEditable ? toField() : ListMove(key, lParam);
    case VK_LEFT:
    case VK_RIGHT:
        if (Option(kEndEditLfRtArrows) && !ctrl) {
            EndAndPassToGrid(key, lParam);
            return 0;
        }
        return e.cellEditable ? toField() : ListMove(key, lParam);
    // Page keys always move the list, whether the cell is editable or not.
    case VK_PRIOR:
    case VK_NEXT:
        return ListMove(key, lParam);
    case VK_UP:
    case VK_DOWN:
        if (Option(kEndEditUpDnArrows) && !ctrl) {
            EndAndPassToGrid(key, lParam);
            return 0;
        }
        return ListMove(key, lParam);
    case VK_F4:
        ShowList(!e.listShown);
        return 0;
    default:
        // In a non-editable combo, other keys are swallowed, so the field text changes only
        // through the list.
        return e.cellEditable ? toField() : 0;
    }
}

// A character typed into the combo: typed into the field when the cell is editable, and the list follows
// the field's text; otherwise the list picks the first item that begins with the character.
LRESULT ComboChar(HWND combo, WPARAM ch, LPARAM lParam)
{
    if (!OfferKey(TBN_EDITKEYPRESS, ch) || !IsWindow(combo)) {
        return 0;
    }
    EditorState& e = E();
    EditorHost& host = Host();
    if (e.cellEditable) {
        // The base procedure types the character first, so FindItem searches the updated text. The
        // list's selection follows it, but the field is not overwritten.
        const LRESULT r = host.CallBaseProc(combo, WM_CHAR, ch, lParam);
        if (e.list != 0) {
            const std::string text(Utf8Prefix(host.GetText(combo), kMaxTypeAhead));
            const int found = host.FindItem(e.list, text);
            if (found >= 0) {
                host.SetCurSel(e.list, found);
            }
        }
        return r;
    }
    if (e.list != 0) {
        std::string typed;
        // In a non-editable cell, the character alone is the search prefix, and the item found is
        // also copied into the field.
        AppendUtf8(typed, static_cast<char32_t>(ch));
        const int found = host.FindItem(e.list, typed);
        if (found >= 0) {
            host.SetCurSel(e.list, found);
            CopyListSelectionToField();
        }
    }
    return 0;
}

// Keys and clicks in the drop-down list.
LRESULT ListKeyDown(HWND list, WPARAM key, LPARAM lParam)
{
    GridInstance& g = G();
    const bool alt = KeyHeld(VK_MENU);
    if (key == g.view.editKeys[2]) {
        EndCellEdit(false);
        return 0;
    }
    if (key == g.view.editKeys[1]) {
        EndCellEdit(true);
        return 0;
    }
    // F4, or Alt with Up or Down, toggles the list; other keys go to ListMove, which ignores keys
    // it does not move by.
    if (key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN))) {
        ShowList(!E().listShown);
        return 0;
    }
    (void)list;
    return ListMove(key, lParam);
}

// The list item under a point of the list's client area: item height = list height / items shown, past the
// last item the last one.
int ListItemAt(HWND list, std::int32_t y)
{
    EditorHost& host = Host();
    const int count = host.GetItemCount(list);
    if (count <= 0) {
        return -1;
    }
    const RECT client = Services(list).GetClientRect(list);
    const int shown = G().view.numListItems;
    // Without a count of items shown the list's own item height stands in, so the division has a divisor.
    const int itemHeight = shown > 0 ? std::max<int>((client.bottom - client.top) / shown, 1)
                                     : std::max(host.GetItemHeight(list), 1);
    // For example, a 160-pixel client with 8 items shown gives 20 pixels per item, so y = 75 picks
    // item 3, and any y past the last item picks the last one.
    return std::clamp(static_cast<int>(y / itemHeight), 0, count - 1);
}

LRESULT ListMouse(HWND list, UINT message, LPARAM lParam)
{
    EditorState& e = E();
    EditorHost& host = Host();
    const auto v = static_cast<std::uintptr_t>(lParam);
    // y comes from the signed high word, so a captured mouse above the list gives a negative
    // value.
    const std::int32_t y = static_cast<std::int16_t>(HIWORD(v));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int item = ListItemAt(list, y);
        if (item >= 0) {
            host.SetCurSel(list, item);
            CopyListSelectionToField();
        }
        // Capture keeps moves and the release coming while the mouse is outside the list.
        e.listTracking = true;
        Services(list).SetCapture(list);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!e.listTracking) {
            return 0;
        }
        const RECT client = Services(list).GetClientRect(list);
        const int count = host.GetItemCount(list);
        int item = host.GetCurSel(list);
        // Dragging above or below the list steps the selection by one item per move message.
        if (y < client.top) {
            item = std::max(item - 1, 0);
        } else if (y >= client.bottom) {
            item = std::min(item + 1, count - 1);
        } else {
            item = ListItemAt(list, y);
        }
        if (item >= 0 && item != host.GetCurSel(list)) {
            host.SetCurSel(list, item);
            CopyListSelectionToField();
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (!e.listTracking) {
            return 0;
        }
        // Releasing the button picks the selected item and ends the edit with storing, so a click
        // selects and closes.
        e.listTracking = false;
        Services(list).ReleaseCapture();
        CopyListSelectionToField();
        EndCellEdit(true);
        return 0;
    default:
        return 0;
    }
}

// Focus gained and lost by an editor: the grid hears of it as from an edit control, and a grid that drops
// down on its own drops with the editor's focus.
void EditorFocus(HWND editor, bool gained)
{
    const HWND grid = GridWindow();
    // A grid with the auto-drop-down style is told of the dropped state (1 on gain, 0 on loss)
    // before the edit-control style WM_COMMAND.
    if ((Ctx().style & TBS_AUTODROPDN) == TBS_AUTODROPDN) {
        SendMessage(grid, TBM_SETDROPPEDSTATE, 0, gained ? 1 : 0);
        if (!CurrentWindowAlive()) {
            return;
        }
    }
    // The command carries id 0 and the editor's handle, as a child edit control's notification
    // would.
    SendMessage(grid, WM_COMMAND, MAKELONG(0, gained ? EN_SETFOCUS : EN_KILLFOCUS),
                static_cast<LPARAM>(editor));
}

LRESULT EditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam, bool combo)
{
    // Creation and destruction messages go to DefWindowProc without any grid context.
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
        return DefWindowProc(editor, message, wParam, lParam);
    default:
        break;
    }
    const HWND grid = GridOf(editor);
    if (grid == 0) {
        return Host().CallBaseProc(editor, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
        return WithGrid(grid, [&] {
            return combo ? ComboKeyDown(editor, wParam, lParam) : PlainKeyDown(editor, wParam, lParam);
        });
    case WM_SYSKEYDOWN:
        return WithGrid(grid, [&] {
            WPARAM key = wParam;
            if (!OfferKey(TBN_EDITKEYDOWN, key) || !IsWindow(editor)) {
                return LRESULT{0};
            }
            // Alt+Up or Alt+Down arrives as a system key and toggles a combo's list.
            if (combo && (key == VK_UP || key == VK_DOWN)) {
                ShowList(!E().listShown);
                return LRESULT{0};
            }
            return Host().CallBaseProc(editor, message, key, lParam);
        });
    case WM_CHAR:
        return WithGrid(grid, [&] {
            if (combo) {
                return ComboChar(editor, wParam, lParam);
            }
            WPARAM ch = wParam;
            if (!OfferKey(TBN_EDITKEYPRESS, ch) || !IsWindow(editor)) {
                return LRESULT{0};
            }
            return Host().CallBaseProc(editor, message, ch, lParam);
        });
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return WithGrid(grid, [&] {
            WPARAM key = wParam;
            if (!OfferKey(TBN_EDITKEYUP, key) || !IsWindow(editor)) {
                return LRESULT{0};
            }
            return Host().CallBaseProc(editor, message, key, lParam);
        });
    case WM_GETDLGCODE:
        // Asking for Tab and all keys keeps the dialog manager from taking Tab, Enter or Escape
        // away from the editor.
        return Host().CallBaseProc(editor, message, wParam, lParam) | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The grid is told first. Its reaction may destroy the editor, so the base procedure runs
        // only when the window still exists.
        WithGrid(grid, [&] {
            EditorFocus(editor, message == WM_SETFOCUS);
            return LRESULT{0};
        });
        return IsWindow(editor) ? Host().CallBaseProc(editor, message, wParam, lParam) : 0;
    // Private messages: toggle the list, or return the list handle kept in word 4. For a plain
    // edit box both fall through to the base procedure.
    case kComboToggleList:
        if (combo) {
            WithGrid(grid, [&] {
                ShowList(!E().listShown);
                return LRESULT{0};
            });
            return 0;
        }
        break;
    case kComboGetList:
        if (combo) {
            return GetWindowLong(editor, kWordList);
        }
        break;
    default:
        break;
    }
    return Host().CallBaseProc(editor, message, wParam, lParam);
}

LRESULT CellEditProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    return EditorProc(editor, message, wParam, lParam, false);
}

LRESULT CellComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    return EditorProc(combo, message, wParam, lParam, true);
}

LRESULT CellListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
        return DefWindowProc(list, message, wParam, lParam);
    default:
        break;
    }
    const HWND grid = GridOf(list);
    if (grid == 0) {
        return Host().CallBaseProc(list, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return WithGrid(grid, [&] { return ListKeyDown(list, wParam, lParam); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return WithGrid(grid, [&] { return ListMouse(list, message, lParam); });
    case WM_KILLFOCUS:
        // The list hides itself when it loses the focus.
        WithGrid(grid, [&] {
            ShowList(false);
            return LRESULT{0};
        });
        return IsWindow(list) ? Host().CallBaseProc(list, message, wParam, lParam) : 0;
    default:
        return Host().CallBaseProc(list, message, wParam, lParam);
    }
}

LRESULT MakeEditor()
{
    GridInstance& g = G();
    EditorState& e = E();
    EditorHost& host = Host();
    const HWND grid = GridWindow();
    const std::uint16_t column = g.view.currentColumn;
    const ColumnDescriptor& c = g.cols.columns[column];

    RECT rect{};
    // The editor is created without a visible style; BeginCellEdit shows it once everything is
    // set.
    EditorRect(rect);
    COLORREF text = 0;
    COLORREF back = 0;
    EditorColoursOfCell(text, back);

    const std::uint8_t* record = RowRecord(g.view.currentRow);
    // The editor starts from the stored value turned into text, or empty when the row has no
    // record.
    const std::string value =
        record ? EditTextFor(c.format, record + c.valueOffset, c.dataType, c.dataLen) : std::string();
    // Style comes from the column's editor flags; right alignment wins over centred.
    std::uint32_t style = c.editFlags | WS_CHILD;
    if (c.flags & TBCS_RIGHT) {
        style |= ES_RIGHT;
    } else if (c.flags & TBCS_CENTER) {
        style |= ES_CENTER;
    }
    // The editable flag decides whether a combo's field takes typing; for a plain edit box,
    // BeginCellEdit hides the caret when it is false.
    const bool editable = IsColumnEditable(column);
    HWND editor = 0;
    HWND list = 0;
    if (c.list.empty()) {
        editor = host.CreateEditor(EditorKind::EditBox, grid, kEditClassName, rect, style);
        if (editor == 0) {
            return TBERR_NOMEM;
        }
        SetWindowLong(editor, kWordGrid, static_cast<std::int32_t>(grid));
    } else {
        // The field leaves room for the drop button but never gets a negative width.
        const RECT field{rect.left, rect.top, std::max(rect.left, rect.right - DropButtonWidth()),
                         rect.bottom};
        editor = host.CreateEditor(EditorKind::ComboBox, grid, kComboClassName, field, style);
        if (editor == 0) {
            return TBERR_NOMEM;
        }
        SetWindowLong(editor, kWordGrid, static_cast<std::int32_t>(grid));
        SetWindowLong(editor, kWordEditable, editable ? 1 : 0);
        // The list gets the full cell rectangle and preselects the item matching the value.
        list = MakeList(rect, value, editor);
        if (list == 0) {
            // A failed list takes the combo with it, so no half-built editor is left.
            host.DestroyEditor(editor);
            return TBERR_NOMEM;
        }
        SetWindowLong(editor, kWordList, static_cast<std::int32_t>(list));
    }
    // Editor state is set only once all windows exist.
    g.view.editing = true;
    e.editor = editor;
    e.list = list;
    e.listShown = false;
    e.cellEditable = editable;
    e.text = text;
    e.back = back;
    host.SetText(editor, value);
    const LOGFONT* font = ResolveCellFont(g.view.currentRow, column);
    // The cell's own font is used, otherwise the table font.
    host.SetFont(editor, font ? font : TableFont());
    host.SetColors(editor, text, back);
    host.SetLimitText(editor, MaxEditLength(column));
    host.SetSel(editor, 0, -1);
    return TBERR_OK;
}

} // namespace

bool RegisterEditorClasses()
{
    // The extra window bytes hold the words defined above: 4 for the edit box, 12 for the combo
    // and 8 for the list.
    const WindowClass classes[] = {
        {kEditClassName, CellEditProc, 4, 0},
        {kComboClassName, CellComboProc, 12, 0},
        {kListClassName, CellListProc, 8, 0},
    };
    for (const WindowClass& c : classes) {
        // A class already registered is reused, so repeated calls succeed. The first failure
        // returns false and leaves earlier classes registered.
        if (!IsClassRegistered(c.name) && !RegisterClass(c)) {
            return false;
        }
    }
    return true;
}

void UnregisterEditorClasses()
{
    UnregisterClass(kEditClassName);
    UnregisterClass(kComboClassName);
    UnregisterClass(kListClassName);
}

LRESULT BeginCellEdit()
{
    GridInstance& g = G();
    // An owner that refuses the begin cancels it quietly with TBERR_OK.
    if (TellCell(TBN_BEFOREBEGINEDIT) != 0 || !CurrentWindowAlive()) {
        return TBERR_OK;
    }
    const std::uint16_t column = g.view.currentColumn;
    if (column >= ColumnCount() || RowRecord(g.view.currentRow) == nullptr) {
        return TBERR_LOCK;
    }
    const ColumnDescriptor& c = g.cols.columns[column];
    // Hidden columns and check-box columns are never edited in place.
    if ((c.flags & TBCS_HIDDEN) || IsCheckBoxType(c.dataType)) {
        return TBERR_FAIL;
    }
    const LRESULT visible = MakeCellVisible(g.view.currentPane, g.view.currentRow, column);
    if (visible < 0 || !CurrentWindowAlive()) {
        // A negative answer from MakeCellVisible is passed on; a grid destroyed meanwhile ends
        // quietly.
        return visible < 0 ? visible : TBERR_OK;
    }
    const HWND grid = GridWindow();
    Services(grid).UpdateWindow(grid);
    // Bringing the cell into view may ask a virtual-memory owner for rows, and the owner may change the table
    // meanwhile.
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    // The cell is checked again: the column must be the same and the row must still have a record.
    if (g.view.currentColumn != column || column >= ColumnCount() ||
        RowRecord(g.view.currentRow) == nullptr) {
        return TBERR_LOCK;
    }
    const LRESULT made = MakeEditor();
    if (made < 0) {
        return made;
    }
    // Capture and mouse modes are dropped so a drag in progress does not continue under the
    // editor.
    Services(grid).ReleaseCapture();
    CancelMouseModes();
    if (g.frame.focusShown) {
        HideFocusFrame();
    }
    Services(grid).UpdateWindow(grid);
    const HWND editor = E().editor;
    Services(editor).ShowWindow(editor, true);
    // Taking the focus runs EditorFocus, whose notifications may end the edit or destroy the grid,
    // hence the checks before going on.
    Services(editor).SetFocus(editor);
    if (!CurrentWindowAlive() || !g.view.editing) {
        return TBERR_OK;
    }
    if (!E().cellEditable) {
        Services(editor).HideCaret(editor);
    }
    // TBN_BEGINEDIT is sent last, only once the editor holds the focus.
    TellCell(TBN_BEGINEDIT);
    return TBERR_OK;
}

LRESULT EndCellEdit(bool store)
{
    GridInstance& g = G();
    // Ending when nothing is being edited is a no-op that succeeds.
    if (!g.view.editing || E().editor == 0) {
        return TBERR_OK;
    }
    // A refusal keeps the editor open and answers TBERR_FAIL.
    if (TellCell(store ? TBN_BEFOREENDEDIT : TBN_BEFOREABORTEDIT) != 0 || !CurrentWindowAlive()) {
        return TBERR_FAIL;
    }
    if (!g.view.editing) {
        return TBERR_OK; // the owner ended it meanwhile
    }
    // A refused update discards the text: the end goes on as an abort.
    if (store && (TellCell(TBN_UPDATECELL) != 0 || !CurrentWindowAlive())) {
        store = false;
    }
    if (!CurrentWindowAlive() || !g.view.editing) {
        return TBERR_OK;
    }
    if (store) {
        // The text is stored before the windows are destroyed, because it is read from the editor
        // window.
        StoreEditText();
    }
    DestroyEditorWindows();
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    const std::int32_t row = g.view.currentRow;
    const std::uint16_t column = g.view.currentColumn;
    // Only a stored edit of a sort-key column in a sorted, non-virtual table moves the row to its
    // sorted place.
    if (store && !(Ctx().style & TBS_VIRTUALMEM) && IsTableSorted() && IsSortKeyColumn(column)) {
        ResortChangedRow(row);
    }
    SetCellAreaRect(true);
    // The row below is repainted too, because the editor, made one pixel taller where no
    // horizontal line is drawn, may have covered its top pixel.
    InvalidateCell(g.view.currentRow, column);
    if (g.view.currentRow + 1 < g.rows.rowCount) {
        InvalidateCell(g.view.currentRow + 1, column);
    }
    if (store) {
        NoteRowChanged(g.view.currentRow);
    }
    // The owner hears last whether the edit was stored or dropped.
    TellCell(store ? TBN_CHANGE : TBN_ABORTEDIT);
    return TBERR_OK;
}

bool OfferCellEdit(std::int32_t row, std::uint16_t column, std::vector<std::uint8_t>& value)
{
    GridInstance& g = G();
    auto tell = [&](std::uint16_t code) {
        g.frame.notify.row = row;
        g.frame.notify.column = column;
        return NotifyOwner(code) != 0 || !CurrentWindowAlive();
    };
    // Runs the edit notifications for a value that does not come from the editor window. A refusal
    // before the begin returns false, and the answer to TBN_BEGINEDIT is ignored.
    if (tell(TBN_BEFOREBEGINEDIT)) {
        return false;
    }
    tell(TBN_BEGINEDIT);
    if (!CurrentWindowAlive()) {
        return false;
    }
    // Offers nest when the owner pastes from inside a notification; each restores the one it found.
    EditorState& e = E();
    std::vector<std::uint8_t>* const outerValue = e.offeredValue;
    const std::uint16_t outerColumn = e.offeredColumn;
    e.offeredValue = &value;
    e.offeredColumn = column;
    // The update is not sent once the before-end notification has refused. During both
    // notifications, GetEditValue and SetEditValue work on the offered value.
    const bool refused = tell(TBN_BEFOREENDEDIT) || tell(TBN_UPDATECELL);
    if (!CurrentWindowAlive()) {
        return false;
    }
    e.offeredValue = outerValue;
    e.offeredColumn = outerColumn;
    // True lets the caller store the value and then call CellEdited.
    return !refused;
}

void CellEdited(std::int32_t row, std::uint16_t column)
{
    GridInstance& g = G();
    // Called after the caller has stored a value without the editor: it repaints the cell, records
    // the row change and sends TBN_CHANGE.
    InvalidateCell(row, column);
    NoteRowChanged(row);
    g.frame.notify.row = row;
    g.frame.notify.column = column;
    NotifyOwner(TBN_CHANGE);
}

bool IsEditing()
{
    // Both the flag and the window must be present, so a half-built or half-destroyed editor
    // counts as not editing.
    return Inst().view.editing && Inst().editor.editor != 0;
}

HWND EditorWindow()
{
    return IsEditing() ? Inst().editor.editor : 0;
}

LRESULT EditorColours(WPARAM, LPARAM lParam, bool& handled)
{
    // Only the editor's own control-colour message is marked handled; its colours are set at
    // creation through SetColors.
    handled = IsEditing() && static_cast<HWND>(lParam) == E().editor;
    return 0;
}

void MoveEditorToCell()
{
    // Keeps the editor on its cell after the view changes; a combo's field is narrowed as in
    // MakeEditor, and the list is not moved.
    if (!IsEditing()) {
        return;
    }
    RECT rect{};
    if (!EditorRect(rect)) {
        return;
    }
    const EditorState& e = E();
    if (e.list != 0) {
        rect.right = std::max(rect.left, rect.right - DropButtonWidth());
    }
    Services(e.editor).MoveWindow(e.editor, rect);
}

namespace {

// The value of a pasted or cut cell answers for the editor while the owner is asked about it; the messages
// carry the current column's stored form, so only a cell of that column has an edit value.
std::vector<std::uint8_t>* OfferedValue()
{
    const GridInstance& g = Inst();
    return g.editor.offeredValue != nullptr && g.editor.offeredColumn == g.view.currentColumn
               ? g.editor.offeredValue
               : nullptr;
}

} // namespace

namespace msg {

LRESULT GetEditKeys(WPARAM wParam, LPARAM)
{
    const auto& keys = Inst().view.editKeys;
    switch (wParam) {
    case 1:
    case 2:
    case 3:
        // Indexes 1 to 3 give the three keys as stored; index 2 is the store key and index 3 the
        // abort key.
        return static_cast<LRESULT>(keys[wParam - 1]);
    case 66:
        // Packs the abort key in the high word and the store key in the low word; for example,
        // store 0x0D and abort 0x1B give 0x001B000D.
        return static_cast<LRESULT>(((keys[2] & 0xFFFF) << 16) | (keys[1] & 0xFFFF));
    default:
        return TBERR_FAIL;
    }
}

LRESULT SetEditKeys(WPARAM wParam, LPARAM lParam)
{
    auto& keys = Inst().view.editKeys;
    const auto key = static_cast<std::uint32_t>(lParam);
    if (wParam < 1 || wParam > 3) {
        return TBERR_FAIL;
    }
    // The end and the abort key must differ; 0 switches a key off and is always taken.
    if (key != 0 && ((wParam == 2 && key == keys[2]) || (wParam == 3 && key == keys[1]))) {
        return TBERR_FAIL;
    }
    // wParam 2 sets the store key and 3 the abort key.
    keys[wParam - 1] = key;
    return TBERR_OK;
}

LRESULT EditCommand(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case 0:
        // 0 asks whether an edit is open, 1 begins one, 2 ends it storing the text, and 3 ends it
        // discarding the text.
        return IsEditing() ? 1 : 0;
    case 1:
        // One editor at a time: a second begin while one is open leaves it as it is.
        return IsEditing() ? TBERR_OK : BeginCellEdit();
    case 2:
        return EndCellEdit(true);
    case 3:
        return EndCellEdit(false);
    default:
        return TBERR_FAIL;
    }
}

LRESULT GetEditValue(WPARAM, LPARAM lParam)
{
    if (const std::vector<std::uint8_t>* offered = OfferedValue()) {
        if (lParam == 0) {
            return TBERR_NOWINDOW;
        }
        // The whole offered value is copied, as many bytes as it holds, into the caller's buffer.
        std::memcpy(reinterpret_cast<std::uint8_t*>(lParam), offered->data(), offered->size());
        return 0;
    }
    if (!IsEditing()) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NOWINDOW;
    }
    const GridInstance& g = Inst();
    const ColumnDescriptor& c = g.cols.columns[g.view.currentColumn];
    auto* value = reinterpret_cast<std::uint8_t*>(lParam);
    // The buffer is zeroed over the column's data length before parsing, so bytes the parse leaves
    // untouched read as 0.
    std::memset(value, 0, c.dataLen);
    const std::string text(Utf8Prefix(Host().GetText(g.editor.editor), kMaxEditText));
    ParseEditText(value, text, c.format, c.dataLen, c.dataType);
    const std::string& nullText = g.frame.nullText;
    // Answers 1 when the text equals the null text, otherwise 0.
    return !nullText.empty() && text == nullText ? 1 : 0;
}

LRESULT SetEditValue(WPARAM, LPARAM lParam)
{
    if (std::vector<std::uint8_t>* offered = OfferedValue()) {
        if (lParam == 0) {
            return TBERR_NOWINDOW;
        }
        const auto* value = reinterpret_cast<const std::uint8_t*>(lParam);
        // The offered value takes as many bytes from the caller as it holds, so the caller's
        // buffer must have at least that many.
        std::copy(value, value + offered->size(), offered->begin());
        return TBERR_OK;
    }
    if (!IsEditing()) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NOWINDOW;
    }
    const GridInstance& g = Inst();
    const ColumnDescriptor& c = g.cols.columns[g.view.currentColumn];
    const auto* value = reinterpret_cast<const std::uint8_t*>(lParam);
    // Replaces the editor's text with the value formatted as the column shows it for editing.
    Host().SetText(g.editor.editor, EditTextFor(c.format, value, c.dataType, c.dataLen));
    return TBERR_OK;
}

LRESULT GetEditHwnd(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(EditorWindow());
}

LRESULT GetListHwnd(WPARAM, LPARAM)
{
    // 0 when nothing is being edited or the editor has no list.
    return IsEditing() ? static_cast<LRESULT>(Inst().editor.list) : 0;
}

} // namespace msg

} // namespace tabulon
