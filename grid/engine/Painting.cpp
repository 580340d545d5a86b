/*
 * Paints the grid window and its border. GridPaint clips to the invalid rectangle and takes the
 * cell colours: table colours, else system colours that the parent may change through
 * WM_CTLCOLORLISTBOX. It then refreshes each pane's last visible column and row and draws, in
 * order, the space outside the cells, the corner and row-label buttons, each existing pane's
 * headings, grid lines and cells, and finally the focus frame, bars, split bars and mouse tracking
 * overlay. Owner notifications can destroy the window mid-paint, so each step reports whether the
 * grid still exists and painting stops at the first that does not. PaintScope publishes the
 * context being painted through PaintingContext, and the msg functions change alignment, line
 * colour, focus pen and border style and then invalidate what they affect.
 */
#include "engine/Painting.h"

#include "engine/ColourFont.h"
#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Mouse.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Selection.h"
#include "engine/ValueFormat.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tabulon {

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// The option word's bit that shows the drop-down button of a list column only in the current cell.
constexpr std::uint32_t kListArrowInCurrentCellOnly = 0x80000;
// Check-box images: the grid's own 14 x 14 pair and the 13 x 13 standard box.
constexpr std::int32_t kCheckImage = 14;
constexpr std::int32_t kStandardCheck = 13;
// Width of a split bar, matching the six colour bands DrawGridLines draws from splitX or splitY.
constexpr std::int32_t kSplitBarWidth = 6;

// The device context of the paint pass under way, or null outside GridPaint; read through
// PaintingContext.
DeviceContext* paintContext = nullptr;

class PaintScope {
public:
    // The previous value is saved and restored on destruction, so a GridPaint started inside
    // another gives the outer context back when it ends.
    explicit PaintScope(DeviceContext& dc) : saved_(paintContext) { paintContext = &dc; }
    ~PaintScope() { paintContext = saved_; }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    DeviceContext* saved_;
};

// Default text and background colours of data cells for one paint pass.
struct GridColours {
    COLORREF text = 0;
    COLORREF back = 0;
};

GridInstance& G()
{
    return Inst();
}

const SharedResources& Shared()
{
    return Module().shared;
}

// Takes exclusive right and bottom edges and draws nothing for an empty or inverted rectangle, so
// callers can pass computed spans without checking them.
void Fill(DeviceContext& dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
          COLORREF colour)
{
    if (right > left && bottom > top) {
        dc.FillRect(RECT{left, top, right, bottom}, colour);
    }
}

// One-pixel lines as fills, both ends inside.
void HLine(DeviceContext& dc, std::int32_t x0, std::int32_t x1, std::int32_t y, COLORREF colour)
{
    // Example: HLine(dc, 2, 5, 7, c) fills {2, 7, 6, 8}, four pixels on row 7.
    Fill(dc, x0, y, x1 + 1, y + 1, colour);
}

void VLine(DeviceContext& dc, std::int32_t x, std::int32_t y0, std::int32_t y1, COLORREF colour)
{
    Fill(dc, x, y0, x + 1, y1 + 1, colour);
}

// Overlap test with exclusive ends on both rectangles: two rectangles that only share an edge do
// not touch.
bool Touches(const RECT& a, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return a.left < right && left < a.right && a.top < bottom && top < a.bottom;
}

bool EmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool Hidden(const ColumnDescriptor& c)
{
    return (c.flags & TBCS_HIDDEN) != 0;
}

std::int32_t ShownWidth(const ColumnDescriptor& c)
{
    // A negative width counts as zero, like a hidden column.
    return Hidden(c) ? 0 : std::max(0, c.width);
}

GridColours TakeGridColours()
{
    // When both table colours are set they are returned without asking the parent.
    GridInstance& g = G();
    const ColourRecord& table = g.attrs.tableColours;
    const bool set = g.attrs.tableColoursSet;
    if (set && table.back != kColourNotSet && table.fore != kColourNotSet) {
        return {table.fore, table.back};
    }
    SystemInfo& system = *Platform().system;
    // Otherwise the system window colours are offered to the parent, which can change them through
    // the CtlColours pointer. Each table colour that is set then overrides its half. GridPaint
    // checks CurrentWindowAlive right after, because the parent's handling may destroy the grid.
    CtlColours asked{system.GetSysColor(COLOR_WINDOWTEXT), system.GetSysColor(COLOR_WINDOW)};
    const HWND hwnd = Ctx().window;
    if (const HWND parent = GetParent(hwnd)) {
        SendMessage(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&asked), static_cast<LPARAM>(hwnd));
    }
    return {set && table.fore != kColourNotSet ? table.fore : asked.text,
            set && table.back != kColourNotSet ? table.back : asked.back};
}

// Offers a heading, label or cell to the owner; true when the owner painted it (or the grid is gone).
bool OwnerPaints(std::int32_t row, std::uint16_t column, int pane, bool& gone)
{
    // The notify fields are filled even when TBO_PAINTCELL is off. With the option on, a nonzero
    // TBN_PAINTCELL reply means the owner painted. gone is written only when the notification was
    // sent, so callers start it at false.
    GridInstance& g = G();
    g.frame.notify.row = row;
    g.frame.notify.column = column;
    g.frame.notify.area = static_cast<std::uint16_t>(pane);
    if (!(g.frame.options & TBO_PAINTCELL)) {
        return false;
    }
    const LRESULT reply = NotifyOwner(TBN_PAINTCELL);
    gone = !CurrentWindowAlive();
    return gone || reply != 0;
}

