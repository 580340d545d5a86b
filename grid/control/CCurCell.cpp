/*
 * Implements the current-cell object: editing keys, end-of-edit behaviour, focus pen, font,
 * colours, position, edit selection and the cell's value. Option and style flags are engine bits,
 * read and written directly. The three edit keys and the font are also stored in the control's
 * props_, and their getters answer from that copy rather than from the engine. The three focus-pen
 * fields are sent together on every change. Value and EditValue look up the current column's type
 * first, then convert between QVariant and the engine's raw cell bytes.
 */
#include "control/CCurCell.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

#include <vector>

namespace tabulon {

namespace {

constexpr std::uint32_t kOptTabToNextCell = 0x1;
constexpr std::uint32_t kOptEndEditTab = 0x2;
constexpr std::uint32_t kOptEndEditLfRtArrows = 0x4;
constexpr std::uint32_t kOptEndEditUpDnArrows = 0x8;
constexpr std::uint32_t kOptEndEditCtrlTab = 0x10;
constexpr std::uint32_t kOptEndEditClick = 0x20;
constexpr std::uint32_t kOptMoveColMajor = 0x40;
constexpr std::uint32_t kStyleCellEdit = 0x4;
constexpr WPARAM kCurrentCell = 1; // reference code of the current cell
// These codes serve both as the key slot in TBM_SETEDITKEYS and as the command in TBM_EDITCOMMAND.
constexpr int kBeginEdit = 1;
constexpr int kEndEdit = 2;
constexpr int kAbortEdit = 3;

// The pen is sent by address, as one block of three 32-bit fields in the order style, width,
// colour.
struct FocusPen {
    std::int32_t style = 0;
    std::int32_t width = 0;
    std::int32_t colour = 0;
};

} // namespace

CCurCell::CCurCell(CTabulonCtrl* control, QObject* parent) : QObject(parent), control_(control)
{
}

void CCurCell::sendFocusPen() const
{
    // While the style is -1, colour and width changes are only stored; they go to the engine
    // together with the next style other than -1.
    if (focusPenStyle_ == -1) {
        return;
    }
    FocusPen pen{focusPenStyle_, focusPenWidth_, focusPenColor_};
    control_->grid().send(TBM_SETFOCUSPEN, 0, &pen);
}

void CCurCell::SetFocusPenColor(qint32 colour)
{
    focusPenColor_ = colour;
    sendFocusPen();
}

void CCurCell::SetFocusPenWidth(qint16 width)
{
    focusPenWidth_ = width;
    sendFocusPen();
}

void CCurCell::SetFocusPenStyle(qint16 style)
{
    focusPenStyle_ = style;
    sendFocusPen();
}

void CCurCell::sendEditKey(int which, qint16 key) const
{
    control_->grid().send(TBM_SETEDITKEYS, static_cast<WPARAM>(which), key);
}

qint16 CCurCell::KeyForAbortEdit() const
{
    // The value is answered from the control's stored copy, without asking the engine.
    return control_->props_.keyForAbortEdit;
}
qint16 CCurCell::KeyForBeginEdit() const
{
    return control_->props_.keyForBeginEdit;
}
qint16 CCurCell::KeyForEndEdit() const
{
    return control_->props_.keyForEndEdit;
}

void CCurCell::SetKeyForAbortEdit(qint16 key)
{
    // The stored copy is updated first, so the getter matches what was sent.
    control_->props_.keyForAbortEdit = key;
    sendEditKey(kAbortEdit, key);
}

void CCurCell::SetKeyForBeginEdit(qint16 key)
{
    control_->props_.keyForBeginEdit = key;
    sendEditKey(kBeginEdit, key);
}

void CCurCell::SetKeyForEndEdit(qint16 key)
{
    control_->props_.keyForEndEdit = key;
    sendEditKey(kEndEdit, key);
}

bool CCurCell::EndEditTab() const
{
    return control_->grid().optionBit(kOptEndEditTab);
}
void CCurCell::SetEndEditTab(bool on) const
{
    control_->grid().changeOptionBits(kOptEndEditTab, on);
}
bool CCurCell::EndEditCtrlTab() const
{
    return control_->grid().optionBit(kOptEndEditCtrlTab);
}
void CCurCell::SetEndEditCtrlTab(bool on) const
{
    control_->grid().changeOptionBits(kOptEndEditCtrlTab, on);
}
bool CCurCell::EndEditLfRtArrows() const
{
    return control_->grid().optionBit(kOptEndEditLfRtArrows);
}
void CCurCell::SetEndEditLfRtArrows(bool on) const
{
    control_->grid().changeOptionBits(kOptEndEditLfRtArrows, on);
}
bool CCurCell::EndEditUpDnArrows() const
{
    return control_->grid().optionBit(kOptEndEditUpDnArrows);
}
void CCurCell::SetEndEditUpDnArrows(bool on) const
{
    control_->grid().changeOptionBits(kOptEndEditUpDnArrows, on);
}
bool CCurCell::EndEditClick() const
{
    return control_->grid().optionBit(kOptEndEditClick);
}
void CCurCell::SetEndEditClick(bool on) const
{
    control_->grid().changeOptionBits(kOptEndEditClick, on);
}
bool CCurCell::TabToNextCell() const
{
    return control_->grid().optionBit(kOptTabToNextCell);
}
void CCurCell::SetTabToNextCell(bool on) const
{
    control_->grid().changeOptionBits(kOptTabToNextCell, on);
}
bool CCurCell::MoveColMajor() const
{
    return control_->grid().optionBit(kOptMoveColMajor);
}
void CCurCell::SetMoveColMajor(bool on) const
{
    control_->grid().changeOptionBits(kOptMoveColMajor, on);
}

qint32 CCurCell::Column() const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // Without a window, this fixed value is answered; otherwise the engine's answer is cut to
        // its unsigned low 16 bits.
        return 0xFFFE;
    }
    return static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL));
}

