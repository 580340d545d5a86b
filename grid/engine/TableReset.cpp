/*
 * Clears a grid instance to two depths. ResetRows drops the rows, the row cache, the write queue
 * and the row attributes, then puts the view back at row 0 of pane 2. ResetTable runs ResetRows
 * first, then drops the columns, the column attributes and the sort levels and restores the table
 * defaults. Both end by recomputing the layout and invalidating the grid area, so the next paint
 * sees the emptied state.
 */
#include "engine/TableReset.h"

#include "engine/DataBinding.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/Selection.h"
#include "engine/VirtualRows.h"
#include "engine/WindowTable.h"

namespace tabulon {

LRESULT ResetRows()
{
    GridInstance& g = Inst();
    if (g.frame.focusShown) {
        HideFocusFrame();
    }
    // Sent before any state is cleared. The window is checked right after, because the call can
    // leave it gone; in that case the reset ends with success and no state is touched.
    SendMessage(Ctx().window, TBM_EDITCOMMAND, 3, 0);
    if (!CurrentWindowAlive()) {
        return TBERR_OK;
    }
    AbandonRowCache();
    g.vm.ready = false;
    // Rows that are gone have nothing left to write.
    ForgetQueue();
    g.attrs.store.ClearRows();
    g.rows.block.clear();
    g.rows.block.shrink_to_fit();
    g.rows.rowCount = 0;
    g.view.currentRow = 0;
    ResetSelectionState();
    g.view.editing = false;
    g.view.editState = 0;
    g.rows.targetRow = 0;
    g.cols.targetColumn = 0;
    g.rows.rectKind = 2; // the target pane
    g.rows.rowRemembered = false;
    g.cols.columnRemembered = false;
    g.view.currentPane = 2;
    g.view.currentColumn = 0;
    ComputeLayout();
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT ResetTable()
{
    const LRESULT r = ResetRows();
    // Only a negative result from the row reset stops here, and then the column state is left as
    // it was.
    if (r < 0) {
        return r;
    }
    GridInstance& g = Inst();
    // The current cell's colour entry is released from the column colour store first, since its
    // index is zeroed next and the store is cleared after that.
    g.attrs.store.columnColours.Free(g.attrs.currentCellColours);
    g.attrs.currentCellColours = 0;
    // The column tables go below; every single reference into them goes with them.
    g.attrs.allHeadingColours = g.attrs.allLabelColours = g.attrs.cornerColours = 0;
    g.attrs.currentCellFont = g.attrs.allHeadingFont = g.attrs.allLabelFont = g.attrs.cornerFont = 0;
    // Cleared only after every index into the store has been zeroed above, so no field is left
    // naming a freed entry.
    g.attrs.store.ClearColumns();
    g.cols.columns.clear();
    g.cols.columns.shrink_to_fit();
    // Sort levels name columns; with the columns gone they are unset.
    g.cols.sortLevels = {};
    g.view.leftPaneWidth = 32000;
    g.view.topPaneHeight = 32000;
    g.cols.headingLines = 1;
    g.frame.redraw = true;
    g.frame.notificationsEnabled = true;
    g.view.editKeys = {VK_F2, VK_RETURN, VK_ESCAPE};
    g.view.defRowHeight = 0;
    g.view.headingHeightSetting = 0;
    g.view.vertAlign = 0;
    g.view.currentPane = 2;
    g.view.currentColumn = 0;
    g.cols.editableColumns = 0;
    g.frame.nullText = "[NULL]";
    // With no columns left, a record holds only the row header.
    g.cols.recordSize = kRowHeaderSize;
    g.cols.rowLabelWidth = 0;
    ComputeLayout();
    InvalidateGridArea();
    return TBERR_OK;
}

namespace msg {

LRESULT ResetTable(WPARAM, LPARAM)
{
    return tabulon::ResetTable();
}

LRESULT ResetRows(WPARAM, LPARAM)
{
    return tabulon::ResetRows();
}

} // namespace msg

} // namespace tabulon