// Moves the top of a text rectangle for the vertical alignment (4 centre, 8 bottom) when there is room.
void AlignVertically(DeviceContext& dc, const std::string& text, RECT& r, std::uint32_t flags)
{
    const std::uint32_t align = G().view.vertAlign;
    if (align != 4 && align != 8) {
        return;
    }
    // Measured on a zero-height rectangle with the vertical flags removed, so DT_CALCRECT reports
    // only the text's own height.
    RECT measure{r.left, r.top, r.right, r.top};
    dc.DrawText(text, measure, (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT | DT_NOPREFIX);
    const std::int32_t textHeight = measure.bottom - measure.top;
    const std::int32_t free = (r.bottom - r.top) - textHeight;
    if (free <= 0) {
        return;
    }
    // Example: box 20 high, text 14 high, so free is 6. Centre moves the top down 3, bottom moves
    // it down 6. Text as tall as or taller than the box stays at the top.
    r.top += align == 4 ? free / 2 : free;
}

// A heading or label button over the inclusive rectangle; false when the grid went away meanwhile.
bool DrawButton(DeviceContext& dc, const RECT& r, const std::string& text, std::uint32_t flags, bool pressed,
                std::int32_t row, std::uint16_t column, int pane)
{
    // The rectangle is inclusive: the face fills to right + 1 and bottom + 1. Raised buttons get a
    // highlight top and left edge and a two-pixel shadow bottom and right. Pressed buttons get a
    // two-pixel shadow top and left and a highlight bottom and right. Both end with a black right
    // column and bottom row.
    bool gone = false;
    if (OwnerPaints(row, column, pane, gone)) {
        return !gone;
    }
    const SharedResources& s = Shared();
    const bool heading = row == kHeadingRow;
    // Unset halves of the heading or label colours fall back to the shared face and text colours.
    const ResolvedColours colours = heading ? ResolveHeadingColours(column) : ResolveLabelColours(row);
    const COLORREF back = colours.back != kColourNotSet ? colours.back : s.faceColour;
    const COLORREF fore = colours.text != kColourNotSet ? colours.text : s.textColour;
    Fill(dc, r.left, r.top, r.right + 1, r.bottom + 1, back);
    if (!pressed) {
        VLine(dc, r.left, r.top, r.bottom - 1, s.highlightColour);
        HLine(dc, r.left, r.right - 1, r.top, s.highlightColour);
        VLine(dc, r.right - 1, r.top + 1, r.bottom - 1, s.shadowColour);
        HLine(dc, r.left + 1, r.right - 1, r.bottom - 1, s.shadowColour);
        VLine(dc, r.right - 2, r.top + 2, r.bottom - 2, s.shadowColour);
        HLine(dc, r.left + 2, r.right - 2, r.bottom - 2, s.shadowColour);
    } else {
        VLine(dc, r.left, r.top, r.bottom - 1, s.shadowColour);
        HLine(dc, r.left, r.right - 1, r.top, s.shadowColour);
        VLine(dc, r.left + 1, r.top + 1, r.bottom - 2, s.shadowColour);
        HLine(dc, r.left + 1, r.right - 2, r.top + 1, s.shadowColour);
        VLine(dc, r.right - 1, r.top + 1, r.bottom - 1, s.highlightColour);
        HLine(dc, r.left + 1, r.right - 1, r.bottom - 1, s.highlightColour);
    }
    VLine(dc, r.right, r.top, r.bottom, kBlack);
    HLine(dc, r.left, r.right, r.bottom, kBlack);

    // Pressed text sits one pixel lower and one pixel further right than raised text, so the
    // caption moves with the sunken face.
    RECT textRect = pressed ? RECT{r.left + 3, r.top + 1, r.right - 2, r.bottom + 1}
                            : RECT{r.left + 2, r.top, r.right - 3, r.bottom};
    // The state is kept around the text only when a font of its own replaces the table font.
    const LOGFONT* font = heading ? ResolveHeadingFont(column) : ResolveLabelFont(row);
    if (font) {
        dc.SaveState();
        dc.SelectFont(*font);
    }
    AlignVertically(dc, text, textRect, flags);
    dc.SetTextColor(fore);
    dc.DrawText(text, textRect, flags | DT_NOPREFIX);
    if (font) {
        dc.RestoreState();
    }
    return true;
}

// A white 14 x 14 square with a one-pixel black frame, and the tick when checked.
void DrawCheckImage(DeviceContext& dc, std::int32_t x, std::int32_t y, bool checked)
{
    Fill(dc, x, y, x + kCheckImage, y + kCheckImage, kWhite);
    HLine(dc, x, x + kCheckImage - 1, y, kBlack);
    HLine(dc, x, x + kCheckImage - 1, y + kCheckImage - 1, kBlack);
    VLine(dc, x, y, y + kCheckImage - 1, kBlack);
    VLine(dc, x + kCheckImage - 1, y, y + kCheckImage - 1, kBlack);
    if (checked) {
        // A tick of 2-pixel strokes: down from (3, 6) to (5, 8), up to (10, 3).
        for (std::int32_t i = 0; i < 3; ++i) {
            Fill(dc, x + 3 + i, y + 6 + i, x + 5 + i, y + 8 + i, kBlack);
        }
        for (std::int32_t i = 0; i < 6; ++i) {
            Fill(dc, x + 5 + i, y + 8 - i, x + 7 + i, y + 10 - i, kBlack);
        }
    }
}

// A sunken 13 x 13 box: shadow then black on the outer and inner top-left edges, white then face
// colour on the outer and inner bottom-right edges.
void DrawStandardCheck(DeviceContext& dc, std::int32_t x, std::int32_t y, bool checked)
{
    const SharedResources& s = Shared();
    const std::int32_t last = kStandardCheck - 1;
    Fill(dc, x, y, x + kStandardCheck, y + kStandardCheck, kWhite);
    HLine(dc, x, x + last - 1, y, s.shadowColour);
    VLine(dc, x, y, y + last - 1, s.shadowColour);
    HLine(dc, x + 1, x + last - 2, y + 1, kBlack);
    VLine(dc, x + 1, y + 1, y + last - 2, kBlack);
    HLine(dc, x, x + last, y + last, kWhite);
    VLine(dc, x + last, y, y + last, kWhite);
    HLine(dc, x + 1, x + last - 1, y + last - 1, s.faceColour);
    VLine(dc, x + last - 1, y + 1, y + last - 1, s.faceColour);
    if (checked) {
        // Tick of one-pixel-wide, three-pixel-tall strokes: three stepping down from (3, 5), then
        // four stepping up from (6, 6).
        for (std::int32_t i = 0; i < 3; ++i) {
            Fill(dc, x + 3 + i, y + 5 + i, x + 4 + i, y + 8 + i, kBlack);
        }
        for (std::int32_t i = 0; i < 4; ++i) {
            Fill(dc, x + 6 + i, y + 6 - i, x + 7 + i, y + 9 - i, kBlack);
        }
    }
}

// Places an image of the given size in the box: centred along an axis where the box is at least one pixel
// larger than the image, else at its start.
POINT PlaceImage(const RECT& box, std::int32_t width, std::int32_t height)
{
    const std::int32_t boxWidth = box.right - box.left;
    const std::int32_t boxHeight = box.bottom - box.top;
    // Example: a 20-pixel-wide box and a 13-pixel image give left + 3. A box exactly 13 wide keeps
    // the image at its left.
    return POINT{boxWidth > width ? box.left + (boxWidth - width) / 2 : box.left,
                 boxHeight > height ? box.top + (boxHeight - height) / 2 : box.top};
}

bool IsCurrentCell(std::int32_t row, std::uint16_t column)
{
    return row == G().view.currentRow && column == G().view.currentColumn;
}

bool CellSelected(std::int32_t row, std::uint16_t column)
{
    // A cell counts as selected through any of three routes: its column in a column-select style,
    // its block under TBO_BLOCKSELECT, or its row in a row-select style. The row route does not
    // apply while the layout is collapsed.
    const std::uint32_t style = Ctx().style;
    if ((style & (TBS_COLSELECT | TBS_MULTICOL)) && IsColumnSelected(column)) {
        return true;
    }
    if ((G().frame.options & TBO_BLOCKSELECT) && IsCellInBlock(row, column)) {
        return true;
    }
    return (style & (TBS_ROWSELECT | TBS_MULTIROW)) && !G().layout.collapsed && IsRowSelected(row);
}

// The text of a text column whose row was made taller than one line of text, when it is too wide for one
// line but fits the cell on several, broken at words; empty otherwise (the cell then shows its one line or
// its overflow characters as usual).
std::string WrappedCellText(DeviceContext& dc, std::int32_t row, std::uint16_t column, const RECT& box)
{
    const ColumnDescriptor& c = G().cols.columns[column];
    if (c.dataType != TBT_ZSTRING || ClassifyPicture(c.format) != PictureClass::Text) {
        return {};
    }
    // The box must hold at least two text lines. Example: with text 15 pixels high, a box 32 high
    // passes and one 29 high does not.
    const std::int32_t width = box.right - box.left;
    const std::int32_t height = box.bottom - box.top;
    if (width <= 0 || height < 2 * dc.GetTextHeight()) {
        return {};
    }
    // Width 0 and a null context are passed, so the text comes from FormatColumnValue in its
    // unmeasured form.
    std::string text = GetCellDisplayText(row, column, 0, nullptr);
    if (dc.GetTextExtent(text).x <= width) {
        return {};
    }
    RECT measure{box.left, box.top, box.right, box.top};
    // The word-broken text is kept only if it fits both the box height and its width.
    dc.DrawText(text, measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return measure.bottom - measure.top <= height && measure.right - measure.left <= width ? text
                                                                                           : std::string();
}

// Draws one data cell over its inclusive rectangle; 0 when the row cannot be read (the rest of the row is
// then skipped), -1 when the grid went away.
int DrawCell(DeviceContext& dc, const GridColours& grid, int pane, std::int32_t row, std::uint16_t column,
             RECT cell)
{
    // Returns 1 when the cell was drawn or the owner painted it. The owner is offered the cell
    // before the row record is read.
    GridInstance& g = G();
    bool gone = false;
    if (OwnerPaints(row, column, pane, gone)) {
        return gone ? -1 : 1;
    }
    const std::uint8_t* record = RowRecord(row);
    if (!record) {
        return 0;
    }
    const LayoutState& l = g.layout;
    // While the current cell's text overflows, the current cell is drawn over the whole focus
    // rectangle. Other cells of that pane touching the rectangle are skipped, so they do not paint
    // over the overflowing text.
    if (l.focusOverflow && !EmptyRect(l.focusRect)) {
        const bool current = IsCurrentCell(row, column) && pane == g.view.currentPane;
        if (current) {
            cell = l.focusRect;
        } else if (pane == g.view.currentPane &&
                   Touches(l.focusRect, cell.left, cell.top, cell.right + 1, cell.bottom + 1)) {
            return 1;
        }
    }
    const ColumnDescriptor& c = g.cols.columns[column];
    const std::uint32_t style = Ctx().style;
    const bool hGrid = (style & TBS_HGRID) != 0;
    const bool vGrid = (style & TBS_VGRID) != 0;
    const bool selected = CellSelected(row, column);
    // Fill rectangle with exclusive ends. With grid lines on an axis it stops short of the cell's
    // last pixel, which the line owns. Without lines it covers that pixel.
    RECT fill{cell.left, cell.top, cell.right + (vGrid ? 0 : 1), cell.bottom + (hGrid ? 0 : 1)};

    // Own check boxes always sit on the face colour. Standard ones do so only when neither the
    // cell nor the column has colours, and otherwise take the resolved colours below.
    const bool checkBox =
        c.dataType == TBT_CHECKBOX || (c.dataType == TBT_STDCHECKBOX && !CellOrColumnHasColours(row, column));
    COLORREF text = grid.text;
    if (checkBox) {
        const ResolvedColours resolved = ResolveCellColours(row, column, selected);
        text = resolved.text != kColourNotSet ? resolved.text : grid.text;
        dc.FillRect(fill, Shared().faceColour);
    } else if (!selected && !GridHasColourAttributes()) {
        dc.FillRect(fill, grid.back);
    } else {
        const ResolvedColours resolved = ResolveCellColours(row, column, selected);
        text = resolved.text != kColourNotSet ? resolved.text : grid.text;
        dc.FillRect(fill, resolved.back != kColourNotSet ? resolved.back : grid.back);
    }

    // The state is kept around the cell only when it selects a font of its own or clips to the cell.
    const LOGFONT* font = ResolveCellFont(row, column);
    const bool clips =
        c.dataType == TBT_CHECKBOX || c.dataType == TBT_STDCHECKBOX || c.dataType == TBT_BITMAP;
    // Clipping to the cell is needed only for the image types, which may draw past the cell.
    const bool ownState = font || clips;
    if (ownState) {
        dc.SaveState();
    }
    if (font) {
        dc.SelectFont(*font);
    }
    // Text box: starts two pixels in from the fill's left edge and stops three pixels before a
    // vertical grid line.
    RECT box{fill.left + 2, fill.top, fill.right + (vGrid ? -3 : 1), fill.bottom};
    switch (c.dataType) {
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX: {
        std::int32_t value = 0;
        // The value is a 32-bit integer at the column's offset, copied with memcpy because the
        // record gives no alignment. Any nonzero value draws the tick.
        std::memcpy(&value, record + c.valueOffset, sizeof value);
        dc.IntersectClipRect(fill);
        if (c.dataType == TBT_CHECKBOX) {
            // The 14 x 14 image is centred only where the cell has room for it and a pixel more.
            const POINT at{fill.right - fill.left >= kCheckImage + 1
                               ? box.left + (box.right - box.left - kCheckImage) / 2
                               : box.left,
                           fill.bottom - fill.top >= kCheckImage + 1
                               ? fill.top + (fill.bottom - fill.top - kCheckImage) / 2
                               : fill.top};
            DrawCheckImage(dc, at.x, at.y, value != 0);
        } else {
            // The standard box is centred horizontally in the text box and vertically in the whole
            // fill.
            const POINT at =
                PlaceImage(RECT{box.left, fill.top, box.right, fill.bottom}, kStandardCheck, kStandardCheck);
            DrawStandardCheck(dc, at.x, at.y, value != 0);
        }
        break;
    }
    case TBT_BITMAP: {
        HBITMAP picture = 0;
        // The record holds a bitmap handle. A null handle leaves only the background. Otherwise
        // the picture is drawn from its origin at the cell's top-left, clipped to the cell.
        std::memcpy(&picture, record + c.valueOffset, sizeof picture);
        if (picture != 0) {
            dc.IntersectClipRect(fill);
            dc.DrawPicture(picture, RECT{0, 0, fill.right - fill.left, fill.bottom - fill.top}, fill.left,
                           fill.top);
        }
        break;
    }
    default: {
        // A drop-down button shows on any column with a list. With the option bit set it shows
        // only in the current cell of the current pane.
        const bool listButton =
            !c.list.empty() && (!(g.frame.options & kListArrowInCurrentCellOnly) ||
                                (IsCurrentCell(row, column) && pane == g.view.currentPane));
        if (listButton) {
            // Example: SM_CXVSCROLL 17 gives arrow 10. The button runs from fill.right - 16 to
            // fill.right + 1 and one pixel above and below the fill. The text box loses 17 pixels,
            // or 13 with vertical grid lines.
            const std::int32_t arrow = DropArrowWidth();
            box.right -= arrow + 7 - (vGrid ? 4 : 0);
            const std::int32_t left = fill.right - arrow - 6;
            DrawDropButton(dc, RECT{left, fill.top - 1, left + arrow + 7, fill.bottom + 1}, false);
        }
        // The formatter gets the cell's inclusive width less four pixels and the context, so it
        // can measure against the space shown.
        std::string shown = GetCellDisplayText(row, column, cell.right - cell.left + 1 - 4, &dc);
        // Centre wins over right; left is the default.
        std::uint32_t flags = (c.flags & TBCS_CENTER)  ? DT_CENTER
                              : (c.flags & TBCS_RIGHT) ? DT_RIGHT
                                                       : DT_LEFT;
        if (const std::string wrapped = WrappedCellText(dc, row, column, box); !wrapped.empty()) {
            shown = wrapped;
            flags |= DT_WORDBREAK;
        }
        AlignVertically(dc, shown, box, flags);
        dc.SetTextColor(text);
        dc.DrawText(shown, box, flags | DT_NOPREFIX);
        break;
    }
    }
    if (ownState) {
        dc.RestoreState();
    }
    return 1;
}

void DrawFocusCell(DeviceContext& dc)
{
    // The focus rectangle is recomputed only when it is empty. The result and its overflow flag
    // are cached in the layout until something empties it again.
    GridInstance& g = G();
    LayoutState& l = g.layout;
    if (g.cols.columns.empty() || !g.frame.focusShown) {
        return;
    }
    if (EmptyRect(l.focusRect)) {
        bool overflow = false;
        l.focusRect = MeasureFocusRect(overflow);
        l.focusOverflow = overflow;
        if (EmptyRect(l.focusRect)) {
            return;
        }
    }
    const int pane = g.view.currentPane;
    const ColumnPaneGeometry& cp = l.columnPanes[static_cast<std::size_t>(ColumnPaneOf(pane))];
    const RowPaneGeometry& rp = l.rowPanes[static_cast<std::size_t>(RowPaneOf(pane))];
    dc.SaveState();
    // Clipped to the current pane, so a focus cell partly scrolled out of view is cut at the pane
    // edge.
    dc.IntersectClipRect(RECT{cp.left, rp.top, cp.right, rp.bottom});
    const RECT& r = l.focusRect;
    if (l.focusPen.custom) {
        // A custom pen outline is inset by half the pen width so a wide pen stays inside the
        // rectangle. Example: width 3 gives inset 1, so the outline runs from left + 1 to right -
        // 2.
        const std::int32_t inset = l.focusPen.width / 2;
        const std::int32_t left = r.left + inset;
        const std::int32_t top = r.top + inset;
        const std::int32_t right = r.right - 1 - inset;
        const std::int32_t bottom = r.bottom - 1 - inset;
        dc.SetPen(l.focusPen.style, l.focusPen.width, l.focusPen.colour);
        dc.MoveTo(left, top);
        dc.LineTo(right, top);
        dc.LineTo(right, bottom);
        dc.LineTo(left, bottom);
        dc.LineTo(left, top);
    } else {
        dc.DrawFocusRect(r);
    }
    dc.RestoreState();
}

// The heading strip right of a pane's last column and the grid background below each row pane's last row.
bool FillPaneOutside(DeviceContext& dc, int columnPane, const GridColours& grid)
{
    // Returns false only when the owner's painting destroyed the window. The heading strip past
    // the last column is offered to the owner as column count + 1; otherwise it is drawn as a face
    // strip with black bottom and right lines.
    GridInstance& g = G();
    const LayoutState& l = g.layout;
    const ColumnPaneGeometry& p = l.columnPanes[static_cast<std::size_t>(columnPane)];
    const std::int32_t heading = g.view.headingHeight;
    const auto count = static_cast<std::uint16_t>(g.cols.columns.size());
    std::int32_t start = p.left;
    std::int32_t right = 0;
    std::int32_t unused = 0;
    if (p.lastColumn < count && GetColumnSpan(columnPane, p.lastColumn, unused, right)) {
        // start is the first pixel after the pane's last column, or the pane's left edge when that
        // column has no span.
        start = right + 1;
    }
    if (start < p.right) {
        if (heading > 0) {
            bool gone = false;
            if (!OwnerPaints(kHeadingRow, static_cast<std::uint16_t>(count + 1), columnPane, gone)) {
                Fill(dc, start, 0, p.right, heading, Shared().faceColour);
                HLine(dc, start, p.right - 1, heading - 1, kBlack);
                VLine(dc, p.right - 1, 0, heading - 1, kBlack);
            } else if (gone) {
                return false;
            }
        }
        // The grid background below the heading reaches two pixels back into the last column, but
        // not left of the pane.
        Fill(dc, std::max(p.left, start - 2), heading, p.right, l.gridRect.bottom, grid.back);
    } else if (heading > 0) {
        VLine(dc, p.right - 1, 0, heading - 1, kBlack);
    }
    // Column pane 2 fills from the end of the row labels; pane 3 fills from pane 2's right edge.
    const std::int32_t from = columnPane == 2 ? g.cols.rowLabelWidth : l.columnPanes[2].right;
    for (int rp = 0; rp < (HorizontalSplitOn() ? 2 : 1); ++rp) {
        const RowPaneGeometry& r = l.rowPanes[static_cast<std::size_t>(rp)];
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        std::int32_t below = rp == 0 ? heading : r.top;
        // Below each row pane's last row. Without rows, or when no span is found, the fill starts
        // at the heading or at the top of the pane.
        if (g.rows.rowCount > 0 && GetRowSpan(rp, kSpanFromInside, top, bottom)) {
            below = bottom + 1;
        }
        Fill(dc, from, below, p.right, r.bottom, grid.back);
    }
    return true;
}

void DrawGridLines(DeviceContext& dc, COLORREF back)
{
    GridInstance& g = G();
    const LayoutState& l = g.layout;
    const SharedResources& s = Shared();
    const std::int32_t label = g.cols.rowLabelWidth;
    // The label column below the last row is filled with the face colour and closed by a black
    // right line. Each row pane's label area ends with a black bottom line.
    if (label > 0) {
        for (int rp = 0; rp < (HorizontalSplitOn() ? 2 : 1); ++rp) {
            const RowPaneGeometry& r = l.rowPanes[static_cast<std::size_t>(rp)];
            std::int32_t top = 0;
            std::int32_t bottom = 0;
            std::int32_t below = rp == 0 ? g.view.headingHeight : r.top;
            if (g.rows.rowCount > 0 && GetRowSpan(rp, kSpanFromInside, top, bottom)) {
                below = bottom + 1;
            }
            if (below < r.bottom) {
                Fill(dc, 0, below, label, r.bottom, s.faceColour);
                VLine(dc, label - 1, below, r.bottom - 1, kBlack);
            }
            HLine(dc, 0, label - 1, r.bottom - 1, kBlack);
        }
    }

    // Locked columns end in a three-pixel line in the grid-line colour whose middle pixel is
    // background. Example: edge 100 fills 99..101, then repaints 100.
    if (CountLockedColumns() > 0) {
        const std::int32_t edge = l.columnPanes[1].right;
        Fill(dc, edge - 1, 0, edge + 2, l.gridRect.bottom, g.window.gridLineColour);
        VLine(dc, edge, 0, l.gridRect.bottom - 1, back);
    }

    const std::int32_t clientWidth = g.frame.clientWidth;
    const std::int32_t clientHeight = g.frame.clientHeight;
    RECT bar{};
    // Bars 0 and 1 are vertical and 2 and 3 horizontal, as DrawPanePart treats them.
    const bool hBars = ScrollBarRect(2, bar) || ScrollBarRect(3, bar);
    const bool vBars = ScrollBarRect(0, bar) || ScrollBarRect(1, bar);
    if (hBars) {
        RECT first{};
        // The bottom strip is painted with the face colour wherever the horizontal bars do not
        // cover it: before the first bar and after the last one.
        const std::int32_t stripEnd =
            ScrollBarRect(2, first) ? first.left : l.columnPanes[2].right + kSplitBarWidth;
        Fill(dc, 0, l.gridRect.bottom, stripEnd, clientHeight, s.faceColour);
        RECT last{};
        const std::int32_t afterBars = ScrollBarRect(3, last)   ? last.right
                                       : ScrollBarRect(2, last) ? last.right
                                                                : l.gridRect.right;
        Fill(dc, afterBars, l.gridRect.bottom, clientWidth, clientHeight, s.faceColour);
        if (vBars) {
            HLine(dc, afterBars, clientWidth - 1, l.gridRect.bottom, kBlack);
        }
    }
    if (vBars) {
        RECT top{};
        // The right strip is painted face colour from the top down to the first vertical bar, or
        // to the end of row pane 0.
        const std::int32_t stripEnd = ScrollBarRect(0, top) ? top.top : l.rowPanes[0].bottom;
        Fill(dc, l.gridRect.right, 0, clientWidth, stripEnd, s.faceColour);
    }

    // Six bands, one per pixel of kSplitBarWidth, giving a raised bar: black, highlight, two of
    // face, shadow, black.
    const std::array<COLORREF, 6> bands{kBlack,       s.highlightColour, s.faceColour,
                                        s.faceColour, s.shadowColour,    kBlack};
    if (VerticalSplitOn() && l.splitX < l.gridRect.right) {
        for (std::size_t i = 0; i < bands.size(); ++i) {
            VLine(dc, l.splitX + static_cast<std::int32_t>(i), 0, clientHeight - 1, bands[i]);
        }
    }
    if (HorizontalSplitOn() && l.splitY < l.gridRect.bottom) {
        for (std::size_t i = 0; i < bands.size(); ++i) {
            HLine(dc, 0, clientWidth - 1, l.splitY + static_cast<std::int32_t>(i), bands[i]);
        }
    }
}

// One visible column of a pane with its inclusive horizontal span.
struct ColumnSpan {
    std::uint16_t column;
    std::int32_t left;
    std::int32_t right;
};

// Spans start at the pane's left edge and accumulate widths. Column pane 1 is scanned from column
// 0 to the end; the other panes only from firstColumn to lastColumn. Columns outside the pane or
// hidden are skipped, and zero-width columns add no span.
std::vector<ColumnSpan> VisibleColumns(int columnPane)
{
    GridInstance& g = G();
    const ColumnPaneGeometry& p = g.layout.columnPanes[static_cast<std::size_t>(columnPane)];
    const auto count = static_cast<std::uint16_t>(g.cols.columns.size());
    std::vector<ColumnSpan> spans;
    const std::uint16_t from = columnPane == 1 ? 0 : p.firstColumn;
    const std::uint32_t to = columnPane == 1 ? count : std::min<std::uint32_t>(p.lastColumn + 1u, count);
    std::int32_t x = p.left;
    for (std::uint32_t c = from; c < to; ++c) {
        const auto col = static_cast<std::uint16_t>(c);
        if (!IsColumnInPane(columnPane, col) || Hidden(g.cols.columns[col])) {
            continue;
        }
        const std::int32_t w = ShownWidth(g.cols.columns[col]);
        if (w > 0) {
            spans.push_back({col, x, x + w - 1});
        }
        x += w;
    }
    return spans;
}

// Paints one pane (pane number with column pane 1..3); false when the grid went away.
bool PaintPane(DeviceContext& dc, const RECT& rect, int pane, const GridColours& grid)
{
    GridInstance& g = G();
    const LayoutState& l = g.layout;
    // ColumnPaneOf and RowPaneOf split the pane number into its column pane and row pane.
    const int columnPane = ColumnPaneOf(pane);
    const int rowPane = RowPaneOf(pane);
    const ColumnPaneGeometry& cp = l.columnPanes[static_cast<std::size_t>(columnPane)];
    const RowPaneGeometry& rp = l.rowPanes[static_cast<std::size_t>(rowPane)];
    if (!Touches(rect, cp.left, rp.top, cp.right, rp.bottom)) {
        return true;
    }
    const std::vector<ColumnSpan> columns = VisibleColumns(columnPane);
    if (columns.empty()) {
        return true;
    }
    const std::uint32_t style = Ctx().style;
    const std::int32_t heading = g.view.headingHeight;
    dc.SaveState();
    dc.IntersectClipRect(RECT{cp.left, rp.top, cp.right, rp.bottom});

    // Headings exist only in row pane 0. A pressed heading marks a selected column.
    if (rowPane == 0 && heading > 0 && rect.top < heading) {
        for (const ColumnSpan& s : columns) {
            if (s.right < rect.left || s.left >= rect.right) {
                continue;
            }
            const ColumnDescriptor& c = g.cols.columns[s.column];
            const std::uint32_t flags = ((c.flags & TBCS_HEADRIGHT)    ? DT_RIGHT
                                         : (c.flags & TBCS_HEADCENTER) ? DT_CENTER
                                                                       : DT_LEFT) |
                                        DT_VCENTER;
            if (!DrawButton(dc, RECT{s.left, 0, s.right, heading - 1}, c.heading, flags,
                            IsColumnSelected(s.column), kHeadingRow, s.column, pane)) {
                dc.RestoreState();
                return false;
            }
        }
    }

    // The rows of the pane with their inclusive vertical spans.
    const std::int32_t rows = g.rows.rowCount;
    std::vector<std::pair<std::int32_t, std::int32_t>> rowSpans; // row, top; bottom follows from the height
    std::vector<std::int32_t> bottoms;
    // A collapsed layout shows only the pane's first row, at the default row height, directly
    // under the heading.
    if (l.collapsed) {
        if (rp.firstRow < rows) {
            rowSpans.emplace_back(rp.firstRow, heading);
            bottoms.push_back(heading + g.view.defaultRowHeight - 1);
        }
    } else {
        // Cells of row pane 0 start below the heading.
        std::int32_t y = rp.top + (rowPane == 0 ? heading : 0);
        for (std::int32_t r = rp.firstRow; r < rows && r <= rp.lastRow; ++r) {
            const std::int32_t h = GetRowHeight(r);
            rowSpans.emplace_back(r, y);
            bottoms.push_back(y + h - 1);
            y += h;
        }
    }

    // Grid lines are drawn before the cells. The cell fills leave line pixels alone, so the lines
    // survive. Lines run from the first column's left to the last column's right, but no further
    // than the grid rectangle.
    if (!rowSpans.empty() && (style & (TBS_HGRID | TBS_VGRID))) {
        const std::int32_t left = columns.front().left;
        const std::int32_t right = std::min(columns.back().right, l.gridRect.right);
        const std::int32_t top = rowSpans.front().second;
        const std::int32_t bottom = bottoms.back();
        const COLORREF line = g.window.gridLineColour;
        if (style & TBS_HGRID) {
            for (const std::int32_t b : bottoms) {
                HLine(dc, left, right, b, line);
            }
            // The cells cover their own right pixel without vertical lines: the closing line stands after it.
            if (!(style & TBS_VGRID) && right + 1 >= rect.left && right + 1 < rect.right) {
                VLine(dc, right + 1, top, bottom, line);
            }
        }
        if (style & TBS_VGRID) {
            for (const ColumnSpan& s : columns) {
                // No line is drawn where a column reaches the pane's right edge.
                if (s.right < cp.right) {
                    VLine(dc, s.right, top, bottom, line);
                }
            }
            // With vertical lines only, a closing line is drawn under the last row, the
            // counterpart of the closing vertical line above.
            if (!(style & TBS_HGRID) && bottom + 1 >= rect.top && bottom + 1 < rect.bottom) {
                HLine(dc, left, right, bottom + 1, line);
            }
        }
    }

    for (std::size_t i = 0; i < rowSpans.size(); ++i) {
        const std::int32_t top = rowSpans[i].second;
        const std::int32_t bottom = bottoms[i];
        if (bottom < rect.top || top >= rect.bottom) {
            continue;
        }
        for (const ColumnSpan& s : columns) {
            if (s.right < rect.left || s.left >= rect.right) {
                continue;
            }
            // A result of 0 means the row's record cannot be read, and the rest of that row is
            // skipped. A negative result means the window went away, so painting stops with the
            // saved state restored.
            const int drawn =
                DrawCell(dc, grid, pane, rowSpans[i].first, s.column, RECT{s.left, top, s.right, bottom});
            if (drawn < 0) {
                dc.RestoreState();
                return false;
            }
            if (drawn == 0) {
                break;
            }
        }
    }
    dc.RestoreState();
    return true;
}

// Row labels of each row pane that the rectangle touches.
bool PaintLabels(DeviceContext& dc, const RECT& rect)
{
    GridInstance& g = G();
    const LayoutState& l = g.layout;
    const std::int32_t label = g.cols.rowLabelWidth;
    if (label <= 0 || rect.left >= label) {
        return true;
    }
    const std::uint16_t alignWord = g.cols.rowLabelFlags;
    // The vertical alignment bits are added to the label flags as they are.
    const std::uint32_t flags = ((alignWord & TBCS_RIGHT)    ? DT_RIGHT
                                 : (alignWord & TBCS_CENTER) ? DT_CENTER
                                                             : DT_LEFT) |
                                g.view.vertAlign;
    for (int rowPane = 0; rowPane < (HorizontalSplitOn() ? 2 : 1); ++rowPane) {
        const RowPaneGeometry& rp = l.rowPanes[static_cast<std::size_t>(rowPane)];
        const std::int32_t areaTop = rp.top + (rowPane == 0 ? g.view.headingHeight : 0);
        dc.SaveState();
        dc.IntersectClipRect(RECT{0, areaTop, label, rp.bottom});
        std::int32_t y = areaTop;
        // Rows above the rectangle are skipped but still advance y. The loop ends once y passes
        // the rectangle's bottom.
        const std::int32_t last = l.collapsed ? rp.firstRow : rp.lastRow;
        for (std::int32_t row = rp.firstRow; row < g.rows.rowCount && row <= last && y < rect.bottom; ++row) {
            const std::int32_t h = l.collapsed ? g.view.defaultRowHeight : GetRowHeight(row);
            if (y + h > rect.top) {
                std::string text(RowLabelText(row));
                if (text.empty() && (Ctx().style & TBS_ROWNUMBERS)) {
                    char number[16];
                    // A cached row shows its owner's key.
                    const long shown = InVirtualMode() ? CachedRowKey(row) : static_cast<long>(row) + 1;
                    std::snprintf(number, sizeof number, "%ld", shown);
                    text = number;
                }
                // A selected row's label is drawn pressed. The pane number given to the owner is
                // rowPane * 4.
                if (!DrawButton(dc, RECT{0, y, label - 1, y + h - 1}, text, flags, IsRowSelected(row), row,
                                kLabelColumn, rowPane * 4)) {
                    dc.RestoreState();
                    return false;
                }
            }
            y += h;
        }
        dc.RestoreState();
    }
    return true;
}

} // namespace

DeviceContext* PaintingContext()
{
    return paintContext;
}

std::int32_t DropArrowWidth()
{
    // Example: SM_CXVSCROLL 17 gives 10. Thin scroll bars still give at least 5.
    return std::max(5, Platform().system->GetSystemMetrics(SM_CXVSCROLL) - 7);
}

void DrawDropButton(DeviceContext& dc, const RECT& r, bool pressed)
{
    const SharedResources& s = Shared();
    const std::int32_t right = r.right - 1;
    const std::int32_t bottom = r.bottom - 1;
    Fill(dc, r.left, r.top, r.right, r.bottom, s.faceColour);
    VLine(dc, r.left, r.top, bottom - 1, pressed ? s.shadowColour : s.highlightColour);
    HLine(dc, r.left, right - 1, r.top, pressed ? s.shadowColour : s.highlightColour);
    if (!pressed) {
        VLine(dc, right - 1, r.top + 1, bottom - 1, s.shadowColour);
        HLine(dc, r.left + 1, right - 1, bottom - 1, s.shadowColour);
    }
    VLine(dc, right, r.top, bottom, kBlack);
    HLine(dc, r.left, right, bottom, kBlack);
    // A down arrow of four rows, 7 pixels wide at the top.
    const std::int32_t offset = pressed ? 1 : 0;
    // Each arrow row is two pixels shorter than the one above: 7, 5, 3 and 1 pixels wide. A
    // pressed arrow is shifted one pixel right and one pixel down.
    const std::int32_t cx = r.left + (r.right - r.left) / 2 + offset - 1;
    const std::int32_t cy = r.top + (r.bottom - r.top) / 2 - 2 + offset;
    for (std::int32_t i = 0; i < 4; ++i) {
        HLine(dc, cx - 3 + i, cx + 3 - i, cy + i, kBlack);
    }
}

std::string GetCellDisplayText(std::int32_t row, std::uint16_t column, std::int32_t width, DeviceContext* dc)
{
    GridInstance& g = G();
    const std::uint8_t* record = RowRecord(row);
    if (!record || column >= g.cols.columns.size()) {
        return {};
    }
    const ColumnDescriptor& c = g.cols.columns[column];
    const std::uint32_t attributes = RowAttributeRef(const_cast<std::uint8_t*>(record));
    // When a null text is configured and bit 0 of the cell's attribute flag word is set, the null
    // text replaces the value. Rows without attributes skip the check.
    if (!g.frame.nullText.empty() && attributes != 0 &&
        (g.attrs.store.CellFlagWord(attributes, static_cast<std::int16_t>(column)) & 1) != 0) {
        return g.frame.nullText;
    }
    switch (c.dataType) {
    case TBT_BITMAP:
    case TBT_UNKNOWN:
        return {};
    case TBT_DBBITMAP:
        return "<Bitmap>";
    case TBT_DBMEMO:
        return "<Memo>";
    default:
        // A null context and zero width ask the formatter for the text without measuring.
        return FormatColumnValue(c, record + c.valueOffset, dc, width);
    }
}

void GridPaint(DeviceContext& dc, const RECT& rect)
{
    GridInstance& g = G();
    LayoutState& l = g.layout;
    PaintScope scope(dc);
    dc.SaveState();
    dc.IntersectClipRect(rect);
    const GridColours grid = TakeGridColours();
    if (!CurrentWindowAlive()) {
        dc.RestoreState();
        return;
    }
    // With no columns the rectangle takes the background, and the overlays are still drawn.
    if (g.cols.columns.empty()) {
        dc.FillRect(rect, grid.back);
        DrawFocusCell(dc);
        DrawGridLines(dc, grid.back);
        DrawMouseTracking(dc);
        dc.RestoreState();
        return;
    }
    auto& cp = l.columnPanes;
    // Last visible columns and rows are recomputed for both panes on every paint, so the drawing
    // below uses the current sizes and scroll positions.
    cp[2].lastColumn = ComputeLastVisibleColumn(2, cp[2].firstColumn);
    cp[3].lastColumn = ComputeLastVisibleColumn(3, cp[3].firstColumn);
    for (int rp = 0; rp < 2; ++rp) {
        l.rowPanes[static_cast<std::size_t>(rp)].lastRow =
            ComputeLastVisibleRow(rp, l.rowPanes[static_cast<std::size_t>(rp)].firstRow);
    }

    // The space outside the cells is filled before the background mode and table font are set.
    // Pane 3 is filled only when the vertical split is on and pane 2's fill kept the window alive.
    bool alive = FillPaneOutside(dc, 2, grid) && (!VerticalSplitOn() || FillPaneOutside(dc, 3, grid));

    dc.SetBkMode(TRANSPARENT);
    if (g.window.hasTableFont) {
        dc.SelectFont(g.window.tableFont);
    }
    const std::int32_t heading = g.view.headingHeight;
    const std::int32_t label = g.cols.rowLabelWidth;
    if (alive && heading > 0 && label > 0 && Touches(rect, 0, 0, label, heading)) {
        alive = DrawButton(dc, RECT{0, 0, label - 1, heading - 1}, std::string(), DT_CENTER, false,
                           kHeadingRow, kLabelColumn, 0);
    }
    alive = alive && PaintLabels(dc, rect);
    dc.SetTextColor(grid.text);
    // All eight pane numbers are tried, skipping column pane 0 and panes that do not exist.
    for (int pane = 0; alive && pane < 8; ++pane) {
        if (ColumnPaneOf(pane) == 0 || !PaneExists(pane)) {
            continue;
        }
        alive = PaintPane(dc, rect, pane, grid);
    }
    if (alive) {
        DrawFocusCell(dc);
        DrawGridLines(dc, grid.back);
        // Tracking lines of a resize or split drag are overlay state: drawn last, over everything.
        DrawMouseTracking(dc);
    }
    dc.RestoreState();
}

void PaintWindow()
{
    const HWND hwnd = Ctx().window;
    WindowServices& services = Services(hwnd);
    RECT invalid{};
    // BeginPaint reports the invalid rectangle. EndPaint is skipped when painting destroyed the
    // window.
    DeviceContext* dc = services.BeginPaint(hwnd, &invalid);
    if (dc) {
        GridPaint(*dc, invalid);
    }
    if (CurrentWindowAlive()) {
        services.EndPaint(hwnd);
    }
}

void FillOutsideCells(DeviceContext* dc)
{
    if (!dc) {
        return;
    }
    GridInstance& g = G();
    // Only the background matters here. It comes from the table colour or the system window
    // colour, without asking the parent.
    const GridColours grid{0, g.attrs.tableColoursSet && g.attrs.tableColours.back != kColourNotSet
                                  ? g.attrs.tableColours.back
                                  : Platform().system->GetSysColor(COLOR_WINDOW)};
    FillPaneOutside(*dc, 2, grid) && (!VerticalSplitOn() || FillPaneOutside(*dc, 3, grid));
}

// Pixels the border takes on each side, matching DrawWindowBorder: two rings for styles 1, 3 and
// 4; a ring plus a four-pixel shadow for style 2; one ring for style 5; nothing for 0 and other
// values.
std::int32_t BorderMargin(std::uint16_t borderType)
{
    switch (borderType) {
    case 1:
    case 3:
    case 4:
        return 2;
    case 2:
        return 5;
    case 5:
        return 1;
    default:
        return 0;
    }
}

LRESULT NcCalcSize(LPARAM lParam)
{
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r) {
        return 0;
    }
    // Example: margin 5 on a rectangle 8 wide moves left up by 5 and right down to left. Right and
    // bottom never fall below left and top.
    const std::int32_t m = BorderMargin(G().window.borderStyle);
    // The caller's rectangle may lie anywhere; the margins saturate instead of wrapping.
    r->left = SaturateToInt32(std::int64_t{r->left} + m);
    r->top = SaturateToInt32(std::int64_t{r->top} + m);
    r->right = std::max(r->left, SaturateToInt32(std::int64_t{r->right} - m));
    r->bottom = std::max(r->top, SaturateToInt32(std::int64_t{r->bottom} - m));
    return 0;
}

