/*
 * Each Row accessor reaches its row by first sending TBM_SETTARGET with index_ and then the row
 * message, so every read or write is a pair of messages that must stay in that order. Selected,
 * SetSelected and Invalidate instead carry index_ in the message itself. CRow adds the late-bound
 * Value setter and a dispatch table that maps member ids to its Qt properties and invokable
 * method.
 */
#include "control/CRow.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

#include <array>

namespace tabulon {

namespace {

// Bytes reserved for a label read; the last byte is always overwritten with a terminator, so at
// most 39 bytes are decoded.
constexpr std::size_t kLabelBufferSize = 40;

} // namespace

void Row::target() const
{
    control_->grid().send(TBM_SETTARGET, 0, index_);
}

qint32 Row::colour(int entry) const
{
    target();
    return ReadColourEntry(control_->grid(), TBM_GETROWCOLORS, 0, entry);
}

void Row::setColour(int entry, qint32 colour) const
{
    target();
    WriteColourEntry(control_->grid(), TBM_GETROWCOLORS, TBM_SETROWCOLORS, TBM_RESETROWCOLORS, 0, entry,
                     colour);
}

std::optional<FontDescription> Row::Font() const
{
    target();
    return ReadFont(control_->grid(), TBM_GETROWFONT, 0);
}

void Row::SetFont(const std::optional<FontDescription>& font) const
{
    target();
    WriteFont(control_->grid(), TBM_SETROWFONT, TBM_RESETROWFONT, 0, font);
}

QString Row::Label() const
{
    std::array<char, kLabelBufferSize> buffer{};
    target();
    // A negative answer is an error and gives an empty string instead of decoding the buffer.
    if (control_->grid().send(TBM_GETROWLABEL, 0, buffer.data()) < 0) {
        return {};
    }
    buffer.back() = '\0';
    return QString::fromUtf8(buffer.data());
}

void Row::SetLabel(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    target();
    control_->grid().send(TBM_SETROWLABEL, 0, utf8.constData());
}

bool Row::Selected() const
{
    return control_->grid().send(TBM_GETROWSELECTED, 0, index_) > 0;
}

void Row::SetSelected(bool on) const
{
    control_->grid().send(TBM_SELECTROW, on ? 1 : 0, index_);
}

qint16 Row::Resize() const
{
    target();
    const LRESULT word = control_->grid().send(TBM_GETROWRESIZE);
    // Negative answers are error codes and are passed through unchanged; otherwise bit 0x2 is
    // checked first, so a word of 0x3 reads as 2.
    if (word < 0) {
        return static_cast<qint16>(word);
    }
    if (word & 0x2) {
        return 2;
    }
    return (word & 0x1) ? 1 : 0;
}

void Row::SetResize(qint16 value) const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        return;
    }
    target();
    // Only the low two bits are replaced and the rest of the resize word is kept; values other
    // than 1 and 2 leave both cleared, so 5 writes the same word as 0.
    auto word = static_cast<std::uint32_t>(grid.send(TBM_GETROWRESIZE)) & ~0x3u;
    if (value == 1) {
        word |= 0x1;
    } else if (value == 2) {
        word |= 0x2;
    }
    target();
    grid.send(TBM_SETROWRESIZE, 0, static_cast<LPARAM>(word));
}

float Row::Height() const
{
    target();
    // The grid answers in pixels; the control converts that to container units.
    return control_->PixelsToContainer(static_cast<std::int32_t>(control_->grid().send(TBM_GETROWHEIGHT)),
                                       false);
}

void Row::SetHeight(float height) const
{
    target();
    control_->grid().send(TBM_SETROWHEIGHT, 0, control_->ContainerToPixels(height, false));
}

void Row::Invalidate() const
{
    control_->grid().send(TBM_INVALIDATEROW, 0, index_);
}

QVariantList Row::Value() const
{
    const CTabulon& grid = control_->grid();
    QVariantList values;
    // A column count of zero, or a negative error answer, leaves the list empty.
    const LRESULT columns = grid.send(TBM_GETCOLCOUNT);
    for (LRESULT c = 0; c < columns; ++c) {
        values.append(CellValueAt(grid, static_cast<std::uint16_t>(c), index_));
    }
    return values;
}

CellStatus Row::SetValue(const QVariantList& values)
{
    const CTabulon& grid = control_->grid();
    CellStatus result = CellStatus::Stored;
    for (qsizetype i = 0; i < values.size(); ++i) {
        LRESULT answer = TBERR_FAIL;
        const CellStatus s = SetCellValueAt(grid, static_cast<std::uint16_t>(i), index_, values[i], &answer);
        // A stored value's non-negative answer becomes the row for the remaining columns and stays
        // in index_ after the call, so later accessors on this object follow the moved row.
        if (s == CellStatus::Stored && answer >= 0) {
            index_ = static_cast<qint32>(answer);
        }
        // Only the first failure is kept: with three values where the second is refused, the
        // second's status is answered and the third is still stored.
        if (s != CellStatus::Stored && result == CellStatus::Stored) {
            result = s;
        }
    }
    return result;
}

void CRow::putValue(const QVariant& values)
{
    const std::optional<QVariantList> list = ValueList(values);
    // When ValueList gives no list, nothing is stored and nothing is raised; only a refused store
    // raises.
    if (list && Refused(SetValue(*list))) {
        RaiseDispatchError(kTypeMismatch);
    }
}

const DispatchTable& CRow::dispatch()
{
    using K = DispatchEntry::Kind;
    // Built once on the first call; each entry pairs a member id and name with the Qt property or
    // invokable that serves it.
    static const DispatchTable table({
        {1, "BackColor", K::Property, "BackColor"},
        {2, "SelBackColor", K::Property, "SelBackColor"},
        {3, "ForeColor", K::Property, "ForeColor"},
        {4, "SelForeColor", K::Property, "SelForeColor"},
        {5, "Font", K::Property, "Font"},
        {6, "Label", K::Property, "Label"},
        {7, "Value", K::Property, "Value"},
        {8, "Selected", K::Property, "Selected"},
        {9, "Resize", K::Property, "Resize"},
        {10, "Height", K::Property, "Height"},
        {11, "Invalidate", K::Method, "invalidateRow"},
    });
    return table;
}

} // namespace tabulon
