/*
 * Presents the grid's row set to the program and to late-bound callers, forwarding each property
 * to the grid's option word, style word or a row message through control_->grid(). Operations on
 * one row (copy, move, remove, insert) first send TBM_SETTARGET and then the operation, so that
 * pair must stay in order. A single CRow member, row_, serves every Item lookup and Add: each
 * retargets it, so all references handed out share one object that follows the last index used.
 * add and itemObject are the late-bound entry points listed in the dispatch table.
 */
#include "control/CRows.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

namespace tabulon {

namespace {

// Bits of the grid's option word.
constexpr std::uint32_t kOptTrapDelete = 0x800;
constexpr std::uint32_t kOptTrapInsert = 0x400;
constexpr std::uint32_t kOptAutoRowInsert = 0x100;
constexpr std::uint32_t kOptRowResize = 0x200;
// Bits of the grid's style word, a separate word from the options, so 0x100 here does not clash
// with kOptAutoRowInsert.
constexpr std::uint32_t kStyleRowSelect = 0x100;
constexpr std::uint32_t kStyleMultiRowSelect = 0x200;
constexpr std::uint32_t kStyleHeadingMask = 0x30;
// Target sent in place of the caller's index when the grid has no rows yet.
constexpr std::int32_t kInsertIntoEmpty = -2;

} // namespace

CRows::CRows(CTabulonCtrl* control, QObject* parent) : QObject(parent), control_(control), row_(control, this)
{
}

bool CRows::TrapDeleteKey() const
{
    return control_->grid().optionBit(kOptTrapDelete);
}
void CRows::SetTrapDeleteKey(bool on) const
{
    control_->grid().changeOptionBits(kOptTrapDelete, on);
}
bool CRows::TrapInsertKey() const
{
    return control_->grid().optionBit(kOptTrapInsert);
}
void CRows::SetTrapInsertKey(bool on) const
{
    control_->grid().changeOptionBits(kOptTrapInsert, on);
}
bool CRows::AllowAutoRowInsert() const
{
    return control_->grid().optionBit(kOptAutoRowInsert);
}
void CRows::SetAllowAutoRowInsert(bool on) const
{
    control_->grid().changeOptionBits(kOptAutoRowInsert, on);
}
bool CRows::AllowResize() const
{
    return control_->grid().optionBit(kOptRowResize);
}
void CRows::SetAllowResize(bool on) const
{
    control_->grid().changeOptionBits(kOptRowResize, on);
}

qint32 CRows::Count() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETROWCOUNT));
}

void CRows::SetCount(qint32 count) const
{
    const CTabulon& grid = control_->grid();
    // Without a window nothing is sent, and a count equal to the current one is not resent.
    if (grid.hasWindow() && grid.send(TBM_GETROWCOUNT) != count) {
        grid.send(TBM_SETROWCOUNT, 0, count);
    }
}

qint16 CRows::SelectType() const
{
    return StyleChoice(control_->grid(), kStyleRowSelect, kStyleMultiRowSelect);
}

void CRows::SetSelectType(qint16 type) const
{
    SetStyleChoice(control_->grid(), kStyleRowSelect, kStyleMultiRowSelect, type);
}

qint16 CRows::VertAlign() const
{
    return static_cast<qint16>(control_->grid().send(TBM_GETVERTALIGN));
}

void CRows::SetVertAlign(qint16 align) const
{
    const CTabulon& grid = control_->grid();
    if (grid.hasWindow() && grid.send(TBM_GETVERTALIGN) != align) {
        grid.send(TBM_SETVERTALIGN, static_cast<WPARAM>(align));
    }
}

// Heading types 1, 2 and 3 are the style bits 0x30, 0x10 and 0x20.
qint16 CRows::HeadingType() const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // With no window the unknown-message error code is answered, cast to 16 bits.
        return static_cast<qint16>(TBERR_UNKNOWNMSG);
    }
    switch (grid.style() & kStyleHeadingMask) {
    case 0x30:
        return 1;
    case 0x10:
        return 2;
    case 0x20:
        return 3;
    default:
        return 0;
    }
}

void CRows::SetHeadingType(qint16 type) const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        return;
    }
    // Types other than 1 to 3 clear both heading bits, which reads back as type 0.
    std::uint32_t bits = 0;
    if (type == 1) {
        bits = 0x30;
    } else if (type == 2) {
        bits = 0x10;
    } else if (type == 3) {
        bits = 0x20;
    }
    const std::uint32_t old = grid.style();
    // Only the heading bits change: style 0x135 with type 2 becomes 0x105 | 0x10 = 0x115, and the
    // style is written only when it differs from the old one.
    const std::uint32_t now = (old & ~kStyleHeadingMask) | bits;
    if (now != old) {
        grid.setStyle(now);
    }
}

float CRows::Height() const
{
    // The default row height is kept by the control rather than read from a grid message.
    return control_->defaultRowHeight();
}

void CRows::SetHeight(float height) const
{
    control_->setDefaultRowHeight(height);
}

void CRows::Copy(qint32 source, qint32 dest) const
{
    // The source row is sent as the target; the destination travels with the copy message.
    control_->grid().send(TBM_SETTARGET, 0, source);
    control_->grid().send(TBM_COPYROW, 0, dest);
}

