/*
 * Implements the column set. Table-wide settings are engine style or option bits, or single get
 * and set messages. Count, Remove, Move, Copy and Add do nothing without an engine window, and
 * they mark the control modified after changing the table. Work on one column first sends
 * TBM_SETTARGET, so the engine's next message applies to it. Sort levels are 0-based here and go
 * to the engine shifted by one. SortEnabled is the only state kept locally; Add and the late-bound
 * Item re-point the one embedded CColumn.
 */
#include "control/CColumns.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

namespace tabulon {

namespace {

constexpr std::uint32_t kStyleColumnResize = 0x8;
constexpr std::uint32_t kStyleColumnSelect = 0x400;
constexpr std::uint32_t kStyleMultiColumnSelect = 0x800;
constexpr std::uint32_t kStyleLabelNumbers = 0x2000;
constexpr std::uint32_t kStyleLabelTexts = 0x4000;
constexpr std::uint32_t kOptHideListArrow = 0x80000;

WPARAM SortLevel(qint16 level)
{
    // Level 0 becomes 1 and level 2 becomes 3 on the engine side.
    return static_cast<WPARAM>(level + 1);
}

} // namespace

CColumns::CColumns(CTabulonCtrl* control, QObject* parent)
    : QObject(parent), control_(control), column_(control, this)
{
}

void CColumns::target(qint32 index) const
{
    control_->grid().send(TBM_SETTARGET, static_cast<WPARAM>(static_cast<std::uint16_t>(index)), 0);
}

void CColumns::SetSortEnabled(bool on)
{
    // The flag is cached and compared, never read back from the engine. Setting the value it
    // already has sends nothing; this includes false at the start.
    if (on == sortEnabled_) {
        return;
    }
    sortEnabled_ = on;
    control_->grid().send(TBM_SORT, on ? 1 : 0);
}

qint32 CColumns::Count() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETCOLCOUNT));
}

void CColumns::SetCount(qint32 count)
{
    const CTabulon& grid = control_->grid();
    // With no window, or when the count is unchanged, nothing is sent and the control is not
    // marked modified.
    if (!grid.hasWindow() || grid.send(TBM_GETCOLCOUNT) == count) {
        return;
    }
    grid.send(TBM_SETCOLCOUNT, static_cast<WPARAM>(count));
    control_->setModified();
}

bool CColumns::AllowResize() const
{
    return control_->grid().styleBit(kStyleColumnResize);
}

void CColumns::SetAllowResize(bool on) const
{
    control_->grid().changeStyleBits(kStyleColumnResize, on);
}

qint16 CColumns::SelectType() const
{
    // The two style bits together encode the choice; StyleChoice maps them to one number.
    return StyleChoice(control_->grid(), kStyleColumnSelect, kStyleMultiColumnSelect);
}

void CColumns::SetSelectType(qint16 type) const
{
    SetStyleChoice(control_->grid(), kStyleColumnSelect, kStyleMultiColumnSelect, type);
}

qint16 CColumns::NumListItems() const
{
    return static_cast<qint16>(control_->grid().send(TBM_GETNUMLISTITEMS));
}

void CColumns::SetNumListItems(qint16 count) const
{
    control_->grid().send(TBM_SETNUMLISTITEMS, static_cast<WPARAM>(count));
}

bool CColumns::HideListArrow() const
{
    return control_->grid().optionBit(kOptHideListArrow);
}

void CColumns::SetHideListArrow(bool on) const
{
    control_->grid().changeOptionBits(kOptHideListArrow, on);
}

qint16 CColumns::LabelType() const
{
    return StyleChoice(control_->grid(), kStyleLabelNumbers, kStyleLabelTexts);
}

void CColumns::SetLabelType(qint16 type) const
{
    SetStyleChoice(control_->grid(), kStyleLabelNumbers, kStyleLabelTexts, type);
}

void CColumns::Remove(qint32 index)
{
    // Each structural change is skipped silently when the engine has no window.
    if (!control_->grid().hasWindow()) {
        return;
    }
    // Targeting names the column that TBM_REMOVECOL then removes.
    target(index);
    control_->grid().send(TBM_REMOVECOL);
    control_->setModified();
}

void CColumns::Move(qint32 source, qint32 dest)
{
    if (!control_->grid().hasWindow()) {
        return;
    }
    target(source);
    // The source comes from the target step and the destination from lParam.
    control_->grid().send(TBM_MOVECOL, 0, dest);
    control_->setModified();
}

void CColumns::Copy(qint32 source, qint32 dest)
{
    if (!control_->grid().hasWindow()) {
        return;
    }
    target(source);
    control_->grid().send(TBM_COPYCOL, 0, dest);
    control_->setModified();
}

qint32 CColumns::GetSelectCount() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETCOLSELCOUNT));
}

void CColumns::SelectRange(qint32 start, qint32 end, bool selectOn) const
{
    const CTabulon& grid = control_->grid();
    // Start 0 with end -1 is the whole-table case and uses a single message; any other pair
    // selects start and then extends the selection to end.
    if (start == 0 && end == -1) {
        grid.send(TBM_SELECTALLCOLS, selectOn ? 1 : 0);
        return;
    }
    grid.send(TBM_SELECTCOL, static_cast<WPARAM>(static_cast<std::uint16_t>(start)), selectOn ? 1 : 0);
    grid.send(TBM_SELECTCOLSTO, static_cast<WPARAM>(static_cast<std::uint16_t>(end)), selectOn ? 1 : 0);
}

qint32 CColumns::GetVisCount(qint16 pane) const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETVISCOLCOUNT, static_cast<WPARAM>(pane)));
}