void CCurCell::SetColumn(qint32 column) const
{
    const CTabulon& grid = control_->grid();
    // The current row is read first, so moving to another column keeps the row.
    grid.send(TBM_SETCURCELL, static_cast<WPARAM>(static_cast<std::uint16_t>(column)),
              grid.send(TBM_GETCURROW));
}

qint32 CCurCell::Row() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETCURROW));
}

void CCurCell::SetRow(qint32 row) const
{
    const CTabulon& grid = control_->grid();
    // The current column is read first, so changing the row keeps the column.
    grid.send(TBM_SETCURCELL, static_cast<WPARAM>(static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL))), row);
}

qint16 CCurCell::Pane() const
{
    return static_cast<qint16>(control_->grid().send(TBM_GETPANE));
}

void CCurCell::SetPane(qint16 pane) const
{
    control_->grid().send(TBM_SETPANE, static_cast<WPARAM>(static_cast<std::uint16_t>(pane)));
}

FontDescription CCurCell::Font() const
{
    // The font is answered from the control's copy, which SetFont keeps up to date.
    return control_->props_.curCellFont;
}

void CCurCell::SetFont(const FontDescription& font)
{
    control_->props_.curCellFont = font;
    // Zero is passed as the reset message, so this always sends a font.
    WriteFont(control_->grid(), TBM_SETCURCELLFONT, 0, 0, font);
}

QVariant CCurCell::EditValue() const
{
    const CTabulon& grid = control_->grid();
    const std::optional<ColumnType> type =
        ColumnTypeOf(grid, static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL)));
    if (!type) {
        return {};
    }
    // At least 64 bytes are offered for the engine's answer. For a 4-byte column, 64 bytes are
    // offered and then cut back to 4.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(type->length, 64), 0);
    if (grid.send(TBM_GETEDITVALUE, 0, buffer.data()) < 0) { // 1: the NULL text, read as its value
        return {};
    }
    // The buffer is cut back to the type's length, and never below one byte, before conversion.
    buffer.resize(std::max<std::size_t>(type->length, 1));
    return CellValueToVariant(type->type, buffer);
}

CellStatus CCurCell::SetEditValue(const QVariant& value) const
{
    const CTabulon& grid = control_->grid();
    const std::optional<ColumnType> type =
        ColumnTypeOf(grid, static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL)));
    if (!type) {
        return CellStatus::NoCell;
    }
    // The buffer is exactly the type's length. A failed conversion returns its own status before
    // anything is sent.
    std::vector<std::uint8_t> buffer(type->length, 0);
    const CellStatus status = VariantToCellValue(type->type, buffer, value);
    if (status != CellStatus::Stored) {
        return status;
    }
    // A negative engine answer is reported as NoCell, the same as when no column type is found.
    return grid.send(TBM_SETEDITVALUE, 0, buffer.data()) < 0 ? CellStatus::NoCell : CellStatus::Stored;
}

QVariant CCurCell::Value() const
{
    const CTabulon& grid = control_->grid();
    const std::optional<ColumnType> type =
        ColumnTypeOf(grid, static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL)));
    // The current cell is addressed by its reference code, so no target message is needed.
    return type ? ReadCellValue(grid, *type, kCurrentCell) : QVariant();
}

CellStatus CCurCell::SetValue(const QVariant& value) const
{
    const CTabulon& grid = control_->grid();
    const std::optional<ColumnType> type =
        ColumnTypeOf(grid, static_cast<std::uint16_t>(grid.send(TBM_GETCURCOL)));
    return type ? WriteCellValue(grid, *type, kCurrentCell, value) : CellStatus::NoCell;
}

void CCurCell::putEditValue(const QVariant& value)
{
    // Any status that Refused rejects becomes a type mismatch for the late-bound caller.
    if (Refused(SetEditValue(value))) {
        RaiseDispatchError(kTypeMismatch);
    }
}

void CCurCell::putValue(const QVariant& value)
{
    if (Refused(SetValue(value))) {
        RaiseDispatchError(kTypeMismatch);
    }
}

qint32 CCurCell::colour(int entry) const
{
    return ReadColourEntry(control_->grid(), TBM_GETCURCELLCOLORS, 0, entry);
}

