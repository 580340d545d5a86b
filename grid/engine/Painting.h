// Painting: the data cells of every visible pane with their colours, fonts, alignment, check boxes, bitmaps
// and drop-down buttons, the column headings and row labels as raised buttons (pressed while their column
// or row is selected), the grid lines, the divider of the locked columns, the split bars, the corners beside
// the scroll bars, and the window border in the frame around the client area. The focus mark of the current
// cell is an overlay: state that every paint pass draws last, so showing or hiding it only redraws its
// place. With the option word's paint-cell bit set, each heading, label and cell is offered to the owner
// first (TBN_PAINTCELL).
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <string>

namespace tabulon {

class DeviceContext;

// WM_CTLCOLORLISTBOX: the grid asks its parent for its colours with this record in wParam (filled with the
// window colours, which is what the default handling leaves) and itself in lParam.
struct CtlColours {
    COLORREF text = 0;
    COLORREF back = 0;
};

// The record of TBM_SETFOCUSPEN.
struct FocusPenRecord {
    std::int32_t style = 0;
    std::int32_t width = 0;
    COLORREF colour = 0;
};

// The device context of the paint pass under way (WM_PAINT or TBM_DRAW), or null.
DeviceContext* PaintingContext();

// Paints the part of the grid inside rect (client coordinates, right and bottom outside).
void GridPaint(DeviceContext& dc, const RECT& rect);

// The text a cell shows: the NULL text for a NULL cell (when the NULL text is not empty), nothing for a
// bitmap, the fixed text of the database types, else the value formatted for the width. A device context
// fits the text to the width.
std::string GetCellDisplayText(std::int32_t row, std::uint16_t column, std::int32_t width,
                               DeviceContext* dc = nullptr);

// A released or pressed drop-down button (the in-cell editor draws its own the same way).
void DrawDropButton(DeviceContext& dc, const RECT& rect, bool pressed);
// Width of the arrow of a drop-down button; the button is this + 7 pixels wide.
std::int32_t DropArrowWidth();

// The frame around the client area that a border style draws in, in pixels on every side.
std::int32_t BorderMargin(std::uint16_t borderType);
// WM_NCCALCSIZE: lParam points to the window rectangle, which becomes the client rectangle.
LRESULT NcCalcSize(LPARAM lParam);
// WM_NCPAINT: the border of the current border type, drawn into the frame's device context (client
// coordinates, so the frame lies at negative coordinates and beyond the client size).
void DrawWindowBorder(DeviceContext* frame);
// WM_SHOWWINDOW hiding a grid with a border: the frame around it is repainted.
void InvalidateParentUnderGrid();

// WM_PAINT while redraw is on.
void PaintWindow();
// WM_ERASEBKGND: the strips right of each column pane's last column and below each row pane's last row.
void FillOutsideCells(DeviceContext* dc);

// The focus mark: showing and hiding set the focus-shown flag and redraw its place.
void ShowFocusFrame();
void HideFocusFrame();
// Redraws the focus mark's place (before and after the focus rectangle moves).
void InvalidateFocusMark();

// Repaints a cell at once.
void RedrawCellNow(std::int32_t row, std::uint16_t column);

namespace msg {
LRESULT SetVertAlign(WPARAM, LPARAM);
LRESULT SetGridLineColor(WPARAM, LPARAM);
LRESULT GetGridLineColor(WPARAM, LPARAM);
LRESULT SetFocusPen(WPARAM, LPARAM);
LRESULT SetBorderStyle(WPARAM, LPARAM);
LRESULT GetBorderStyle(WPARAM, LPARAM);
LRESULT Draw(WPARAM, LPARAM);
LRESULT DrawPanePart(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
