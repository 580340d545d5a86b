// Reading typed text back into a stored cell value: the edit picture of a column, the text parsers by data
// type (numbers with the [intl] separators, money to four places, truth values, dates and times in the date
// order of the short date picture), the longest text the in-cell editor accepts, the default values of new
// rows and the per-cell flag words of a row.
#pragma once

#include "engine/GridInstance.h"
#include "engine/Intl.h"
#include "engine/Win.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

// The picture through which a column's value goes into the in-cell editor and comes back, chosen by the
// class of the column's Format and the data type.
std::string EditPictureFor(std::string_view format, std::uint16_t type, const IntlSettings& intl);
std::string EditPictureFor(std::string_view format, std::uint16_t type);

// The text the in-cell editor starts with: the value through the edit picture. A number through the text
// picture is written with the [intl] decimal sign, so that reading it back (which drops thousands
// separators) gives the same value under every [intl] setting.
std::string EditTextFor(std::string_view format, const std::uint8_t* value, std::uint16_t type,
                        std::uint16_t length, const IntlSettings& intl);
std::string EditTextFor(std::string_view format, const std::uint8_t* value, std::uint16_t type,
                        std::uint16_t length);

// Parses text through the edit picture of format into the stored value (length bytes at value). Text is
// never refused: a number is read up to its first character that does not belong to it, and a date or time
// that does not parse leaves the value unchanged.
void ParseEditText(std::uint8_t* value, std::string_view text, std::string_view format, std::uint16_t length,
                   std::uint16_t type, const IntlSettings& intl);
void ParseEditText(std::uint8_t* value, std::string_view text, std::string_view format, std::uint16_t length,
                   std::uint16_t type);

// Parses text as plain text by the data type (what a paste writes into a cell).
void ParseCellText(std::uint8_t* value, std::string_view text, std::uint16_t type, std::uint16_t length,
                   const IntlSettings& intl);
void ParseCellText(std::uint8_t* value, std::string_view text, std::uint16_t type, std::uint16_t length);

// A date and time read from text; milliseconds are always 0.
struct ParsedDateTime {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0; // 0-23
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
    bool hasDate = false;
    bool hasTime = false;
};
// Reads at most 99 characters. currentYear completes a date written without a year; the overload without it
// takes the year from the clock.
ParsedDateTime ParseDateTimeText(std::string_view text, const IntlSettings& intl, std::int32_t currentYear);
ParsedDateTime ParseDateTimeText(std::string_view text, const IntlSettings& intl);
// Stores a parsed date and time into a value of a date/time type; nothing when neither was found. What was
// not found comes from the clock (SQL DateTime and C DateTime) or stays (DOS file date and time).
void StoreDateTime(std::uint8_t* value, std::uint16_t type, const ParsedDateTime& parsed);

// The truth value of a text: the first of "TtYyFfNn" decides; text without any of them reads as true.
bool ParseBooleanText(std::string_view text);

// The longest text the in-cell editor takes for a column (0 = no limit, also for a column past the last).
std::int32_t MaxEditLength(std::uint16_t column);

// The DefVal text of a column parsed with its Format into the value of a new row.
void ParseDefaultValue(std::uint16_t column, std::uint8_t* value);

namespace msg {
LRESULT GetRowCellAttrs(WPARAM, LPARAM);
LRESULT SetRowCellAttrs(WPARAM, LPARAM);
} // namespace msg

} // namespace tabulon
