/*
 * Implements the column handle. Each property read or write turns into one or two messages to the
 * grid engine, with the column's index truncated to 16 bits; for example, the row-label column -5
 * goes out as 65531. Text, number and flag properties go through a ColumnAccess built fresh for
 * each call. Colours, fonts, totals and searches first send TBM_SETTARGET, so the next message,
 * sent with a zero reference, applies to this column. Reading or writing the whole column's Value
 * walks the rows by targeting each cell in turn, and CColumn turns refused values into dispatch
 * errors.
 */
#include "control/CColumn.h"

#include "control/CTabulonCtrl.h"
#include "control/ColumnAccess.h"
#include "control/Dispatch.h"
#include "control/ObjectAccess.h"
#include "engine/DataTypes.h"

#include <vector>

namespace tabulon {

namespace {

// The engine keeps UTF-8 text, so the conversion goes through std::string in both directions.
QString FromEngine(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string ToEngine(const QString& text)
{
    return text.toStdString();
}

// A text longer than the engine keeps for the column is refused, never cut or dropped unsaid.
void RefuseTooLong(LRESULT answer)
{
    // Only the limit answer raises an error; any other answer from the setter is passed over
    // without a check.
    if (answer == TBERR_LIMIT) {
        RaiseDispatchError(kInvalidPropertyValue);
    }
}

} // namespace

ColumnAccess Column::access() const
{
    // A new ColumnAccess is built on each call, so no column state outlives a single property
    // access.
    return ColumnAccess(control_->grid(), static_cast<std::uint16_t>(index_));
}

void Column::target() const
{
    // The row part is 0; messages sent next with reference 0 then apply to this column.
    control_->grid().send(TBM_SETTARGET, static_cast<WPARAM>(static_cast<std::uint16_t>(index_)), 0);
}

qint32 Column::colour(int entry) const
{
    // Targeting must come first, because ReadColourEntry addresses the cell through reference 0
    // and would otherwise read whichever column was targeted last.
    target();
    return ReadColourEntry(control_->grid(), TBM_GETCOLCOLORS, 0, entry);
}

void Column::setColour(int entry, qint32 colour) const
{
    target();
    // The reset message is passed along with the get and set messages, so WriteColourEntry can
    // choose between storing the colour and resetting the entry.
    WriteColourEntry(control_->grid(), TBM_GETCOLCOLORS, TBM_SETCOLCOLORS, TBM_RESETCOLCOLORS, 0, entry,
                     colour);
}

std::optional<FontDescription> Column::Font() const
{
    // An empty optional is returned when the column has no font of its own.
    target();
    return ReadFont(control_->grid(), TBM_GETCOLFONT, 0);
}

void Column::SetFont(const std::optional<FontDescription>& font) const
{
    target();
    // Passing an empty optional lets WriteFont send the reset message instead of a font.
    WriteFont(control_->grid(), TBM_SETCOLFONT, TBM_RESETCOLFONT, 0, font);
}

qint16 Column::DataType() const
{
    return access().dataType();
}
void Column::SetDataType(qint16 type) const
{
    access().setDataType(type);
}
qint16 Column::DataLen() const
{
    return access().dataLen();
}
void Column::SetDataLen(qint16 length) const
{
    access().setDataLen(length);
}

qint32 Column::Extra1() const
{
    // This message goes straight to the engine with the index and no target step.
    return static_cast<qint32>(control_->grid().send(TBM_GETEXTRA1, static_cast<std::uint16_t>(index_)));
}

void Column::SetExtra1(qint32 value) const
{
    control_->grid().send(TBM_SETEXTRA1, static_cast<std::uint16_t>(index_), value);
}

qint32 Column::Extra2() const
{
    return static_cast<qint32>(control_->grid().send(TBM_GETEXTRA2, static_cast<std::uint16_t>(index_)));
}

void Column::SetExtra2(qint32 value) const
{
    control_->grid().send(TBM_SETEXTRA2, static_cast<std::uint16_t>(index_), value);
}

QString Column::Format() const
{
    return FromEngine(access().format());
}
void Column::SetFormat(const QString& text) const
{
    RefuseTooLong(access().setFormat(ToEngine(text)));
}
QString Column::Heading() const
{
    return FromEngine(access().heading());
}
void Column::SetHeading(const QString& text) const
{
    RefuseTooLong(access().setHeading(ToEngine(text)));
}
QString Column::List() const
{
    return FromEngine(access().list());
}
void Column::SetList(const QString& text) const
{
    access().setList(ToEngine(text));
}
QString Column::DefVal() const
{
    return FromEngine(access().defVal());
}
void Column::SetDefVal(const QString& text) const
{
    access().setDefVal(ToEngine(text));
}
QString Column::Name() const
{
    return FromEngine(access().name());
}
void Column::SetName(const QString& text) const
{
    RefuseTooLong(access().setName(ToEngine(text)));
}

qint16 Column::DataEdit() const
{
    return access().dataEdit();
}
void Column::SetDataEdit(qint16 value) const
{
    access().setDataEdit(value);
}
qint16 Column::HeadAlign() const
{
    return access().headAlign();
}
void Column::SetHeadAlign(qint16 value) const
{
    access().setHeadAlign(value);
}
qint16 Column::DataAlign() const
{
    return access().dataAlign();
}
void Column::SetDataAlign(qint16 value) const
{
    access().setDataAlign(value);
}
qint16 Column::Resize() const
{
    return access().resize();
}
void Column::SetResize(qint16 value) const
{
    access().setResize(value);
}

bool Column::Hidden() const
{
    return access().flag(TBCS_HIDDEN);
}
void Column::SetHidden(bool on) const
{
    access().setFlag(TBCS_HIDDEN, on);
}
bool Column::Locked() const
{
    return access().flag(TBCS_LOCKED);
}
void Column::SetLocked(bool on) const
{
    access().setFlag(TBCS_LOCKED, on);
}
bool Column::Overwrite() const
{
    return access().flag(TBCS_OVERWRITE);
}
void Column::SetOverwrite(bool on) const
{
    access().setFlag(TBCS_OVERWRITE, on);
}
bool Column::Bound() const
{
    return access().flag(TBCS_BOUNDCOL);
}
void Column::SetBound(bool on) const
{
    access().setFlag(TBCS_BOUNDCOL, on);
}

// Width is delegated to the control, which handles the unit conversion for all columns.
float Column::Width() const
{
    return control_->columnWidth(static_cast<std::uint16_t>(index_));
}

void Column::SetWidth(float width) const
{
    control_->setColumnWidth(static_cast<std::uint16_t>(index_), width);
}

bool Column::EditAutoHScroll() const
{
    return access().editFlag(kEditAutoHScroll);
}
void Column::SetEditAutoHScroll(bool on) const
{
    access().setEditFlag(kEditAutoHScroll, on);
}
bool Column::EditAutoVScroll() const
{
    return access().editFlag(kEditAutoVScroll);
}
void Column::SetEditAutoVScroll(bool on) const
{
    access().setEditFlag(kEditAutoVScroll, on);
}
bool Column::EditLowercase() const
{
    return access().editFlag(kEditLowercase);
}
void Column::SetEditLowercase(bool on) const
{
    access().setEditFlag(kEditLowercase, on);
}
bool Column::EditUppercase() const
{
    return access().editFlag(kEditUppercase);
}
void Column::SetEditUppercase(bool on) const
{
    access().setEditFlag(kEditUppercase, on);
}
bool Column::EditMultiLine() const
{
    return access().editFlag(kEditMultiLine);
}
void Column::SetEditMultiLine(bool on) const
{
    access().setEditFlag(kEditMultiLine, on);
}
bool Column::EditWantReturn() const
{
    return access().editFlag(kEditWantReturn);
}
void Column::SetEditWantReturn(bool on) const
{
    access().setEditFlag(kEditWantReturn, on);
}

bool Column::Selected() const
{
    // A negative engine answer counts as not selected, as does 0.
    return control_->grid().send(TBM_GETCOLSELECTED, static_cast<std::uint16_t>(index_)) > 0;
}

void Column::SetSelected(bool on) const
{
    control_->grid().send(TBM_SELECTCOL, static_cast<std::uint16_t>(index_), on ? 1 : 0);
}

QVariantList Column::Value() const
{
    const CTabulon& grid = control_->grid();
    const auto column = static_cast<std::uint16_t>(index_);
    // The row count is read once, before the loop, and fixes how many values come back.
    const LRESULT rows = grid.send(TBM_GETROWCOUNT);
    QVariantList values;
    const std::optional<ColumnType> type = ColumnTypeOf(grid, column);
    // When the column type cannot be found, the result is an empty list, as it is for a grid with
    // no rows.
    if (!type) {
        return values;
    }
    for (LRESULT row = 0; row < rows; ++row) {
        // Each row is targeted in turn, so ReadCellValue reads that cell through reference 0.
        grid.send(TBM_SETTARGET, column, row);
        values.append(ReadCellValue(grid, *type, 0));
    }
    return values;
}

CellStatus Column::SetValue(const QVariantList& values) const
{
    const CTabulon& grid = control_->grid();
    const auto column = static_cast<std::uint16_t>(index_);
    const std::optional<ColumnType> type = ColumnTypeOf(grid, column);
    if (!type) {
        return CellStatus::NoCell;
    }
    // The first status other than Stored is kept; later rows are still written. For example,
    // Stored, X, Y answers X.
    CellStatus result = CellStatus::Stored;
    // Value i goes to row i; rows past the end of the list keep their values.
    for (qsizetype i = 0; i < values.size(); ++i) {
        grid.send(TBM_SETTARGET, column, static_cast<LPARAM>(i));
        const CellStatus s = WriteCellValue(grid, *type, 0, values[i]);
        if (s != CellStatus::Stored && result == CellStatus::Stored) {
            result = s;
        }
    }
    return result;
}

void Column::Invalidate() const
{
    control_->grid().send(TBM_INVALIDATECOL, static_cast<std::uint16_t>(index_));
}

QVariant Column::Total() const
{
    const CTabulon& grid = control_->grid();
    const qint16 type = DataType();
    std::uint16_t sumType = 0;
    // Each type is summed in a wider type from its family; for example, a TBT_INT2 column is
    // totalled as TBT_INT4.
    switch (type) {
    case TBT_SQLMONEY:
        sumType = TBT_SQLMONEY;
        break;
    case TBT_INT1:
    case TBT_INT2:
    case TBT_INT4:
        sumType = TBT_INT4;
        break;
    case TBT_REAL4:
    case TBT_REAL8:
        sumType = TBT_REAL8;
        break;
    case TBT_UINT1:
    case TBT_UINT2:
    case TBT_UINT4:
        sumType = TBT_UINT4;
        break;
    default:
        // An empty QVariant here means the column has no total.
        return {}; // no sum for texts, dates, check boxes and bitmaps
    }
    // Zeroed 8 bytes hold the largest sum type; the engine writes the sum into it.
    std::array<std::uint8_t, 8> sum{};
    // DataType has already run through ColumnAccess, so the column is targeted only now, right
    // before TBM_GETTOTAL.
    target();
    if (grid.send(TBM_GETTOTAL, 0, sum.data()) != TBERR_OK) {
        return {};
    }
    // CellValueToVariant picks the QVariant type from sumType, not from the column's own type.
    return CellValueToVariant(sumType, sum);
}

qint32 Column::Search(const QVariant& value, qint32 after) const
{
    const CTabulon& grid = control_->grid();
    const auto column = static_cast<std::uint16_t>(index_);
    const std::optional<ColumnType> type = ColumnTypeOf(grid, column);
    if (!type) {
        // An engine error code is returned as the search result, so callers tell the outcomes
        // apart by sign.
        return static_cast<qint32>(TBERR_UNKNOWNMSG);
    }
    // The buffer holds at least one byte, so even a zero-length type gives a valid pointer to
    // pass.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(type->length, 1), 0);
    if (VariantToCellValue(type->type, buffer, value) != CellStatus::Stored) {
        return static_cast<qint32>(TBERR_FAIL);
    }
    // The search starts at the row after the given one; with after = -1 it starts at row 0.
    grid.send(TBM_SETTARGET, column, after + 1);
    return static_cast<qint32>(grid.send(TBM_SEARCH, 0, buffer.data()));
}

void CColumn::putValue(const QVariant& values)
{
    // A value that is not a list leaves the column unchanged and raises no error.
    const std::optional<QVariantList> list = ValueList(values);
    if (list && Refused(SetValue(*list))) {
        RaiseDispatchError(kTypeMismatch);
    }
}

const DispatchTable& CColumn::dispatch()
{
    using K = DispatchEntry::Kind;
    // The table is built once, on the first call. Property entries name a Q_PROPERTY and Method
    // entries name a Q_INVOKABLE of CColumn.
    static const DispatchTable table({
        {1, "BackColor", K::Property, "BackColor"},
        {2, "ForeColor", K::Property, "ForeColor"},
        {3, "SelBackColor", K::Property, "SelBackColor"},
        {4, "SelForeColor", K::Property, "SelForeColor"},
        {5, "Font", K::Property, "Font"},
        {6, "DataType", K::Property, "DataType"},
        {7, "DataLen", K::Property, "DataLen"},
        {8, "Extra1", K::Property, "Extra1"},
        {9, "Extra2", K::Property, "Extra2"},
        {10, "Format", K::Property, "Format"},
        {11, "Heading", K::Property, "Heading"},
        {12, "List", K::Property, "List"},
        {13, "DataEdit", K::Property, "DataEdit"},
        {14, "DefVal", K::Property, "DefVal"},
        {15, "Hidden", K::Property, "Hidden"},
        {16, "Locked", K::Property, "Locked"},
        {17, "Name", K::Property, "Name"},
        {18, "Overwrite", K::Property, "Overwrite"},
        {19, "Value", K::Property, "Value"},
        {20, "HeadAlign", K::Property, "HeadAlign"},
        {21, "DataAlign", K::Property, "DataAlign"},
        {22, "Resize", K::Property, "Resize"},
        {23, "Width", K::Property, "Width"},
        {24, "EditAutoHScroll", K::Property, "EditAutoHScroll"},
        {25, "EditAutoVScroll", K::Property, "EditAutoVScroll"},
        {26, "EditLowercase", K::Property, "EditLowercase"},
        {27, "EditUppercase", K::Property, "EditUppercase"},
        {28, "EditMultiLine", K::Property, "EditMultiLine"},
        {29, "EditWantReturn", K::Property, "EditWantReturn"},
        {30, "Selected", K::Property, "Selected"},
        {31, "Bound", K::Property, "Bound"},
        {32, "Invalidate", K::Method, "invalidateColumn"},
        {33, "Total", K::Method, "total"},
        {34, "Search", K::Method, "search"},
    });
    return table;
}

} // namespace tabulon
