// Turning a stored cell value into text: the format pictures (number, date/time, text, boolean and literal),
// the plain text of every data type, the fitting of a text into a cell width, and the calendar behind the
// date types. Painting, the in-cell editor and the clipboard all format through here; the [intl] settings
// that the module read at start (separators, currency, morning and afternoon texts, date and time pictures)
// drive every picture.
#pragma once

#include "engine/GridInstance.h"
#include "engine/Intl.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

class DeviceContext;

// The class of a picture: the first character outside the literal constructions (\x, "...", *x) that
// belongs to one of the picture sets decides it. An empty picture counts as "@" (text).
enum class PictureClass : std::uint8_t {
    Literal = 0,  // none of the sets: the picture's literal text is the output
    Text = 1,     // @ _ a l n u
    Number = 2,   // # ( ) + , - . 0 ? b
    DateTime = 3, // / : D H M P Y f h m p s
    Boolean = 4,  // t y
};
PictureClass ClassifyPicture(std::string_view picture);

// The text of a stored value through a picture. With a device context, a positive width and an overflow
// character (or a fill character in the picture), the text is fitted to the width: a text wider than the
// width becomes overflow characters as many as fit; a narrower one gets fill characters at the picture's
// fill position. The editor and the clipboard pass no device context, width 0 and no overflow character
// ('\0'), so no fitting happens. value points to the column's stored bytes (length of them).
std::string FormatCellText(DeviceContext* dc, std::string_view picture, const std::uint8_t* value,
                           std::uint16_t type, std::uint16_t length, std::int32_t width, char overflow,
                           const IntlSettings& intl);
// The same with the module's [intl] settings.
std::string FormatCellText(DeviceContext* dc, std::string_view picture, const std::uint8_t* value,
                           std::uint16_t type, std::uint16_t length, std::int32_t width, char overflow);

// The value of a column through its own Format, as a cell shows it: fitted to width with "#" as the
// overflow character when a device context is given.
std::string FormatColumnValue(const ColumnDescriptor& column, const std::uint8_t* value, DeviceContext* dc,
                              std::int32_t width);

// The plain text of a value (what the text picture and the clipboard copy start from); "N/A" for types
// without a text.
std::string DefaultValueText(const std::uint8_t* value, std::uint16_t type, std::uint16_t length,
                             const IntlSettings& intl);
std::string DefaultValueText(const std::uint8_t* value, std::uint16_t type, std::uint16_t length);

// The text without a character whose bytes are cut off at its end.
std::string_view WholeCharacters(std::string_view text);

// Calendar: Julian day numbers (day 2415020 is 31 December 1899) and the weekday, 1 = Sunday.
struct CalendarDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
};
std::int32_t JulianDay(std::int32_t year, std::int32_t month, std::int32_t day);
CalendarDate JulianToDate(std::int32_t julianDay);
std::int32_t WeekdayOf(std::int32_t julianDay);
// The Julian day of day 0 of an SQL DateTime value, 1 January 1900.
constexpr std::int32_t kSqlDateTimeDayZero = 2415021;

} // namespace tabulon