void CRows::Move(qint32 source, qint32 dest) const
{
    control_->grid().send(TBM_SETTARGET, 0, source);
    control_->grid().send(TBM_MOVEROW, 0, dest);
}

void CRows::Remove(qint32 index) const
{
    control_->grid().send(TBM_SETTARGET, 0, index);
    control_->grid().send(TBM_REMOVEROW);
}

qint32 CRows::GetSelectCount() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETROWSELCOUNT));
}

void CRows::SelectRange(qint32 start, qint32 end, bool selectOn) const
{
    const CTabulon& grid = control_->grid();
    // Start 0 with end -1 means every row and uses the single select-all message.
    if (start == 0 && end == -1) {
        grid.send(TBM_SELECTALLROWS, selectOn ? 1 : 0);
        return;
    }
    // Otherwise the start row is selected or deselected first, and the selection is then extended
    // to end.
    grid.send(TBM_SELECTROW, selectOn ? 1 : 0, start);
    grid.send(TBM_SELECTROWSTO, selectOn ? 1 : 0, end);
}

qint32 CRows::GetVisCount(qint16 pane) const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETVISROWCOUNT, static_cast<WPARAM>(pane)));
}

void CRows::Reset() const
{
    control_->grid().send(TBM_RESETROWS);
}

qint32 CRows::Add(qint32 index, const QVariantList& values)
{
    const CTabulon& grid = control_->grid();
    const LRESULT count = grid.send(TBM_GETROWCOUNT);
    // An empty grid is given kInsertIntoEmpty instead of the caller's index.
    grid.send(TBM_SETTARGET, 0, count > 0 ? index : kInsertIntoEmpty);
    const auto answer = static_cast<qint32>(grid.send(TBM_INSERTROW));
    // The insert's answer, the new row, becomes row_'s index before values are stored; SetValue
    // may move row_ further, but the insert's answer is what is returned.
    row_.retarget(answer);
    if (!values.isEmpty()) {
        row_.SetValue(values);
    }
    return answer;
}

qint32 CRows::add(qint32 Row, const QVariant& Data)
{
    // An absent argument means no values, and ValueList may also give none; in both cases the row
    // is inserted empty.
    const std::optional<QVariantList> list = Data.isValid() ? ValueList(Data) : std::nullopt;
    const qint32 answer = Add(Row);
    // The row is already inserted when a refused value raises the type mismatch.
    if (list && Refused(row_.SetValue(*list))) {
        RaiseDispatchError(kTypeMismatch);
    }
    return answer;
}

qint32 CRows::GetSelect(qint32 row) const
{
    const CTabulon& grid = control_->grid();
    // A row other than -1 asks for the next selected row after it; -1 asks for the first one,
    // through the multi-select or single-select message depending on the style bit.
    if (row != -1) {
        return static_cast<qint32>(grid.send(TBM_GETNEXTSELROW, 0, row));
    }
    if (grid.styleBit(kStyleMultiRowSelect)) {
        return static_cast<qint32>(grid.send(TBM_GETFIRSTSELROW));
    }
    return static_cast<qint32>(grid.send(TBM_GETSINGLESELROW));
}

qint32 CRows::FirstVisible(qint16 pane) const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETFIRSTVISROW, static_cast<WPARAM>(pane)));
}

void CRows::SetFirstVisible(qint16 pane, qint32 row) const
{
    control_->grid().send(TBM_SETFIRSTVISROW, static_cast<WPARAM>(pane), row);
}

QObject* CRows::itemObject(qint32 Row)
{
    // Every Item returns the same row_, so a reference obtained earlier now points at this row
    // too.
    row_.retarget(Row);
    return &row_;
}

const DispatchTable& CRows::dispatch()
{
    using K = DispatchEntry::Kind;
    // Item is listed under both DISPID_VALUE, which makes it the default member, and id 20.
    static const DispatchTable table({
        {DISPID_VALUE, "Item", K::IndexedProperty, "itemObject", "putItem", 1},
        {1, "TrapDeleteKey", K::Property, "TrapDeleteKey"},
        {2, "TrapInsertKey", K::Property, "TrapInsertKey"},
        {3, "AllowAutoRowInsert", K::Property, "AllowAutoRowInsert"},
        {4, "Count", K::Property, "Count"},
        {5, "AllowResize", K::Property, "AllowResize"},
        {6, "SelectType", K::Property, "SelectType"},
        {7, "VertAlign", K::Property, "VertAlign"},
        {8, "HeadingType", K::Property, "HeadingType"},
        {9, "Height", K::Property, "Height"},
        {10, "Copy", K::Method, "copy"},
        {11, "Move", K::Method, "move"},
        {12, "Remove", K::Method, "remove"},
        {13, "GetSelectCount", K::Method, "getSelectCount"},
        {14, "SelectRange", K::Method, "selectRange"},
        {15, "GetVisCount", K::Method, "getVisCount"},
        {16, "Reset", K::Method, "reset"},
        {17, "Add", K::Method, "add"},
        {18, "GetSelect", K::Method, "getSelect"},
        {19, "FirstVisible", K::IndexedProperty, "firstVisible", "setFirstVisible", 1},
        {20, "Item", K::IndexedProperty, "itemObject", "putItem", 1},
    });
    return table;
}

} // namespace tabulon
