// Layout and geometry: heights from the table font's text metrics, the row-label column, the panes and
// split bars, the placement of the pane scroll bars, the visible rows and columns of each pane, the
// rectangle of any cell, heading or label, the hit test of a point, and the invalidation of rows, columns,
// cells and the whole grid. Every function works on the grid of the current message.
//
// Panes: a column pane is 0 (row labels), 1 (locked columns), 2 (left) or 3 (right, while the vertical
// split is on); a row pane is 0 (top, with the heading row) or 1 (bottom, while the horizontal split is on);
// a pane number is column pane + 4 x row pane. Columns are 16-bit: kLabelColumn (-5) is the row-label
// column, kBeyondColumn (-6) lies past the last column. Rows are 32-bit: kHeadingRow (-4) is the heading
// row, kBeyondRow (-6) lies past the last row.
#pragma once

#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

class DeviceContext;

constexpr std::int32_t kBeyondRow = -6;
constexpr std::uint16_t kBeyondColumn = 0xFFFA;
// A walker that finds no column answers this (read as -1).
constexpr std::uint16_t kNoColumn = 0xFFFF;
// Span codes of GetRowSpan and GetColumnSpan: the band from 0 (-10), or from below the heading or right of
// the labels (-11), to the end of the pane's last visible row or column.
constexpr std::int32_t kSpanFromZero = -10;
constexpr std::int32_t kSpanFromInside = -11;
constexpr std::uint16_t kColumnSpanFromZero = 0xFFF6;
constexpr std::uint16_t kColumnSpanFromInside = 0xFFF5;

// Region codes of the hit test.
enum HitRegion : int {
    kHitNone = 0,
    kHitHeading = 1,
    kHitColumnBorder = 2,
    kHitCell = 3,
    kHitLabel = 4,
    kHitRowBorder = 5,
    kHitVerticalSplit = 6,
    kHitHorizontalSplit = 7,
};

constexpr int ColumnPaneOf(int pane)
{
    return pane & 3;
}
constexpr int RowPaneOf(int pane)
{
    return pane >> 2;
}

// Recomputes the whole view geometry; runs after every change of size, font, style, columns, widths, pane
// sizes, row height and heading.
void ComputeLayout();

bool VerticalSplitOn();
bool HorizontalSplitOn();
// A pane number exists when its column pane 3 is shown (vertical split) and its row pane 1 is shown
// (horizontal split).
bool PaneExists(int pane);

// Text line height of the table font (tmHeight + tmExternalLeading + 1).
std::int32_t TextLineHeight();

// Pane membership and column walkers. A walker that finds nothing answers kNoColumn.
bool IsColumnInPane(int columnPane, std::uint16_t column);
std::uint16_t FirstPaneColumn(int columnPane);
std::uint16_t LastPaneColumn(int columnPane);
std::uint16_t NextPaneColumn(int columnPane, std::uint16_t column); // next non-hidden column
std::uint16_t PrevPaneColumn(int columnPane, std::uint16_t column); // previous non-hidden column
std::uint16_t LastVisibleColumn(int columnPane);                    // the pane's last non-hidden column
std::uint16_t ComputeLastVisibleColumn(int columnPane, std::uint16_t first);
std::uint16_t FirstColumnToShow(int columnPane, std::uint16_t column);
// The pane's last fully shown column.
std::uint16_t LastFullColumn(int columnPane);

// Row walkers.
bool IsRowInPane(int rowPane, std::int32_t row);
std::int32_t ComputeLastVisibleRow(int rowPane, std::int32_t first);
std::int32_t FirstRowToShow(int rowPane, std::int32_t row);
std::int32_t LastFullRow(int rowPane);

// Spans: true when the row or column shows in the pane. Rows take kHeadingRow and the span codes;
// columns take kLabelColumn and the column span codes.
bool GetRowSpan(int rowPane, std::int32_t row, std::int32_t& top, std::int32_t& bottom);
bool GetColumnSpan(int columnPane, std::uint16_t column, std::int32_t& left, std::int32_t& right);
// 0, or TBERR_BADROW / TBERR_BADCOL when the row or column has no span in the pane (rect untouched). The
// rectangle's right and bottom are the last pixels inside.
LRESULT GetCellRect(int pane, std::int32_t row, std::uint16_t column, RECT& rect);

struct HitResult {
    int region = kHitNone;
    std::int32_t row = 0;
    std::uint16_t column = 0;
    std::uint16_t pane = 0;
};
HitResult HitTest(std::int32_t x, std::int32_t y);

// The record of TBM_GETCELLATPOINT: the point and where the results go.
struct CellAtPointRecord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t* pane = nullptr;
    std::int32_t* row = nullptr;
    std::uint16_t* column = nullptr;
};

// The rectangle of a pane scroll bar by its id (0 and 1 the vertical bars of row panes 0 and 1, 2 and 3 the
// horizontal bars of column panes 2 and 3); false while the bar is not enabled and shown.
bool ScrollBarRect(int id, RECT& rect);

// Column helpers shared with the editor and the painter.
bool IsColumnEditable(std::uint16_t column);
std::uint16_t CountLockedColumns();
std::int32_t LockedWidth();
bool HasBoundColumns();
void UpdateEditableColumnCount();

// The focus rectangle of the current cell in the current pane, grown over its neighbours for an
// overwrite column whose text does not fit. With force 0 nothing happens while the rectangle and the
// overflow flag stay as they are; otherwise an overflowing old and new rectangle are invalidated.
void SetCellAreaRect(bool force);
// The focus rectangle for the current cell (no invalidation); empty when the cell does not show.
RECT MeasureFocusRect(bool& overflow);

// Invalidation (each only sets the repaint-pending flag while redraw is off).
LRESULT InvalidateGridArea(bool erase = true);
LRESULT InvalidateRow(std::int32_t row, bool fromLeftEdge = true, bool erase = true);
LRESULT InvalidateColumn(std::uint16_t column, bool fromTopEdge = true, bool erase = true);
// The column and everything right of it in the panes that show it (after its width changed).
void InvalidateColumnAndRight(std::uint16_t column);
LRESULT InvalidateCell(std::int32_t row, std::uint16_t column, bool erase = true);
LRESULT InvalidatePaneColumns(int columnPane, bool erase = true);

// A context for measuring text with the grid's fonts (the paint pass's when one is under way).
DeviceContext* MeasuringContext();

namespace msg {
LRESULT GetCellRect(WPARAM, LPARAM);
LRESULT GetCellAtPoint(WPARAM, LPARAM);
LRESULT InvalidateRow(WPARAM, LPARAM);
LRESULT InvalidateCol(WPARAM, LPARAM);
LRESULT InvalidateCell(WPARAM, LPARAM);
LRESULT InvalidateAll(WPARAM, LPARAM);
LRESULT GetVisRowCount(WPARAM, LPARAM);
LRESULT GetVisColCount(WPARAM, LPARAM);
// The layout metrics in pixels: 1 the default row height, 2 the table's width (its shown columns, and 2 for
// the closing grid lines when there are any, plus the row labels), 3 the heading height, 4 the row-label
// width; -1 for another number.
LRESULT GetMetric(WPARAM, LPARAM);
LRESULT SetDefRowHeight(WPARAM, LPARAM);
LRESULT SetLeftPaneWidth(WPARAM, LPARAM);
LRESULT SetTopPaneHeight(WPARAM, LPARAM);
LRESULT GetLeftPaneWidth(WPARAM, LPARAM);
LRESULT GetTopPaneHeight(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
