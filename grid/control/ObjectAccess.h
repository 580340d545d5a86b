// What the column, row and cell objects share: the colour-record rule, fonts as LOGFONT records, and the
// reading and writing of one cell's value through the column's data type.
#pragma once

#include "control/CTabulon.h"
#include "control/CellValue.h"
#include "control/PropertyBag.h"

#include <QVariant>

#include <cstdint>
#include <optional>

namespace tabulon {

class CTabulonCtrl;

// Answer of a getter without a window.
inline constexpr std::int32_t kNoWindow = -2;

// One entry of a colour record (0 back, 1 fore, 2 selected back, 3 selected fore) read with the get
// message as an OLE colour; -2 without a window or when the engine refuses.
std::int32_t ReadColourEntry(const CTabulon& grid, UINT getMessage, WPARAM wParam, int entry);
// Replaces one entry: read the record, put the entry (-1 is the engine's default marker), write it back;
// when all four entries are the marker the attribute is removed with the reset message instead (a null
// record, for the current cell). The caller targets the row, column or cell first.
void WriteColourEntry(const CTabulon& grid, UINT getMessage, UINT setMessage, UINT resetMessage,
                      WPARAM wParam, int entry, std::int32_t oleColour);

// Fonts: the container's description and the engine's LOGFONT (size in points x 10000 at the screen's 96
// pixels per inch).
FontDescription FontOfLogFont(const LOGFONT& lf);
// The font of a get message (no value when the engine has none).
std::optional<FontDescription> ReadFont(const CTabulon& grid, UINT getMessage, WPARAM wParam);
// Sets the font with the set message, or removes it with the reset message (a null record when the reset
// message is 0) when none is given.
void WriteFont(const CTabulon& grid, UINT setMessage, UINT resetMessage, WPARAM wParam,
               const std::optional<FontDescription>& font);

// Data type and DataLen of a column as the engine keeps them (the length includes a string's NUL).
struct ColumnType {
    std::uint16_t type = 0;
    std::uint16_t length = 0;
};
std::optional<ColumnType> ColumnTypeOf(const CTabulon& grid, std::uint16_t column);

// The value of the targeted cell (wParam a reference code) as a variant; Empty when the engine refuses.
QVariant ReadCellValue(const CTabulon& grid, ColumnType type, WPARAM reference);
// Converts and stores; Stored or why nothing was stored. The engine's answer to the store goes to
// engineAnswer when given.
CellStatus WriteCellValue(const CTabulon& grid, ColumnType type, WPARAM reference, const QVariant& value,
                          LRESULT* engineAnswer = nullptr);
// The engine's read and store of the cell (column, row), targeting it first.
QVariant CellValueAt(const CTabulon& grid, std::uint16_t column, std::int32_t row);
CellStatus SetCellValueAt(const CTabulon& grid, std::uint16_t column, std::int32_t row, const QVariant& value,
                          LRESULT* engineAnswer = nullptr);

// A variant holding a list of values (given directly or as a sequence), or nothing.
std::optional<QVariantList> ValueList(const QVariant& value);

// The automation error of a value that has no form of the cell's type.
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005u);
// The automation error of a value the property cannot keep (a text longer than the engine holds).
inline constexpr std::int32_t kInvalidPropertyValue = static_cast<std::int32_t>(0x800A017Cu);
// Whether a late-bound caller hears of the status: a value the cell's type cannot take (a cell the grid does
// not have stores nothing and raises nothing).
inline bool Refused(CellStatus status)
{
    return status == CellStatus::NotConvertible || status == CellStatus::NotStorable;
}

} // namespace tabulon

namespace tabulon {

// Two-bit choices of the style word: 1 when the first bit is set, 2 for the second, else 0; put clears both
// and sets the one chosen (nothing is sent when the word stays as it is).
std::int16_t StyleChoice(const CTabulon& grid, std::uint32_t first, std::uint32_t second);
void SetStyleChoice(const CTabulon& grid, std::uint32_t first, std::uint32_t second, std::int16_t value);

} // namespace tabulon