void DrawWindowBorder(DeviceContext* frame)
{
    GridInstance& g = G();
    const HWND hwnd = Ctx().window;
    if (!frame || g.window.borderStyle == 0 || !Services(hwnd).IsWindowVisible(hwnd)) {
        return;
    }
    const SharedResources& s = Shared();
    const std::int32_t w = g.frame.clientWidth;
    const std::int32_t h = g.frame.clientHeight;
    // A ring d pixels outside the window: top and left in one colour, bottom and right in the other.
    auto ring = [&](std::int32_t d, COLORREF topLeft, COLORREF bottomRight) {
        // Example: d = 2 on a 100-pixel-wide client draws the top line from x -2 to 101 at y -2.
        // The bottom-right lines start one pixel in, so the corners take the top-left colour.
        HLine(*frame, -d, w - 1 + d, -d, topLeft);
        VLine(*frame, -d, -d, h - 1 + d, topLeft);
        HLine(*frame, -d + 1, w - 1 + d, h - 1 + d, bottomRight);
        VLine(*frame, w - 1 + d, -d + 1, h - 1 + d, bottomRight);
    };
    switch (g.window.borderStyle) {
    case 1:
        ring(1, s.shadowColour, kWhite);
        ring(2, s.shadowColour, kWhite);
        break;
    case 2:
        ring(1, kBlack, kBlack);
        // Style 2's shadow covers pixels w + 1 to w + 4 right of the client and h + 1 to h + 4
        // below it, offset 4 from the top and left to read as a drop shadow.
        Fill(*frame, w + 1, 4, w + 5, h + 5, s.shadowColour);
        Fill(*frame, 4, h + 1, w + 5, h + 5, s.shadowColour);
        break;
    case 3:
        ring(1, kWhite, s.shadowColour);
        ring(2, kWhite, s.shadowColour);
        break;
    case 4:
        ring(2, s.shadowColour, kWhite);
        ring(1, kWhite, s.shadowColour);
        break;
    case 5:
        ring(1, s.shadowColour, kWhite);
        break;
    default:
        break;
    }
}

