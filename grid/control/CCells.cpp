/*
 * Implements the cell set over engine messages: the selection mode through an option bit, the NULL
 * text as UTF-8, and block selection and hit tests through records that the engine reads or fills
 * by address. Item returns an independent Cell handle, while the late-bound itemObject re-targets
 * and hands out the single embedded CCell, so every pointer it has returned follows the latest
 * call. The lowercase members unpack results into out pointers for late-bound callers.
 */
#include "control/CCells.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"

#include <array>

namespace tabulon {

namespace {

// Option bit that turns block selection on.
constexpr std::uint32_t kOptBlockSelect = 0x40000;

// Same layout as the block record in CCell.cpp; the engine reads it by address.
struct Block {
    std::int32_t top = 0;
    std::uint16_t left = 0;
    std::uint16_t unused1 = 0;
    std::int32_t bottom = 0;
    std::uint16_t right = 0;
    std::uint16_t unused2 = 0;
};

// The hit-test record of TBM_GETCELLATPOINT.
struct HitTest {
    std::int16_t x = 0;
    std::int16_t y = 0;
    // The engine writes the hit pane, row and column through these pointers.
    std::int16_t* pane = nullptr;
    std::int32_t* row = nullptr;
    std::int32_t* column = nullptr;
};

} // namespace

CCells::CCells(CTabulonCtrl* control, QObject* parent)
    : QObject(parent), control_(control), cell_(control, this)
{
}

qint16 CCells::SelectType() const
{
    const CTabulon& grid = control_->grid();
    if (!grid.hasWindow()) {
        // Without a window the answer is 1, block selection on.
        return 1;
    }
    return grid.optionBit(kOptBlockSelect) ? 1 : 0;
}

void CCells::SetSelectType(qint16 type) const
{
    // Only a type of 1 sets the bit; 0, 2 or any other value clears it.
    control_->grid().changeOptionBits(kOptBlockSelect, type == 1);
}

QString CCells::NullString() const
{
    return QString::fromStdString(control_->grid().text(TBM_GETNULLSTRING));
}

void CCells::SetNullString(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    // The local utf8 keeps the bytes alive for the duration of the send.
    control_->grid().send(TBM_SETNULLSTRING, 0, utf8.constData());
}

void CCells::SelectBlock(const CellBlock& b, bool select) const
{
    Block block;
    block.top = b.firstRow;
    // Columns are narrowed to the record's 16-bit fields.
    block.left = static_cast<std::uint16_t>(b.firstColumn);
    block.bottom = b.lastRow;
    block.right = static_cast<std::uint16_t>(b.lastColumn);
    control_->grid().send(TBM_SELECTBLOCK, select ? 1 : 0, &block);
}

std::optional<CellBlock> CCells::GetSelect() const
{
    const CTabulon& grid = control_->grid();
    Block block;
    // No window, or any answer other than TBERR_OK, means no selected block.
    if (!grid.hasWindow() || grid.send(TBM_GETSELBLOCK, 0, &block) != TBERR_OK) {
        return std::nullopt;
    }
    return CellBlock{block.top, block.left, block.bottom, block.right};
}

CellHit CCells::GetCellAtPoint(float x, float y) const
{
    CellHit hit;
    HitTest record;
    // Container units become engine pixels, narrowed to the record's 16-bit coordinates.
    record.x = static_cast<std::int16_t>(control_->ContainerToPixels(x, true));
    record.y = static_cast<std::int16_t>(control_->ContainerToPixels(y, false));
    record.pane = &hit.pane;
    record.row = &hit.row;
    record.column = &hit.column;
    // The pointers aim into hit, which the engine fills during this send; the return value is the
    // region code.
    hit.region = static_cast<qint16>(control_->grid().send(TBM_GETCELLATPOINT, 0, &record));
    return hit;
}

QObject* CCells::itemObject(qint32 Row, qint32 Column)
{
    // Re-targets the one shared cell instead of making a new one, so a reference taken from an
    // earlier call now points at this row and column too.
    cell_.retarget(Row, Column);
    return &cell_;
}

bool CCells::getSelect(qint32* a, qint32* b, qint32* c, qint32* d) const
{
    const std::optional<CellBlock> block = GetSelect();
    if (!block) {
        // The out pointers stay untouched when there is no selection.
        return false;
    }
    *a = block->firstRow;
    *b = block->firstColumn;
    *c = block->lastRow;
    *d = block->lastColumn;
    return true;
}

qint16 CCells::getCellAtPoint(float X, float Y, qint16* Pane, qint32* Row, qint32* Column) const
{
    const CellHit hit = GetCellAtPoint(X, Y);
    *Pane = hit.pane;
    *Row = hit.row;
    *Column = hit.column;
    return hit.region;
}

const DispatchTable& CCells::dispatch()
{
    using K = DispatchEntry::Kind;
    // Both Item entries, the default member and id 6, reach itemObject; putItem ignores
    // assignment.
    static const DispatchTable table({
        {DISPID_VALUE, "Item", K::IndexedProperty, "itemObject", "putItem", 2},
        {1, "SelectType", K::Property, "SelectType"},
        {2, "NullString", K::Property, "NullString"},
        {3, "SelectBlock", K::Method, "selectBlock"},
        {4, "GetSelect", K::Method, "getSelect"},
        {5, "GetCellAtPoint", K::Method, "getCellAtPoint"},
        {6, "Item", K::IndexedProperty, "itemObject", "putItem", 2},
    });
    return table;
}

} // namespace tabulon