qint32 CColumns::Add(qint32 index)
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // Without a window, an engine error code is returned in place of an index.
        return static_cast<qint32>(TBERR_UNKNOWNMSG);
    }
    const auto count = static_cast<qint32>(grid.send(TBM_GETCOLCOUNT));
    // Appending uses the current count as the new index. With 3 columns, Add(-1) answers 3, while
    // Add(1) inserts at 1 and answers 1.
    const bool append = count == 0 || index == -1;
    const qint32 added = append ? count : index;
    grid.send(TBM_SETTARGET, append ? kNewColumn : static_cast<WPARAM>(static_cast<std::uint16_t>(index)), 0);
    grid.send(TBM_ADDCOL);
    // After an insert or append, the late-bound column object points at the new column.
    column_.retarget(added);
    control_->setModified();
    return added;
}

qint32 CColumns::GetColWithName(const QString& name) const
{
    // The UTF-8 copy stays alive in a local variable until the engine call returns.
    const QByteArray utf8 = name.toUtf8();
    return static_cast<qint32>(control_->grid().send(TBM_GETCOLWITHNAME, 0, utf8.constData()));
}

qint32 CColumns::GetSelect(qint32 index) const
{
    const CTabulon& grid = control_->grid();
    if (index != -1) {
        return static_cast<qint32>(
            grid.send(TBM_GETNEXTSELCOL, static_cast<WPARAM>(static_cast<std::uint16_t>(index))));
    }
    // With no index, the style bit chooses the message: the first selected column under
    // multi-select, otherwise the single selected column.
    if (grid.styleBit(kStyleMultiColumnSelect)) {
        return static_cast<qint32>(grid.send(TBM_GETFIRSTSELCOL));
    }
    // Truncating to qint16 sign-extends the answer, so an engine answer of 65535 comes back as -1.
    return static_cast<qint16>(grid.send(TBM_GETSINGLESELCOL));
}

qint32 CColumns::SortKey(qint16 level) const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETSORTKEY, static_cast<WPARAM>(SortLevel(level))));
}

void CColumns::SetSortKey(qint16 level, qint32 column) const
{
    // The column goes in wParam and the level in lParam; the getters send the level the other way
    // round.
    control_->grid().send(TBM_SETSORTKEY, static_cast<WPARAM>(static_cast<std::uint16_t>(column)),
                          static_cast<LPARAM>(SortLevel(level)));
}

bool CColumns::SortAsc(qint16 level) const
{
    return control_->grid().send(TBM_GETSORTASC, 0, static_cast<LPARAM>(SortLevel(level))) > 0;
}

void CColumns::SetSortAsc(qint16 level, bool ascending) const
{
    control_->grid().send(TBM_SETSORTASC, ascending ? 1 : 0, static_cast<LPARAM>(SortLevel(level)));
}

bool CColumns::SortCaseI(qint16 level) const
{
    return control_->grid().send(TBM_GETSORTCASEI, 0, static_cast<LPARAM>(SortLevel(level))) > 0;
}

void CColumns::SetSortCaseI(qint16 level, bool caseInsensitive) const
{
    control_->grid().send(TBM_SETSORTCASEI, caseInsensitive ? 1 : 0, static_cast<LPARAM>(SortLevel(level)));
}

qint32 CColumns::FirstVisible(qint16 pane) const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // Without a window, this fixed value is answered.
        return 0xFFFE;
    }
    // The answer is cut to its unsigned low 16 bits, so it is never negative.
    return static_cast<std::uint16_t>(grid.send(TBM_GETFIRSTVISCOL, static_cast<WPARAM>(pane)));
}

void CColumns::SetFirstVisible(qint16 pane, qint32 column) const
{
    control_->grid().send(TBM_SETFIRSTVISCOL, static_cast<WPARAM>(static_cast<std::uint16_t>(column)), pane);
}

QObject* CColumns::itemObject(qint32 Index)
{
    // Every caller shares one object, so an earlier pointer from this method now refers to the new
    // index as well.
    column_.retarget(Index);
    return &column_;
}

const DispatchTable& CColumns::dispatch()
{
    using K = DispatchEntry::Kind;
    // Item appears twice, under the default member ID and under 21, and both entries reach the
    // same pair of methods.
    static const DispatchTable table({
        {DISPID_VALUE, "Item", K::IndexedProperty, "itemObject", "putItem", 1},
        {1, "SortEnabled", K::Property, "SortEnabled"},
        {2, "Count", K::Property, "Count"},
        {3, "AllowResize", K::Property, "AllowResize"},
        {4, "SelectType", K::Property, "SelectType"},
        {5, "NumListItems", K::Property, "NumListItems"},
        {6, "HideListArrow", K::Property, "HideListArrow"},
        {7, "LabelType", K::Property, "LabelType"},
        {8, "Remove", K::Method, "remove"},
        {9, "Move", K::Method, "move"},
        {10, "Copy", K::Method, "copy"},
        {11, "GetSelectCount", K::Method, "getSelectCount"},
        {12, "SelectRange", K::Method, "selectRange"},
        {13, "GetVisCount", K::Method, "getVisCount"},
        {14, "Add", K::Method, "add"},
        {15, "GetColWithName", K::Method, "getColWithName"},
        {16, "GetSelect", K::Method, "getSelect"},
        {17, "SortKey", K::IndexedProperty, "sortKey", "setSortKey", 1},
        {18, "SortAsc", K::IndexedProperty, "sortAsc", "setSortAsc", 1},
        {19, "SortCaseI", K::IndexedProperty, "sortCaseI", "setSortCaseI", 1},
        {20, "FirstVisible", K::IndexedProperty, "firstVisible", "setFirstVisible", 1},
        {21, "Item", K::IndexedProperty, "itemObject", "putItem", 1},
    });
    return table;
}

} // namespace tabulon
