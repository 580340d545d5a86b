/*
 * Keeps one static table that pairs each engine message number with its name and handler, and
 * looks a number up in constant time. A second array, built while compiling, holds one slot per
 * number from WM_USER to WM_USER + 270, and each slot points to that number's row in the table.
 * FindMessage checks the range and then reads the slot. FindHandler goes through FindMessage.
 * MessageTable hands out the whole table, in declaration order, null-handler rows included.
 */
#include "engine/MessageTable.h"

#include "engine/ColourFont.h"
#include "engine/ColumnModel.h"
#include "engine/DataBinding.h"
#include "engine/Editor.h"
#include "engine/FrameMessages.h"
#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/Painting.h"
#include "engine/RowLabels.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/SortKeys.h"
#include "engine/Sorting.h"
#include "engine/TableDefinition.h"
#include "engine/TableReset.h"
#include "engine/ValueParse.h"
#include "engine/VirtualRows.h"
#include "engine/WindowLife.h"

#include <array>

namespace tabulon {

namespace {

// One row per handled message number. A null handler is an area still to come; it answers -2 until built.
constexpr MessageEntry kTable[] = {
    {TBM_RESETTABLE, "TBM_RESETTABLE", msg::ResetTable},
    {TBM_RESETROWS, "TBM_RESETROWS", msg::ResetRows},
    {TBM_GETSTYLE, "TBM_GETSTYLE", msg::GetStyle},
    {TBM_SETSTYLE, "TBM_SETSTYLE", msg::SetStyle},
    {TBM_GETTABLEDEFSIZE, "TBM_GETTABLEDEFSIZE", msg::GetTableDefSize},
    {TBM_GETTABLEDEF, "TBM_GETTABLEDEF", msg::GetTableDef},
    {TBM_SETTABLEDEF, "TBM_SETTABLEDEF", msg::SetTableDef},
    {TBM_GETCOLCOUNT, "TBM_GETCOLCOUNT", msg::GetColCount},
    {TBM_SETCOLCOUNT, "TBM_SETCOLCOUNT", msg::SetColCount},
    {TBM_GETCOLFLAGS, "TBM_GETCOLFLAGS", msg::GetColFlags},
    {TBM_SETCOLFLAGS, "TBM_SETCOLFLAGS", msg::SetColFlags},
    {TBM_GETDATATYPE, "TBM_GETDATATYPE", msg::GetDataType},
    {TBM_SETDATATYPE, "TBM_SETDATATYPE", msg::SetDataType},
    {TBM_GETDATALEN, "TBM_GETDATALEN", msg::GetDataLen},
    {TBM_SETDATALEN, "TBM_SETDATALEN", msg::SetDataLen},
    {TBM_GETCOLWIDTH, "TBM_GETCOLWIDTH", msg::GetColWidth},
    {TBM_SETCOLWIDTH, "TBM_SETCOLWIDTH", msg::SetColWidth},
    {TBM_GETFORMAT, "TBM_GETFORMAT", msg::GetFormat},
    {TBM_SETFORMAT, "TBM_SETFORMAT", msg::SetFormat},
    {TBM_GETHEADING, "TBM_GETHEADING", msg::GetHeading},
    {TBM_SETHEADING, "TBM_SETHEADING", msg::SetHeading},
    {TBM_GETCOLNAME, "TBM_GETCOLNAME", msg::GetColName},
    {TBM_SETCOLNAME, "TBM_SETCOLNAME", msg::SetColName},
    {TBM_GETEXTRA1, "TBM_GETEXTRA1", msg::GetExtra1},
    {TBM_SETEXTRA1, "TBM_SETEXTRA1", msg::SetExtra1},
    {TBM_GETEXTRA2, "TBM_GETEXTRA2", msg::GetExtra2},
    {TBM_SETEXTRA2, "TBM_SETEXTRA2", msg::SetExtra2},
    {TBM_GETCOLWITHNAME, "TBM_GETCOLWITHNAME", msg::GetColWithName},
    {TBM_SETDROPPEDSTATE, "TBM_SETDROPPEDSTATE", msg::SetDroppedState},
    {TBM_GETDROPPEDSTATE, "TBM_GETDROPPEDSTATE", msg::GetDroppedState},
    {TBM_GETROWCOUNT, "TBM_GETROWCOUNT", msg::GetRowCount},
    {TBM_GETFIRSTVISROW, "TBM_GETFIRSTVISROW", msg::GetFirstVisRow},
    {TBM_SETFIRSTVISROW, "TBM_SETFIRSTVISROW", msg::SetFirstVisRow},
    {TBM_GETFIRSTVISCOL, "TBM_GETFIRSTVISCOL", msg::GetFirstVisCol},
    {TBM_SETFIRSTVISCOL, "TBM_SETFIRSTVISCOL", msg::SetFirstVisCol},
    {TBM_GETCURROW, "TBM_GETCURROW", msg::GetCurRow},
    {TBM_GETCURCOL, "TBM_GETCURCOL", msg::GetCurCol},
    {TBM_SETCURCELL, "TBM_SETCURCELL", msg::SetCurCell},
    {TBM_GETTARGETROW, "TBM_GETTARGETROW", msg::GetTargetRow},
    {TBM_GETTARGETCOL, "TBM_GETTARGETCOL", msg::GetTargetCol},
    {TBM_SETTARGET, "TBM_SETTARGET", msg::SetTarget},
    {TBM_GETROWDATA, "TBM_GETROWDATA", msg::GetRowData},
    {TBM_SETROWDATA, "TBM_SETROWDATA", msg::SetRowData},
    {TBM_INSERTROW, "TBM_INSERTROW", msg::InsertRow},
    {TBM_REMOVEROW, "TBM_REMOVEROW", msg::RemoveRow},
    {TBM_MOVEROW, "TBM_MOVEROW", msg::MoveRow},
    {TBM_COPYROW, "TBM_COPYROW", msg::CopyRow},
    {TBM_GETCOLDATA, "TBM_GETCOLDATA", msg::GetColData},
    {TBM_SETCOLDATA, "TBM_SETCOLDATA", msg::SetColData},
    {TBM_REMOVECOL, "TBM_REMOVECOL", msg::RemoveCol},
    {TBM_MOVECOL, "TBM_MOVECOL", msg::MoveCol},
    {TBM_COPYCOL, "TBM_COPYCOL", msg::CopyCol},
    {TBM_GETVALUE, "TBM_GETVALUE", msg::GetValue},
    {TBM_SETVALUE, "TBM_SETVALUE", msg::SetValue},
    {TBM_GETCELLRECT, "TBM_GETCELLRECT", msg::GetCellRect},
    {TBM_GETENDEDITCLICK, "TBM_GETENDEDITCLICK", msg::GetEndEditClick},
    {TBM_GETROWSELECTED, "TBM_GETROWSELECTED", msg::GetRowSelected},
    {TBM_SELECTROW, "TBM_SELECTROW", msg::SelectRow},
    {TBM_SELECTROWSTO, "TBM_SELECTROWSTO", msg::SelectRowsTo},
    {TBM_SELECTALLROWS, "TBM_SELECTALLROWS", msg::SelectAllRows},
    {TBM_GETROWSELCOUNT, "TBM_GETROWSELCOUNT", msg::GetRowSelCount},
    {TBM_GETSELROWS, "TBM_GETSELROWS", msg::GetSelRows},
    {TBM_GETFIRSTSELROW, "TBM_GETFIRSTSELROW", msg::GetFirstSelRow},
    {TBM_GETNEXTSELROW, "TBM_GETNEXTSELROW", msg::GetNextSelRow},
    {TBM_GETCOLSELECTED, "TBM_GETCOLSELECTED", msg::GetColSelected},
    {TBM_SELECTCOL, "TBM_SELECTCOL", msg::SelectCol},
    {TBM_SELECTCOLSTO, "TBM_SELECTCOLSTO", msg::SelectColsTo},
    {TBM_SELECTALLCOLS, "TBM_SELECTALLCOLS", msg::SelectAllCols},
    {TBM_GETCOLSELCOUNT, "TBM_GETCOLSELCOUNT", msg::GetColSelCount},
    {TBM_GETSELCOLS, "TBM_GETSELCOLS", msg::GetSelCols},
    {TBM_GETFIRSTSELCOL, "TBM_GETFIRSTSELCOL", msg::GetFirstSelCol},
    {TBM_GETNEXTSELCOL, "TBM_GETNEXTSELCOL", msg::GetNextSelCol},
    {TBM_GETEDITSEL, "TBM_GETEDITSEL", msg::GetEditSel},
    {TBM_SETEDITSEL, "TBM_SETEDITSEL", msg::SetEditSel},
    {TBM_GETVISROWCOUNT, "TBM_GETVISROWCOUNT", msg::GetVisRowCount},
    {TBM_GETVISCOLCOUNT, "TBM_GETVISCOLCOUNT", msg::GetVisColCount},
    {TBM_GETNOTIFYROW, "TBM_GETNOTIFYROW", msg::GetNotifyRow},
    {TBM_GETNOTIFYCOL, "TBM_GETNOTIFYCOL", msg::GetNotifyCol},
    {TBM_GETNOTIFYDATA, "TBM_GETNOTIFYDATA", msg::GetNotifyData},
    {TBM_GETCOLDEFSIZE, "TBM_GETCOLDEFSIZE", msg::GetColDefSize},
    {TBM_GETCOLDEFSHORT, "TBM_GETCOLDEFSHORT", msg::GetColDefShort},
    {TBM_SETCOLDEFSHORT, "TBM_SETCOLDEFSHORT", msg::SetColDefShort},
    {TBM_ADDCOL, "TBM_ADDCOL", msg::AddCol},
    {TBM_GETSINGLESELROW, "TBM_GETSINGLESELROW", msg::GetSingleSelRow},
    {TBM_GETSINGLESELCOL, "TBM_GETSINGLESELCOL", msg::GetSingleSelCol},
    {TBM_GETEDITKEYS, "TBM_GETEDITKEYS", msg::GetEditKeys},
    {TBM_SETEDITKEYS, "TBM_SETEDITKEYS", msg::SetEditKeys},
    {TBM_EDITCOMMAND, "TBM_EDITCOMMAND", msg::EditCommand},
    {TBM_GETMETRIC, "TBM_GETMETRIC", msg::GetMetric},
    {TBM_SETTABLECOLORS, "TBM_SETTABLECOLORS", msg::SetTableColors},
    {TBM_SETROWCOLORS, "TBM_SETROWCOLORS", msg::SetRowColors},
    {TBM_SETCOLCOLORS, "TBM_SETCOLCOLORS", msg::SetColColors},
    {TBM_SETCELLCOLORS, "TBM_SETCELLCOLORS", msg::SetCellColors},
    {TBM_RESETTABLECOLORS, "TBM_RESETTABLECOLORS", msg::ResetTableColors},
    {TBM_RESETALLCOLORS, "TBM_RESETALLCOLORS", msg::ResetAllColors},
    {TBM_RESETROWCOLORS, "TBM_RESETROWCOLORS", msg::ResetRowColors},
    {TBM_RESETCOLCOLORS, "TBM_RESETCOLCOLORS", msg::ResetColColors},
    {TBM_RESETCELLCOLORS, "TBM_RESETCELLCOLORS", msg::ResetCellColors},
    {TBM_VMREADY, "TBM_VMREADY", msg::VmReady},
    {TBM_VMGETROWDATA, "TBM_VMGETROWDATA", nullptr},
    {TBM_VMGETFIRST, "TBM_VMGETFIRST", nullptr},
    {TBM_VMGETLAST, "TBM_VMGETLAST", nullptr},
    {TBM_VMGETPREV, "TBM_VMGETPREV", nullptr},
    {TBM_VMGETNEXT, "TBM_VMGETNEXT", nullptr},
    {TBM_VMGETPERCENT, "TBM_VMGETPERCENT", nullptr},
    {TBM_SETPRIMARYSORT, "TBM_SETPRIMARYSORT", msg::SetPrimarySort},
    {TBM_SETROWFONT, "TBM_SETROWFONT", msg::SetRowFont},
    {TBM_SETCOLFONT, "TBM_SETCOLFONT", msg::SetColFont},
    {TBM_SETCELLFONT, "TBM_SETCELLFONT", msg::SetCellFont},
    {TBM_RESETALLFONTS, "TBM_RESETALLFONTS", msg::ResetAllFonts},
    {TBM_RESETROWFONT, "TBM_RESETROWFONT", msg::ResetRowFont},
    {TBM_RESETCOLFONT, "TBM_RESETCOLFONT", msg::ResetColFont},
    {TBM_RESETCELLFONT, "TBM_RESETCELLFONT", msg::ResetCellFont},
    {TBM_SETTABLEFONT, "TBM_SETTABLEFONT", msg::SetTableFont},
    {TBM_RESETTABLEFONT, "TBM_RESETTABLEFONT", msg::ResetTableFont},
    {TBM_GETPRIMARYSORTKEY, "TBM_GETPRIMARYSORTKEY", msg::GetPrimarySortKey},
    {TBM_GETSORTASC, "TBM_GETSORTASC", msg::GetSortAsc},
    {TBM_SETENDEDITCLICK, "TBM_SETENDEDITCLICK", msg::SetEndEditClick},
    {TBM_GETDEFROWHEIGHT, "TBM_GETDEFROWHEIGHT", msg::GetDefRowHeight},
    {TBM_SETDEFROWHEIGHT, "TBM_SETDEFROWHEIGHT", msg::SetDefRowHeight},
    {TBM_GETVERTALIGN, "TBM_GETVERTALIGN", msg::GetVertAlign},
    {TBM_SETVERTALIGN, "TBM_SETVERTALIGN", msg::SetVertAlign},
    {TBM_GETEDITKEY, "TBM_GETEDITKEY", msg::GetEditKey},
    {TBM_SETEDITKEY, "TBM_SETEDITKEY", msg::SetEditKey},
    {TBM_GETNULLSTRING, "TBM_GETNULLSTRING", msg::GetNullString},
    {TBM_SETNULLSTRING, "TBM_SETNULLSTRING", msg::SetNullString},
    {TBM_GETNULLFLAG, "TBM_GETNULLFLAG", msg::GetNullFlag},
    {TBM_SETNULLFLAG, "TBM_SETNULLFLAG", msg::SetNullFlag},
    {TBM_SETCURCELLCOLORS, "TBM_SETCURCELLCOLORS", msg::SetCurCellColors},
    {TBM_SETCURCELLFONT, "TBM_SETCURCELLFONT", msg::SetCurCellFont},
    {TBM_GETROWLABEL, "TBM_GETROWLABEL", msg::GetRowLabel},
    {TBM_SETROWLABEL, "TBM_SETROWLABEL", msg::SetRowLabel},
    {TBM_GETROWHEIGHT, "TBM_GETROWHEIGHT", msg::GetRowHeight},
    {TBM_SETROWHEIGHT, "TBM_SETROWHEIGHT", msg::SetRowHeight},
    {TBM_INVALIDATEROW, "TBM_INVALIDATEROW", msg::InvalidateRow},
    {TBM_INVALIDATECOL, "TBM_INVALIDATECOL", msg::InvalidateCol},
    {TBM_INVALIDATECELL, "TBM_INVALIDATECELL", msg::InvalidateCell},
    {TBM_MOVETONEXT, "TBM_MOVETONEXT", msg::MoveToNext},
    {TBM_MOVETOPREV, "TBM_MOVETOPREV", msg::MoveToPrev},
    {TBM_MAKEVISIBLE, "TBM_MAKEVISIBLE", msg::MakeVisible},
    {TBM_GETCOLEDITFLAGS, "TBM_GETCOLEDITFLAGS", msg::GetColEditFlags},
    {TBM_SETCOLEDITFLAGS, "TBM_SETCOLEDITFLAGS", msg::SetColEditFlags},
    {TBM_SETGRIDLINECOLOR, "TBM_SETGRIDLINECOLOR", msg::SetGridLineColor},
    {TBM_GETOPTIONS, "TBM_GETOPTIONS", msg::GetOptions},
    {TBM_SETOPTIONS, "TBM_SETOPTIONS", msg::SetOptions},
    {TBM_GETLIST, "TBM_GETLIST", msg::GetList},
    {TBM_SETLIST, "TBM_SETLIST", msg::SetList},
    {TBM_GETTABLEDEFARRAYS, "TBM_GETTABLEDEFARRAYS", msg::GetTableDefArrays},
    {TBM_SETTABLEDEFARRAYS, "TBM_SETTABLEDEFARRAYS", msg::SetTableDefArrays},
    {TBM_GETCOLDEF, "TBM_GETCOLDEF", msg::GetColDef},
    {TBM_SETCOLDEF, "TBM_SETCOLDEF", msg::SetColDef},
    {TBM_SETSORTKEY, "TBM_SETSORTKEY", msg::SetSortKey},
    {TBM_GETSORTKEY, "TBM_GETSORTKEY", msg::GetSortKey},
    {TBM_SORT, "TBM_SORT", msg::Sort},
    {TBM_SETCURROWCELLATTR, "TBM_SETCURROWCELLATTR", msg::SetCurRowCellAttr},
    {TBM_GETEDITHWND, "TBM_GETEDITHWND", msg::GetEditHwnd},
    {TBM_GETTABLECOLORS, "TBM_GETTABLECOLORS", msg::GetTableColors},
    {TBM_GETROWCOLORS, "TBM_GETROWCOLORS", msg::GetRowColors},
    {TBM_GETCOLCOLORS, "TBM_GETCOLCOLORS", msg::GetColColors},
    {TBM_GETCELLCOLORS, "TBM_GETCELLCOLORS", msg::GetCellColors},
    {TBM_GETCURCELLCOLORS, "TBM_GETCURCELLCOLORS", msg::GetCurCellColors},
    {TBM_GETROWRESIZE, "TBM_GETROWRESIZE", msg::GetRowResize},
    {TBM_SETROWRESIZE, "TBM_SETROWRESIZE", msg::SetRowResize},
    {TBM_SETREPLY, "TBM_SETREPLY", msg::SetReply},
    {TBM_GETGRIDLINECOLOR, "TBM_GETGRIDLINECOLOR", msg::GetGridLineColor},
    {TBM_INSERTCOL, "TBM_INSERTCOL", msg::InsertCol},
    {TBM_SETSORTASC, "TBM_SETSORTASC", msg::SetSortAsc},
    {TBM_GETSORTCASEI, "TBM_GETSORTCASEI", msg::GetSortCaseI},
    {TBM_SETSORTCASEI, "TBM_SETSORTCASEI", msg::SetSortCaseI},
    {TBM_GETLISTHWND, "TBM_GETLISTHWND", msg::GetListHwnd},
    {TBM_GETTOTAL, "TBM_GETTOTAL", msg::GetTotal},
    {TBM_MODIFYSTYLE, "TBM_MODIFYSTYLE", msg::ModifyStyle},
    {TBM_GETSTYLE2, "TBM_GETSTYLE2", msg::GetStyle2},
    {TBM_GETTYPEDVALUE, "TBM_GETTYPEDVALUE", msg::GetTypedValue},
    {TBM_ADDMENUITEM, "TBM_ADDMENUITEM", msg::AddMenuItem},
    {TBM_GETMENUCOMMAND, "TBM_GETMENUCOMMAND", msg::GetMenuCommand},
    {TBM_GETRECTKIND, "TBM_GETRECTKIND", msg::GetRectKind},
    {TBM_SETRECTKIND, "TBM_SETRECTKIND", msg::SetRectKind},
    {TBM_GETLEFTPANEWIDTH, "TBM_GETLEFTPANEWIDTH", msg::GetLeftPaneWidth},
    {TBM_GETTOPPANEHEIGHT, "TBM_GETTOPPANEHEIGHT", msg::GetTopPaneHeight},
    {TBM_GETNOTIFYAREA, "TBM_GETNOTIFYAREA", msg::GetNotifyArea},
    {TBM_GETPANE, "TBM_GETPANE", msg::GetPane},
    {TBM_GETNUMLISTITEMS, "TBM_GETNUMLISTITEMS", msg::GetNumListItems},
    {TBM_SETNUMLISTITEMS, "TBM_SETNUMLISTITEMS", msg::SetNumListItems},
    {TBM_GETCURSOR, "TBM_GETCURSOR", msg::GetCursor},
    {TBM_SETCURSOR, "TBM_SETCURSOR", msg::SetCursor},
    {TBM_SETFOCUSPEN, "TBM_SETFOCUSPEN", msg::SetFocusPen},
    {TBM_VMQUEUEOP, "TBM_VMQUEUEOP", msg::VmQueueOp},
    {TBM_INSERTATCURROW, "TBM_INSERTATCURROW", msg::InsertAtCurRow},
    {TBM_REMOVECURROW, "TBM_REMOVECURROW", msg::RemoveCurRow},
    {TBM_GETCELLSELECTED, "TBM_GETCELLSELECTED", msg::GetCellSelected},
    {TBM_GETSELBLOCK, "TBM_GETSELBLOCK", msg::GetSelBlock},
    {TBM_SELECTBLOCK, "TBM_SELECTBLOCK", msg::SelectBlock},
    {TBM_GETEDITVALUE, "TBM_GETEDITVALUE", msg::GetEditValue},
    {TBM_SETROWCOUNT, "TBM_SETROWCOUNT", msg::SetRowCount},
    {TBM_GETNOTIFYBLOCK, "TBM_GETNOTIFYBLOCK", msg::GetNotifyBlock},
    {TBM_FINDTEXT, "TBM_FINDTEXT", msg::FindText},
    {TBM_SEARCH, "TBM_SEARCH", msg::Search},
    {TBM_GETLISTSIZE, "TBM_GETLISTSIZE", msg::GetListSize},
    {TBM_SETBORDERSTYLE, "TBM_SETBORDERSTYLE", msg::SetBorderStyle},
    {TBM_GETBORDERSTYLE, "TBM_GETBORDERSTYLE", msg::GetBorderStyle},
    {TBM_SETDEFVAL, "TBM_SETDEFVAL", msg::SetDefVal},
    {TBM_GETDEFVAL, "TBM_GETDEFVAL", msg::GetDefVal},
    {TBM_SETLEFTPANEWIDTH, "TBM_SETLEFTPANEWIDTH", msg::SetLeftPaneWidth},
    {TBM_SETTOPPANEHEIGHT, "TBM_SETTOPPANEHEIGHT", msg::SetTopPaneHeight},
    {TBM_SETPANE, "TBM_SETPANE", msg::SetPane},
    {TBM_SETEDITVALUE, "TBM_SETEDITVALUE", msg::SetEditValue},
    {TBM_WIDTHTOPIXELS, "TBM_WIDTHTOPIXELS", msg::WidthToPixels},
    {TBM_PIXELSTOWIDTH, "TBM_PIXELSTOWIDTH", msg::PixelsToWidth},
    {TBM_GETCOLFONT, "TBM_GETCOLFONT", msg::GetColFont},
    {TBM_GETCELLFONT, "TBM_GETCELLFONT", msg::GetCellFont},
    {TBM_GETROWFONT, "TBM_GETROWFONT", msg::GetRowFont},
    {TBM_SETVMDATAKEY, "TBM_SETVMDATAKEY", msg::SetVmDataKey},
    {TBM_GETVMDATAKEY, "TBM_GETVMDATAKEY", msg::GetVmDataKey},
    {TBM_GETCELLATPOINT, "TBM_GETCELLATPOINT", msg::GetCellAtPoint},
    {TBM_SETOWNERDATA, "TBM_SETOWNERDATA", msg::SetOwnerData},
    {TBM_GETCOLOFFSET, "TBM_GETCOLOFFSET", msg::GetColOffset},
    {TBM_DRAW, "TBM_DRAW", msg::Draw},
    {TBM_DRAWPANEPART, "TBM_DRAWPANEPART", msg::DrawPanePart},
    {TBM_INSERTCOLAT, "TBM_INSERTCOLAT", msg::InsertColAt},
    {TBM_INVALIDATEALL, "TBM_INVALIDATEALL", msg::InvalidateAll},
    {TBM_SNAPSHOTLAYOUT, "TBM_SNAPSHOTLAYOUT", msg::SnapshotLayout},
    {TBM_RESTORELAYOUT, "TBM_RESTORELAYOUT", msg::RestoreLayout},
    {TBM_FREELAYOUT, "TBM_FREELAYOUT", msg::FreeLayout},
    {TBM_GETEDITSTATE, "TBM_GETEDITSTATE", msg::GetEditState},
    {TBM_RESOLVECOLREF, "TBM_RESOLVECOLREF", msg::ResolveColRef},
    {TBM_NOTIFY, "TBM_NOTIFY", msg::Notify},
    {TBM_GETROWCELLATTRS, "TBM_GETROWCELLATTRS", msg::GetRowCellAttrs},
    {TBM_SETROWCELLATTRS, "TBM_SETROWCELLATTRS", msg::SetRowCellAttrs},
    {TBM_CLEARNOUPDATE, "TBM_CLEARNOUPDATE", msg::ClearNoUpdate},
    {TBM_SETNOUPDATE, "TBM_SETNOUPDATE", msg::SetNoUpdate},
    {TBM_DBADDFIELD, "TBM_DBADDFIELD", msg::DbAddField},
    {TBM_DBATTACH, "TBM_DBATTACH", msg::DbAttach},
    {TBM_DBDETACH, "TBM_DBDETACH", msg::DbDetach},
    {TBM_DBFETCHROW, "TBM_DBFETCHROW", msg::DbFetchRow},
    {TBM_DBFETCHROW2, "TBM_DBFETCHROW2", msg::DbFetchRow2},
    {TBM_DBFETCHROW3, "TBM_DBFETCHROW3", msg::DbFetchRow3},
};

// The lowest number the index covers; FindMessage turns away anything below it.
constexpr UINT kFirst = WM_USER;
// The highest number the index covers, so the index holds 271 slots. Every number in kTable must
// lie from kFirst to kLast; a row past either end would index outside the array while the constant
// is being evaluated, so the build fails rather than the lookup.
constexpr UINT kLast = WM_USER + 270;

// The table's rows by message number, built by the compiler.
constexpr auto kIndex = [] {
    // The braces set every slot to null, so a number in range with no row in the table reads back
    // as null.
    std::array<const MessageEntry*, kLast - kFirst + 1> a{};
    // The rows are walked in declaration order. If two rows share a number, the later one's
    // address overwrites the earlier one, and only the later row is ever found.
    for (const MessageEntry& e : kTable) {
        // Subtracting kFirst turns the message number into a slot from 0 to 270; for example,
        // WM_USER + 3 lands in slot 3. The stored pointer addresses the row in kTable itself,
        // which lives as long as the program.
        a[e.number - kFirst] = &e;
    }
    // The array is returned by value into kIndex, and the immediately called lambda runs during
    // constant evaluation because kIndex is constexpr.
    return a;
}();

} // namespace

// Gives read-only access to every row in declaration order, including the rows whose handler is
// null, so a caller can list names and numbers without the index.
std::span<const MessageEntry> MessageTable()
{
    // The array converts to a span of its full length; no copy is made and the span stays valid
    // for the program's lifetime.
    return kTable;
}

// Returns the table row for a number, or null when the number has no row. The cost is the same for
// every number: one range check and one array read.
const MessageEntry* FindMessage(UINT number)
{
    // Both bounds are checked before the subtraction. Otherwise a number below WM_USER would wrap
    // around as an unsigned value and index far past the array. For example, WM_USER - 1 fails the
    // first test and WM_USER + 271 fails the second.
    if (number < kFirst || number > kLast) {
        return nullptr;
    }
    // A number inside the range that no row claims still yields null here, because its slot was
    // never written.
    return kIndex[number - kFirst];
}

// Returns the handler to call for a number. The result is null both for a number that is not in
// the table and for a row whose handler is null, so a caller cannot tell these cases apart and
// must treat them the same way.
MessageHandler FindHandler(UINT number)
{
    // The lookup, including the range check, goes through FindMessage, so both functions always
    // agree on which numbers exist.
    const MessageEntry* e = FindMessage(number);
    // A row with a null handler passes its null through unchanged.
    return e ? e->handler : nullptr;
}

} // namespace tabulon