void InvalidateParentUnderGrid()
{
    GridInstance& g = G();
    const HWND hwnd = Ctx().window;
    // Six pixels beyond the client area on each side, wider than the largest border margin, and
    // erased, so the old or new border area repaints.
    const RECT frame{-6, -6, g.frame.clientWidth + 6, g.frame.clientHeight + 6};
    Services(hwnd).InvalidateRect(hwnd, &frame, true);
}

void InvalidateFocusMark()
{
    GridInstance& g = G();
    const RECT& r = g.layout.focusRect;
    if (EmptyRect(r) || !g.frame.redraw) {
        return;
    }
    const HWND hwnd = Ctx().window;
    // The focus rectangle is inclusive, so the band grows by one pixel to the right and below.
    // Nothing is invalidated when no rectangle is known or redraw is off.
    const RECT band{r.left, r.top, r.right + 1, r.bottom + 1};
    Services(hwnd).InvalidateRect(hwnd, &band, false);
}

void ShowFocusFrame()
{
    GridInstance& g = G();
    g.frame.focusShown = true;
    if (EmptyRect(g.layout.focusRect)) {
        // When no focus rectangle is known yet, SetCellAreaRect(true) runs before the mark is
        // invalidated.
        SetCellAreaRect(true);
    }
    InvalidateFocusMark();
}

