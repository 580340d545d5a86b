/*
 * Answers the frame's getter and setter messages by reading or writing single fields of the grid
 * instance that Inst() returns, with wParam and lParam passed straight from the message table. The
 * notification getters read the arguments left in frame.notify, and SetReply stores the value
 * NotifyOwner hands back once the owner's WM_COMMAND returns. Only the NULL text, cursor, pane and
 * end-edit handlers check or adjust what they are given.
 */
#include "engine/FrameMessages.h"

#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/PendingAreas.h"
#include "engine/Utf8.h"

#include <span>

namespace tabulon {

namespace {

// The limit passed to Utf8Prefix when SetNullString takes in a new NULL text.
constexpr std::size_t kNullTextCapacity = 79;

} // namespace

// Panes 1, 3, 5, 6 and 7 are checked against the left pane and the split options, and 2 always
// answers 0. Any other number falls to the default and gives the pane minus 1: pane 4 gives 3, and
// pane 0 gives -1.
LRESULT CheckPaneAvailable(std::int32_t pane)
{
    const GridInstance& g = Inst();
    const bool left = g.view.hasLeftPane;
    const bool hSplit = (g.frame.options & TBO_HSPLIT) != 0;
    const bool vSplit = (g.frame.options & TBO_VSPLIT) != 0;
    switch (pane) {
    case 2:
        return 0;
    case 1:
        return left ? 0 : TBERR_FAIL;
    case 3:
        return vSplit ? 0 : TBERR_FAIL;
    case 5:
        return left && hSplit ? 0 : TBERR_FAIL;
    case 6:
        return hSplit ? 0 : TBERR_FAIL;
    case 7:
        return hSplit && vSplit ? 0 : TBERR_FAIL;
    default:
        return pane - 1;
    }
}

namespace msg {

LRESULT GetNotifyRow(WPARAM, LPARAM)
{
    return Inst().frame.notify.row;
}

LRESULT GetNotifyCol(WPARAM, LPARAM)
{
    return Inst().frame.notify.column;
}

LRESULT GetNotifyData(WPARAM, LPARAM)
{
    return Inst().frame.notify.data;
}

LRESULT GetNotifyArea(WPARAM, LPARAM)
{
    return Inst().frame.notify.area;
}

LRESULT SetReply(WPARAM, LPARAM lParam)
{
    Inst().frame.reply = static_cast<std::int32_t>(lParam);
    return TBERR_OK;
}

LRESULT Notify(WPARAM wParam, LPARAM)
{
    return NotifyOwner(static_cast<std::uint16_t>(wParam));
}

LRESULT SetEditKey(WPARAM wParam, LPARAM)
{
    Inst().frame.editorKey = static_cast<std::uint32_t>(wParam);
    return TBERR_OK;
}

LRESULT GetEditKey(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().frame.editorKey);
}

LRESULT GetNullString(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // A zero lParam is refused before any copy; otherwise the caller's buffer is taken to hold
    // kTextBufferSize chars.
    CopyTextOut(Inst().frame.nullText, std::span<char>(reinterpret_cast<char*>(lParam), kTextBufferSize));
    return TBERR_OK;
}

LRESULT SetNullString(WPARAM, LPARAM lParam)
{
    std::string& text = Inst().frame.nullText;
    text = std::string(Utf8Prefix(TextIn(reinterpret_cast<const char*>(lParam)), kNullTextCapacity));
    // Only a non-empty new text repaints the grid; clearing the text does not invalidate anything.
    if (!text.empty()) {
        InvalidateGridArea();
    }
    return TBERR_OK;
}

LRESULT GetOptions(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().frame.options);
}

LRESULT GetCursor(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().frame.cursor);
}

LRESULT SetCursor(WPARAM wParam, LPARAM)
{
    // A zero handle stores the platform's standard arrow instead of zero.
    Inst().frame.cursor = wParam != 0 ? static_cast<HCURSOR>(wParam) : Platform().resources->StandardArrow();
    return TBERR_OK;
}

LRESULT SetPane(WPARAM wParam, LPARAM)
{
    // The low word is read as signed, so 0xFFFF becomes -1, which CheckPaneAvailable answers with
    // -2, and the current pane is left unchanged.
    const auto pane = static_cast<std::int16_t>(LOWORD(wParam));
    const LRESULT check = CheckPaneAvailable(pane);
    if (check != 0) {
        return check;
    }
    Inst().view.currentPane = static_cast<std::uint16_t>(pane);
    return TBERR_OK;
}

LRESULT GetPane(WPARAM, LPARAM)
{
    return Inst().view.currentPane;
}

LRESULT WidthToPixels(WPARAM wParam, LPARAM)
{
    return tabulon::WidthToPixels(static_cast<std::int32_t>(wParam));
}

LRESULT PixelsToWidth(WPARAM wParam, LPARAM)
{
    return tabulon::PixelsToWidth(static_cast<std::int32_t>(wParam));
}

LRESULT SetOwnerData(WPARAM wParam, LPARAM)
{
    Inst().frame.ownerData = static_cast<std::uint32_t>(wParam);
    return TBERR_OK;
}

LRESULT ClearNoUpdate(WPARAM, LPARAM)
{
    Inst().frame.noUpdate = false;
    return TBERR_OK;
}

LRESULT SetNoUpdate(WPARAM, LPARAM)
{
    Inst().frame.noUpdate = true;
    return TBERR_OK;
}

LRESULT GetEndEditClick(WPARAM, LPARAM)
{
    // Answers the TBO_ENDEDITCLICK bit itself rather than 1, so a set option gives the bit's
    // value.
    return static_cast<LRESULT>(Inst().frame.options & TBO_ENDEDITCLICK);
}

LRESULT SetEndEditClick(WPARAM wParam, LPARAM)
{
    std::uint32_t& options = Inst().frame.options;
    options = wParam != 0 ? (options | TBO_ENDEDITCLICK) : (options & ~TBO_ENDEDITCLICK);
    return TBERR_OK;
}

LRESULT GetDefRowHeight(WPARAM, LPARAM)
{
    return Inst().view.defRowHeight;
}

LRESULT GetVertAlign(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().view.vertAlign);
}

LRESULT GetRectKind(WPARAM, LPARAM)
{
    return Inst().rows.rectKind;
}

LRESULT GetNumListItems(WPARAM, LPARAM)
{
    return Inst().view.numListItems;
}

LRESULT SetNumListItems(WPARAM wParam, LPARAM)
{
    Inst().view.numListItems = static_cast<std::int32_t>(wParam);
    return TBERR_OK;
}

LRESULT GetEditState(WPARAM, LPARAM)
{
    // The stored edit state is reported only while an edit is open; otherwise the answer is 0.
    return IsEditing() ? Inst().view.editState : 0;
}

LRESULT GetVmDataKey(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Inst().view.vmDataKey);
}

} // namespace msg

} // namespace tabulon
