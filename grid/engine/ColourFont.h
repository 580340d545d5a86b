// Colours and fonts that the owner sets at table, column, row and cell level, for the headings, the row
// labels, the corner and the current cell: the get, set and reset messages, the option word, and the
// resolution that painting uses. Row, cell and label attributes live in the attribute store's row and cell
// entries; column, heading, all-headings, all-labels, corner and current-cell attributes are single
// references into the column colour and font tables.
#pragma once

#include "engine/AttributeStore.h"
#include "engine/Win.h"

#include <cstdint>

namespace tabulon {

// The outcome of a resolution: kColourNotSet where no level sets the colour. For a data cell the painter
// then uses the grid's text colour and brush; for a heading, label or the corner the table foreground is
// already tried, so an unset text means the button text and an unset background the button face.
struct ResolvedColours {
    COLORREF text = kColourNotSet;
    COLORREF back = kColourNotSet;
};

// Data cell: the current-cell colours for the current cell, else the cell's own, the row's, the column's,
// and last the table's (normal: foreground and background; selected: the selected pair, and the system
// highlight colours when the table has none).
ResolvedColours ResolveCellColours(std::int32_t row, std::uint16_t column, bool selected);
// The current-cell font for the current cell, else the cell's, the row's, the column's; null for none (the
// table font stays).
const LOGFONT* ResolveCellFont(std::int32_t row, std::uint16_t column);

// Column heading (kLabelColumn: the corner above the labels): its own heading colours, else the
// all-headings colours, text last from the table foreground.
ResolvedColours ResolveHeadingColours(std::uint16_t column);
const LOGFONT* ResolveHeadingFont(std::uint16_t column);

// Row label: the label entry of the row, else the all-labels colours, text last from the table foreground.
ResolvedColours ResolveLabelColours(std::int32_t row);
const LOGFONT* ResolveLabelFont(std::int32_t row);

// True while any colour attribute exists at table, column, heading, label, corner, current-cell, row or
// cell level; a grid without any fills unselected cells with its own brush.
bool GridHasColourAttributes();
// True when the column or the cell itself carries colours (a standard check box is then painted in them).
bool CellOrColumnHasColours(std::int32_t row, std::uint16_t column);

// The table font (TBM_SETTABLEFONT or WM_SETFONT), or null.
const LOGFONT* TableFont();

namespace msg {
LRESULT SetTableColors(WPARAM, LPARAM);
LRESULT ResetTableColors(WPARAM, LPARAM);
LRESULT GetTableColors(WPARAM, LPARAM);
LRESULT SetRowColors(WPARAM, LPARAM);
LRESULT ResetRowColors(WPARAM, LPARAM);
LRESULT GetRowColors(WPARAM, LPARAM);
LRESULT SetColColors(WPARAM, LPARAM);
LRESULT ResetColColors(WPARAM, LPARAM);
LRESULT GetColColors(WPARAM, LPARAM);
LRESULT SetCellColors(WPARAM, LPARAM);
LRESULT ResetCellColors(WPARAM, LPARAM);
LRESULT GetCellColors(WPARAM, LPARAM);
LRESULT SetCurCellColors(WPARAM, LPARAM);
LRESULT GetCurCellColors(WPARAM, LPARAM);
LRESULT ResetAllColors(WPARAM, LPARAM);
LRESULT SetTableFont(WPARAM, LPARAM);
LRESULT ResetTableFont(WPARAM, LPARAM);
LRESULT SetRowFont(WPARAM, LPARAM);
LRESULT ResetRowFont(WPARAM, LPARAM);
LRESULT GetRowFont(WPARAM, LPARAM);
LRESULT SetColFont(WPARAM, LPARAM);
LRESULT ResetColFont(WPARAM, LPARAM);
LRESULT GetColFont(WPARAM, LPARAM);
LRESULT SetCellFont(WPARAM, LPARAM);
LRESULT ResetCellFont(WPARAM, LPARAM);
LRESULT GetCellFont(WPARAM, LPARAM);
LRESULT SetCurCellFont(WPARAM, LPARAM);
LRESULT ResetAllFonts(WPARAM, LPARAM);
LRESULT SetOptions(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