void CCurCell::setColour(int entry, qint32 colour) const
{
    // There is no reset message for the current cell, so a colour is always written.
    WriteColourEntry(control_->grid(), TBM_GETCURCELLCOLORS, TBM_SETCURCELLCOLORS, 0, 0, entry, colour);
}

bool CCurCell::AllowCellEdit() const
{
    return control_->grid().styleBit(kStyleCellEdit);
}
void CCurCell::SetAllowCellEdit(bool on) const
{
    control_->grid().changeStyleBits(kStyleCellEdit, on);
}

qint32 CCurCell::hWndListBox() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETLISTHWND));
}

qint32 CCurCell::hWndEditBox() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETEDITHWND));
}

qint32 CCurCell::SelStart() const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        return 0xFFFE;
    }
    // The start is the low word of the engine's packed selection; without a window, a fixed value
    // is answered.
    return LOWORD(grid.send(TBM_GETEDITSEL));
}

void CCurCell::SetSelStart(qint32 start) const
{
    // Both ends are set to the start, which collapses the selection; start 5 gives (5, 5).
    control_->grid().send(TBM_SETEDITSEL, static_cast<WPARAM>(start), start);
}

qint32 CCurCell::SelLength() const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // Without a window, the length answered is 1.
        return 1;
    }
    const auto selection = static_cast<std::uint32_t>(grid.send(TBM_GETEDITSEL));
    // The length is the high word minus the low word: a selection from 3 to 7 gives 4.
    return static_cast<qint32>(HIWORD(selection)) - static_cast<qint32>(LOWORD(selection));
}

void CCurCell::SetSelLength(qint32 length) const
{
    const CTabulon& grid = control_->grid();
    // The start is kept, and the end becomes start plus length; start 3 with length 4 selects 3 to
    // 7.
    const qint32 start = LOWORD(grid.send(TBM_GETEDITSEL));
    grid.send(TBM_SETEDITSEL, static_cast<WPARAM>(start), start + length);
}

void CCurCell::MoveToNext() const
{
    control_->grid().send(TBM_MOVETONEXT);
}
void CCurCell::MoveToPrev() const
{
    control_->grid().send(TBM_MOVETOPREV);
}
void CCurCell::BeginEdit() const
{
    // Begin, end and abort all use one message and differ only in its command code.
    control_->grid().send(TBM_EDITCOMMAND, kBeginEdit);
}
void CCurCell::EndEdit() const
{
    control_->grid().send(TBM_EDITCOMMAND, kEndEdit);
}
void CCurCell::AbortEdit() const
{
    control_->grid().send(TBM_EDITCOMMAND, kAbortEdit);
}

const DispatchTable& CCurCell::dispatch()
{
    using K = DispatchEntry::Kind;
    // The table is built once, on the first call. Property entries name a Q_PROPERTY and Method
    // entries name a Q_INVOKABLE of CCurCell.
    static const DispatchTable table({
        {1, "FocusPenColor", K::Property, "FocusPenColor"},
        {2, "FocusPenWidth", K::Property, "FocusPenWidth"},
        {3, "FocusPenStyle", K::Property, "FocusPenStyle"},
        {4, "KeyForAbortEdit", K::Property, "KeyForAbortEdit"},
        {5, "KeyForBeginEdit", K::Property, "KeyForBeginEdit"},
        {6, "KeyForEndEdit", K::Property, "KeyForEndEdit"},
        {7, "EndEditTab", K::Property, "EndEditTab"},
        {8, "EndEditCtrlTab", K::Property, "EndEditCtrlTab"},
        {9, "EndEditLfRtArrows", K::Property, "EndEditLfRtArrows"},
        {10, "EndEditUpDnArrows", K::Property, "EndEditUpDnArrows"},
        {11, "EndEditClick", K::Property, "EndEditClick"},
        {12, "TabToNextCell", K::Property, "TabToNextCell"},
        {13, "MoveColMajor", K::Property, "MoveColMajor"},
        {14, "Column", K::Property, "Column"},
        {15, "Row", K::Property, "Row"},
        {16, "Pane", K::Property, "Pane"},
        {17, "Font", K::Property, "Font"},
        {18, "EditValue", K::Property, "EditValue"},
        {19, "BackColor", K::Property, "BackColor"},
        {20, "ForeColor", K::Property, "ForeColor"},
        {21, "SelBackColor", K::Property, "SelBackColor"},
        {22, "SelForeColor", K::Property, "SelForeColor"},
        {23, "Value", K::Property, "Value"},
        {24, "AllowCellEdit", K::Property, "AllowCellEdit"},
        {25, "hWndListBox", K::Property, "hWndListBox"},
        {26, "hWndEditBox", K::Property, "hWndEditBox"},
        {27, "SelStart", K::Property, "SelStart"},
        {28, "SelLength", K::Property, "SelLength"},
        {29, "MoveToNext", K::Method, "moveToNext"},
        {30, "MoveToPrev", K::Method, "moveToPrev"},
        {31, "BeginEdit", K::Method, "beginEdit"},
        {32, "EndEdit", K::Method, "endEdit"},
        {33, "AbortEdit", K::Method, "abortEdit"},
    });
    return table;
}

} // namespace tabulon
