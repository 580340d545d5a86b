// The view geometry of one grid: the column and row panes with their edges, visible ranges and scroll-bar
// state, the split bars, the grid rectangle, the focus rectangle of the current cell and the focus pen.
// Layout computes it; scrolling sets the first visible row and column of each pane and the shown flags of
// the scroll bars; painting reads it. Right and bottom edges are the last pixel inside.
#pragma once

#include "engine/Win.h"

#include <array>
#include <cstdint>

namespace tabulon {

// One of the four vertical bands: 0 the row labels, 1 the locked columns, 2 the left pane, 3 the right pane
// (only while the vertical split is on). Panes 0 and 1 use only the edges and the width.
struct ColumnPaneGeometry {
    std::uint16_t firstColumn = 0;
    std::uint16_t lastColumn = 0; // the last column that shows at least partly
    bool barShown = false;        // the pane's horizontal scroll bar
    std::int32_t right = 0;
    std::int32_t left = 0;
    std::int32_t width = 0; // summed width of the pane's non-hidden columns
};

// One of the two horizontal bands: 0 the top pane with the heading row, 1 the bottom pane (only while the
// horizontal split is on).
struct RowPaneGeometry {
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0; // the last row that shows at least partly
    bool barShown = false;    // the pane's vertical scroll bar
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t wholeRows = 0; // default-height rows that fit whole
    std::int32_t partRows = 0;  // rows that fit at least partly
    float scale = 1.0f;         // rows per scroll-bar step
};

struct FocusPen {
    bool custom = false;
    std::int32_t style = 0;
    std::int32_t width = 0;
    COLORREF colour = 0;
};

struct LayoutState {
    FocusPen focusPen;
    bool focusOverflow = false; // the focus rectangle is wider than the current cell
    RECT focusRect{};           // empty: recomputed on demand
    std::array<ColumnPaneGeometry, 4> columnPanes{};
    std::array<RowPaneGeometry, 2> rowPanes{};
    std::int32_t splitX = 0;        // left edge of the 6-pixel vertical split bar
    std::int32_t splitY = 0;        // top edge of the 6-pixel horizontal split bar
    RECT gridRect{};                // the client area less the scroll bars
    bool collapsed = false;         // the drop-down grid shows only its heading and one row
    std::int32_t savedFirstRow = 0; // the first visible row of the dropped grid, kept while collapsed
};

} // namespace tabulon
