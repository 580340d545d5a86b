/*
 * Helpers the column, row and cell objects share, all speaking to the grid through its messages. A
 * colour attribute is read as a whole four-entry record, one entry changed, and the record written
 * back or reset. Fonts pass between the engine's LOGFONT and the container's description. Cell
 * values are converted using the column's data type and DataLen. Value access by reference 0
 * relies on TBM_SETTARGET having picked the cell first; CellValueAt skips that when the grid's
 * bytes can be read directly in this process.
 */
#include "control/ObjectAccess.h"

#include "control/CTabulonCtrl.h"
#include "engine/AttributeStore.h"
#include "engine/DirectRead.h"

#include <QSequentialIterable>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tabulon {

namespace {

constexpr int kScreenPixelsPerInch = 96;

// Any entry past 2 selects the selected-fore colour.
COLORREF& EntryOf(ColourRecord& record, int entry)
{
    switch (entry) {
    case 0:
        return record.back;
    case 1:
        return record.fore;
    case 2:
        return record.selBack;
    default:
        return record.selFore;
    }
}

} // namespace

std::int32_t ReadColourEntry(const CTabulon& grid, UINT getMessage, WPARAM wParam, int entry)
{
    ColourRecord record;
    // Any answer but TBERR_OK is passed on as kNoWindow.
    if (grid.send(getMessage, wParam, &record) != TBERR_OK) {
        return kNoWindow;
    }
    return OleColourFromEngine(EntryOf(record, entry));
}

void WriteColourEntry(const CTabulon& grid, UINT getMessage, UINT setMessage, UINT resetMessage,
                      WPARAM wParam, int entry, std::int32_t oleColour)
{
    ColourRecord record;
    if (grid.send(getMessage, wParam, &record) != TBERR_OK) {
        return;
    }
    EntryOf(record, entry) = EngineColourFromOle(oleColour);
    // A record whose four entries all hold the default marker carries no colour at all.
    const bool none = record.back == kEngineDefaultColour && record.fore == kEngineDefaultColour &&
                      record.selBack == kEngineDefaultColour && record.selFore == kEngineDefaultColour;
    if (!none) {
        grid.send(setMessage, wParam, &record);
    } else if (resetMessage != 0) {
        grid.send(resetMessage, wParam);
    } else {
        grid.send(setMessage, wParam, 0);
    }
}