void HideFocusFrame()
{
    G().frame.focusShown = false;
    InvalidateFocusMark();
}

void RedrawCellNow(std::int32_t row, std::uint16_t column)
{
    // Invalidating and then updating paints the cell synchronously instead of waiting for the next
    // paint message.
    InvalidateCell(row, column, true);
    const HWND hwnd = Ctx().window;
    Services(hwnd).UpdateWindow(hwnd);
}

namespace msg {

LRESULT SetVertAlign(WPARAM wParam, LPARAM)
{
    // Only bits 0x4 and 0x8 are kept. AlignVertically acts on 4 (centre) and 8 (bottom); 0 and 12
    // leave text at the top.
    G().view.vertAlign = static_cast<std::uint32_t>(wParam) & 0xC;
    return InvalidateGridArea(true);
}

LRESULT SetGridLineColor(WPARAM, LPARAM lParam)
{
    G().window.gridLineColour = static_cast<COLORREF>(lParam);
    return InvalidateGridArea(true);
}

LRESULT GetGridLineColor(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(G().window.gridLineColour);
}

LRESULT SetFocusPen(WPARAM, LPARAM lParam)
{
    FocusPen& pen = G().layout.focusPen;
    const auto* record = reinterpret_cast<const FocusPenRecord*>(lParam);
    // The mark is invalidated before and after the change, so the area is repainted with the new
    // pen. A null record returns to the standard focus rectangle and leaves the other pen fields
    // as they were.
    InvalidateFocusMark();
    if (!record) {
        pen.custom = false;
    } else {
        pen = FocusPen{true, record->style, record->width, record->colour};
    }
    InvalidateFocusMark();
    return TBERR_OK;
}

LRESULT SetBorderStyle(WPARAM wParam, LPARAM)
{
    // Styles above 5 are refused, since BorderMargin and DrawWindowBorder know only 0 to 5.
    if (wParam > 5) {
        return TBERR_FAIL;
    }
    GridInstance& g = G();
    InvalidateParentUnderGrid();
    g.window.borderStyle = static_cast<std::uint16_t>(wParam);
    const HWND hwnd = Ctx().window;
    // FrameChanged makes the window recompute its frame through NcCalcSize with the new margin.
    // The window may be destroyed meanwhile, in which case the call returns without invalidating.
    Services(hwnd).FrameChanged(hwnd);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    InvalidateParentUnderGrid();
    return InvalidateGridArea(true);
}

LRESULT GetBorderStyle(WPARAM, LPARAM)
{
    return G().window.borderStyle;
}

LRESULT Draw(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the device context and lParam an optional rectangle. Without a rectangle the
    // whole client area is painted.
    auto* dc = reinterpret_cast<DeviceContext*>(wParam);
    if (!dc) {
        return TBERR_NULLARG;
    }
    const GridInstance& g = G();
    const auto* rect = reinterpret_cast<const RECT*>(lParam);
    GridPaint(*dc, rect ? *rect : RECT{0, 0, g.frame.clientWidth, g.frame.clientHeight});
    return TBERR_OK;
}

LRESULT DrawPanePart(WPARAM wParam, LPARAM lParam)
{
    auto* dc = reinterpret_cast<DeviceContext*>(lParam);
    RECT bar{};
    // wParam selects bar 0 to 3. An index out of range, or a bar that is not shown, returns
    // TBERR_OK without drawing.
    if (!dc || wParam > 3 || !ScrollBarRect(static_cast<int>(wParam), bar)) {
        return TBERR_OK;
    }
    const SharedResources& s = Shared();
    const bool vertical = wParam < 2;
    Fill(*dc, bar.left, bar.top, bar.right, bar.bottom, s.faceColour);
    // The arrow buttons at both ends, each as long as the bar is thick.
    const std::int32_t thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    const RECT first = vertical ? RECT{bar.left, bar.top, bar.right, bar.top + thick}
                                : RECT{bar.left, bar.top, bar.left + thick, bar.bottom};
    const RECT second = vertical ? RECT{bar.left, bar.bottom - thick, bar.right, bar.bottom}
                                 : RECT{bar.right - thick, bar.top, bar.right, bar.bottom};
    // Each button is raised with a highlight top and left edge and a black bottom and right edge.
    // No arrow glyphs are drawn on them.
    for (const RECT& button : {first, second}) {
        Fill(*dc, button.left, button.top, button.right, button.bottom, s.faceColour);
        VLine(*dc, button.left, button.top, button.bottom - 2, s.highlightColour);
        HLine(*dc, button.left, button.right - 2, button.top, s.highlightColour);
        VLine(*dc, button.right - 1, button.top, button.bottom - 1, kBlack);
        HLine(*dc, button.left, button.right - 1, button.bottom - 1, kBlack);
    }
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
