/*
 * Implements the cell handle over the grid engine's message interface. Most accessors first send a
 * target message naming this cell's column and row, then a message that acts on that target, so
 * nothing may re-target the engine between the two. Value, selection and rectangle calls pass row
 * and column directly or set their own target. CCell adds the late-bound layer: putValue turns a
 * refused store into a dispatch error, getRect spreads the rectangle into out pointers, and a
 * static dispatch table maps dispatch ids to those members.
 */
#include "control/CCell.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

namespace tabulon {

namespace {

// The engine's block record of a block selection.
struct Block {
    std::int32_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t unused1 = 0;
    std::int32_t bottom = 0;
    std::uint16_t right = 0;
    std::uint16_t unused2 = 0;
};
// The engine reads this record by address, so its layout, padding fields included, must stay 16
// bytes.
static_assert(sizeof(Block) == 16);

} // namespace

void Cell::target() const
{
    // The column travels in the low 16 bits of the first parameter and the row in the second; the
    // per-cell messages that follow act on this target.
    control_->grid().send(TBM_SETTARGET, static_cast<WPARAM>(static_cast<std::uint16_t>(column_)), row_);
}

QVariant Cell::Value() const
{
    return CellValueAt(control_->grid(), static_cast<std::uint16_t>(column_), row_);
}

CellStatus Cell::SetValue(const QVariant& value) const
{
    return SetCellValueAt(control_->grid(), static_cast<std::uint16_t>(column_), row_, value);
}

qint32 Cell::colour(int entry) const
{
    target();
    return ReadColourEntry(control_->grid(), TBM_GETCELLCOLORS, 0, entry);
}

void Cell::setColour(int entry, qint32 colour) const
{
    target();
    WriteColourEntry(control_->grid(), TBM_GETCELLCOLORS, TBM_SETCELLCOLORS, TBM_RESETCELLCOLORS, 0, entry,
                     colour);
}

std::optional<FontDescription> Cell::Font() const
{
    target();
    return ReadFont(control_->grid(), TBM_GETCELLFONT, 0);
}

void Cell::SetFont(const std::optional<FontDescription>& font) const
{
    target();
    WriteFont(control_->grid(), TBM_SETCELLFONT, TBM_RESETCELLFONT, 0, font);
}

bool Cell::NullFlag() const
{
    target();
    const LRESULT word = control_->grid().send(TBM_GETNULLFLAG);
    // A negative answer is an engine failure and reads as not null; otherwise bit 0 holds the
    // flag.
    return word >= 0 && (word & 1) != 0;
}

void Cell::SetNullFlag(bool on) const
{
    target();
    const LRESULT word = control_->grid().send(TBM_GETNULLFLAG);
    if (word < 0) {
        return;
    }
    // Only bit 0 changes and the other bits are written back: a word of 6 becomes 7 when set, and
    // 7 becomes 6 when cleared.
    const auto now = on ? (static_cast<std::uint32_t>(word) | 1u) : (static_cast<std::uint32_t>(word) & ~1u);
    // The target is named again right before the write, so the set message directly follows its
    // own target message.
    target();
    control_->grid().send(TBM_SETNULLFLAG, 0, static_cast<LPARAM>(now));
}

bool Cell::Selected() const
{
    // Zero and negative answers both read as not selected.
    return control_->grid().send(TBM_GETCELLSELECTED,
                                 static_cast<WPARAM>(static_cast<std::uint16_t>(column_)), row_) > 0;
}

void Cell::SetSelected(bool on) const
{
    // Selection goes through the block message with a block of one cell: top and bottom are the
    // row, left and right the column.
    Block block;
    block.top = block.bottom = row_;
    block.left = block.right = static_cast<std::uint16_t>(column_);
    control_->grid().send(TBM_SELECTBLOCK, on ? 1 : 0, &block);
}

void Cell::Invalidate() const
{
    target();
    control_->grid().send(TBM_INVALIDATECELL);
}

void Cell::MakeVisible() const
{
    target();
    control_->grid().send(TBM_MAKEVISIBLE);
}

std::optional<QRectF> Cell::GetRect(qint16 kind) const
{
    const CTabulon& grid = control_->grid();
    // The rectangle kind is set before the target, and the cell-rectangle query then uses both.
    grid.send(TBM_SETRECTKIND, static_cast<WPARAM>(kind));
    target();
    RECT r{};
    // No window, or any answer other than TBERR_OK, gives no rectangle.
    if (!grid.hasWindow() || grid.send(TBM_GETCELLRECT, 0, &r) != TBERR_OK) {
        return std::nullopt;
    }
    // Engine pixels become container units; true marks the horizontal axis, false the vertical.
    const float left = control_->PixelsToContainer(r.left, true);
    const float top = control_->PixelsToContainer(r.top, false);
    const float right = control_->PixelsToContainer(r.right, true);
    const float bottom = control_->PixelsToContainer(r.bottom, false);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void CCell::putValue(const QVariant& value)
{
    // Only a Refused status raises an error; any other status returns silently.
    if (Refused(SetValue(value))) {
        RaiseDispatchError(kTypeMismatch);
    }
}

bool CCell::getRect(qint16 Kind, float* Left, float* Top, float* Right, float* Bottom)
{
    const std::optional<QRectF> r = GetRect(Kind);
    if (!r) {
        // On failure the out pointers are left untouched.
        return false;
    }
    *Left = static_cast<float>(r->left());
    *Top = static_cast<float>(r->top());
    *Right = static_cast<float>(r->right());
    *Bottom = static_cast<float>(r->bottom());
    return true;
}

const DispatchTable& CCell::dispatch()
{
    using K = DispatchEntry::Kind;
    // Built once on the first call; each entry maps a dispatch id and name to a Qt property or an
    // invokable method.
    static const DispatchTable table({
        {1, "Font", K::Property, "Font"},
        {2, "BackColor", K::Property, "BackColor"},
        {3, "ForeColor", K::Property, "ForeColor"},
        {4, "SelBackColor", K::Property, "SelBackColor"},
        {5, "SelForeColor", K::Property, "SelForeColor"},
        {6, "NullFlag", K::Property, "NullFlag"},
        {7, "Value", K::Property, "Value"},
        {8, "Selected", K::Property, "Selected"},
        {9, "Invalidate", K::Method, "invalidateCell"},
        {10, "MakeVisible", K::Method, "makeVisible"},
        {11, "GetRect", K::Method, "getRect"},
    });
    return table;
}

} // namespace tabulon