FontDescription FontOfLogFont(const LOGFONT& lf)
{
    FontDescription f;
    // strnlen keeps the copy inside the face-name array when it has no terminating zero.
    f.name = QString::fromUtf8(lf.lfFaceName,
                               static_cast<qsizetype>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
    // Pixels become points x 10000 at 96 per inch: a height of -16 gives 16 x 720000 / 96 =
    // 120000, that is 12 points; the sign is dropped.
    f.size = std::int64_t{std::abs(lf.lfHeight)} * 720000 / kScreenPixelsPerInch;
    f.weight = static_cast<std::int16_t>(lf.lfWeight);
    f.charset = lf.lfCharSet;
    f.italic = lf.lfItalic != 0;
    f.underline = lf.lfUnderline != 0;
    f.strikethrough = lf.lfStrikeOut != 0;
    return f;
}

std::optional<FontDescription> ReadFont(const CTabulon& grid, UINT getMessage, WPARAM wParam)
{
    LOGFONT lf;
    if (grid.send(getMessage, wParam, &lf) != TBERR_OK) {
        return std::nullopt;
    }
    return FontOfLogFont(lf);
}

void WriteFont(const CTabulon& grid, UINT setMessage, UINT resetMessage, WPARAM wParam,
               const std::optional<FontDescription>& font)
{
    // A font with an empty name counts as no font and removes the attribute.
    if (font && !font->name.isEmpty()) {
        LOGFONT lf = LogFontOf(*font);
        grid.send(setMessage, wParam, &lf);
    } else if (resetMessage != 0) {
        grid.send(resetMessage, wParam);
    } else {
        grid.send(setMessage, wParam, 0);
    }
}

std::optional<ColumnType> ColumnTypeOf(const CTabulon& grid, std::uint16_t column)
{
    const LRESULT type = grid.send(TBM_GETDATATYPE, column);
    const LRESULT length = grid.send(TBM_GETDATALEN, column);
    // A negative answer to either query means the column is unknown to the engine.
    if (type < 0 || length < 0) {
        return std::nullopt;
    }
    return ColumnType{static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(length)};
}

QVariant ReadCellValue(const CTabulon& grid, ColumnType type, WPARAM reference)
{
    // Room for the largest fixed form (a C date-time) even where DataLen is smaller.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(type.length, 64), 0);
    if (grid.send(TBM_GETVALUE, reference, buffer.data()) != TBERR_OK) {
        return {};
    }
    // The conversion sees only DataLen bytes, and at least one: a length of 0 reads a single byte.
    buffer.resize(std::max<std::size_t>(type.length, 1));
    return CellValueToVariant(type.type, buffer);
}

CellStatus WriteCellValue(const CTabulon& grid, ColumnType type, WPARAM reference, const QVariant& value,
                          LRESULT* engineAnswer)
{
    // The buffer has exactly DataLen bytes; VariantToCellValue decides whether the value fits
    // them.
    std::vector<std::uint8_t> buffer(type.length, 0);
    const CellStatus status = VariantToCellValue(type.type, buffer, value);
    if (status != CellStatus::Stored) {
        return status;
    }
    const LRESULT answer = grid.send(TBM_SETVALUE, reference, buffer.data());
    if (engineAnswer) {
        *engineAnswer = answer;
    }
    // A negative engine answer means the targeted cell does not exist.
    return answer < 0 ? CellStatus::NoCell : CellStatus::Stored;
}

QVariant CellValueAt(const CTabulon& grid, std::uint16_t column, std::int32_t row)
{
    // In the same process the stored bytes are read directly, with one lock of the grid.
    if (const GridReader reader(grid.hwnd()); reader.Valid()) {
        const std::optional<StoredCell> cell = reader.At(row, column);
        // A position the reader has no cell for reads as an empty variant.
        if (!cell) {
            return {};
        }
        static constexpr std::uint8_t kNothing[1] = {0}; // a column without a length reads as one zero byte
        return CellValueToVariant(cell->type, cell->length > 0
                                                  ? std::span<const std::uint8_t>(cell->value, cell->length)
                                                  : std::span<const std::uint8_t>(kNothing));
    }
    const std::optional<ColumnType> type = ColumnTypeOf(grid, column);
    if (!type) {
        return {};
    }
    // Without direct access the cell is targeted, then read with reference 0.
    grid.send(TBM_SETTARGET, column, row);
    return ReadCellValue(grid, *type, 0);
}

CellStatus SetCellValueAt(const CTabulon& grid, std::uint16_t column, std::int32_t row, const QVariant& value,
                          LRESULT* engineAnswer)
{
    const std::optional<ColumnType> type = ColumnTypeOf(grid, column);
    if (!type) {
        return CellStatus::NoCell;
    }
    grid.send(TBM_SETTARGET, column, row);
    return WriteCellValue(grid, *type, 0, value, engineAnswer);
}

std::optional<QVariantList> ValueList(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QVariantList) {
        return value.toList();
    }
    // A string is never split into a list, even where the variant could convert it.
    if (value.metaType().id() == QMetaType::QString || !value.canConvert<QVariantList>()) {
        return std::nullopt;
    }
    return value.toList();
}

} // namespace tabulon

namespace tabulon {

std::int16_t StyleChoice(const CTabulon& grid, std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t style = grid.style();
    // When both bits are set the first one wins, so the answer is 1.
    if (style & first) {
        return 1;
    }
    return (style & second) ? 2 : 0;
}

void SetStyleChoice(const CTabulon& grid, std::uint32_t first, std::uint32_t second, std::int16_t value)
{
    if (!grid.hasWindow()) {
        return;
    }
    const std::uint32_t old = grid.style();
    // Both bits are cleared first; any value other than 1 or 2 leaves them both cleared.
    std::uint32_t now = old & ~(first | second);
    if (value == 1) {
        now |= first;
    } else if (value == 2) {
        now |= second;
    }
    if (now != old) {
        grid.setStyle(now);
    }
}

} // namespace tabulon
