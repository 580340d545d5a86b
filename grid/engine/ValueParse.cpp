/*
 * Turns the text typed in the editor, a column's default text or a clipboard value back into a
 * cell's stored bytes for each data type, reading integers, floating numbers, money, booleans,
 * characters, text and dates or times under the [intl] separators, date order and morning and
 * afternoon words. EditPictureFor picks the picture the editor shows for a column's Format and
 * type; EditTextFor formats the value through it, and ParseEditText classifies that same picture
 * again, so what the editor showed is read back the same way. The overloads without IntlSettings
 * use the module's [intl] settings, and date reading takes the current date and year from the
 * platform clock through Now. Two messages copy a row's per-column attribute flag words to or from
 * the caller's array.
 */
#include "engine/ValueParse.h"

#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Messages.h"
#include "engine/PendingAreas.h"
#include "engine/Platform.h"
#include "engine/RowStorage.h"
#include "engine/Utf8.h"
#include "engine/ValueFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tabulon {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Writes at most length bytes: when the column is shorter than T, only the first length bytes of
// v's representation are stored, and nothing past length is touched.
template <class T> void Store(std::uint8_t* value, std::uint16_t length, T v)
{
    std::memcpy(value, &v, std::min<std::size_t>(sizeof v, length));
}

// The text with every thousands separator taken out and the decimal sign turned into ".".
std::string CleanNumber(std::string_view text, const IntlSettings& intl)
{
    // Thousands separators are tested before the decimal sign, so if both settings are the same
    // text it is always dropped. Example with thousand "." and decimal ",": "1.234,5" gives
    // "1234.5".
    std::string s;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view rest = text.substr(pos);
        if (!intl.thousand.empty() && rest.starts_with(intl.thousand)) {
            pos += intl.thousand.size();
        } else if (!intl.decimal.empty() && rest.starts_with(intl.decimal)) {
            s += '.';
            pos += intl.decimal.size();
        } else {
            s += text[pos++];
        }
    }
    return s;
}

// A decimal long as a 32-bit reading: leading white space, an optional sign, digits up to the first other
// character; out of range it saturates. Unsigned reading wraps a negative number as an unsigned long does.
std::int64_t ReadDecimal(std::string_view s, bool isUnsigned)
{
    // Signs and digits only; reading stops at the first other character, so "12abc" reads as 12
    // and "" as 0.
    std::size_t pos = 0;
    while (pos < s.size() && IsBlank(s[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(s[pos] - '0');
        // Once past 32 bits the magnitude is pinned at 2^32, so any further digits cannot overflow
        // the 64-bit accumulator.
        if (magnitude > 0xFFFFFFFFull) {
            overflow = true;
            magnitude = 0xFFFFFFFFull + 1;
        }
    }
    // Example: unsigned "-1" has magnitude 1 and becomes 0u - 1 = 4294967295; any unsigned
    // overflow gives 0xFFFFFFFF whatever the sign.
    if (isUnsigned) {
        if (overflow) {
            return 0xFFFFFFFF;
        }
        const auto v = static_cast<std::uint32_t>(magnitude);
        return negative ? static_cast<std::uint32_t>(0u - v) : v;
    }
    // Example: "5000000000" overflows to 2^32 and clamps to 2147483647; "-3000000000" clamps to
    // -2147483648.
    const std::int64_t v =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

// A decimal floating reading of a cleaned text ("." as the point); 0 when nothing reads.
double ReadFloating(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size() && IsBlank(s[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    double v = 0;
    // The sign is taken off beforehand because from_chars does not accept a leading '+';
    // characters after the number are ignored, so "1.5kg" reads 1.5.
    const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large keeps the sign as infinity would; too small reads as 0.
        v = std::abs(v) > 1 ? std::numeric_limits<double>::max() : 0.0;
    } else if (r.ec != std::errc()) {
        v = 0;
    }
    return negative ? -v : v;
}

// Type groups for the dispatch in ParseCellText and ParseEditText; bit, character, money and
// checkbox types belong to none of them and get their own branches.
bool IsSignedInteger(std::uint16_t type)
{
    return type == TBT_SQLINT1 || type == TBT_INT1 || type == TBT_SQLINT2 || type == TBT_INT2 ||
           type == TBT_SQLINT4 || type == TBT_INT4;
}

bool IsUnsignedInteger(std::uint16_t type)
{
    return type == TBT_UINT1 || type == TBT_UINT2 || type == TBT_UINT4;
}

bool IsTextType(std::uint16_t type)
{
    return type == TBT_SQLVARCHAR || type == TBT_SQLCHAR || type == TBT_ZSTRING;
}

bool IsDateTimeType(std::uint16_t type)
{
    return type == TBT_SQLDATETIME || type == TBT_FILEDATE || type == TBT_FILETIME || type == TBT_CDATETIME;
}

bool IsFloatingType(std::uint16_t type)
{
    return type == TBT_REAL4 || type == TBT_REAL8 || type == TBT_SQLFLT8;
}

// Stores the low bytes of an integer reading in the type's size.
void StoreInteger(std::uint8_t* value, std::uint16_t length, std::uint16_t type, std::int64_t v)
{
    // Any size other than 1 or 2 is written as 4 bytes. Only the low bytes survive: reading 300
    // into a one-byte type stores 44 (300 - 256), and -1 into a two-byte type stores 0xFFFF.
    switch (TypeValueSize(type)) {
    case 1:
        Store(value, length, static_cast<std::uint8_t>(v));
        break;
    case 2:
        Store(value, length, static_cast<std::uint16_t>(v));
        break;
    default:
        Store(value, length, static_cast<std::uint32_t>(v));
        break;
    }
}

// One character of text as the one stored byte of a Character column: its Latin-1 code, "?" beyond it.
std::uint8_t CharacterByte(std::string_view text)
{
    // Empty text stores 0.
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return lead;
    }
    // Lead bytes 0xC2 and 0xC3 are the UTF-8 forms of U+0080 to U+00FF, which are the Latin-1
    // codes: "é" (C3 A9) gives (0x03 << 6) | 0x29 = 0xE9.
    if ((lead == 0xC2 || lead == 0xC3) && text.size() >= 2) {
        return static_cast<std::uint8_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[1]) & 0x3F));
    }
    return '?';
}

void StoreText(std::uint8_t* value, std::string_view text, std::uint16_t type, std::uint16_t length)
{
    // A zero-length column gets nothing. room is length - 1, so a char or zero-terminated string
    // keeps its last byte zero and a varchar keeps byte 0 for the count; example length 11 allows
    // 10 bytes of text, length 300 as a varchar allows 255.
    if (length == 0) {
        return;
    }
    // A length byte counts at most 255 characters.
    const std::size_t room = type == TBT_SQLVARCHAR ? std::min<std::size_t>(length - 1u, 255) : length - 1u;
    // Text after an embedded NUL is dropped; Utf8Prefix then gives the part of the rest that is
    // kept within room bytes.
    const std::string_view kept = Utf8Prefix(text.substr(0, text.find('\0')), room);
    // The whole column is zeroed first, so the bytes after the kept text are zero and a shorter
    // new value leaves nothing of the old one.
    std::memset(value, 0, length);
    if (type == TBT_SQLVARCHAR) {
        value[0] = static_cast<std::uint8_t>(kept.size());
        std::memcpy(value + 1, kept.data(), kept.size());
    } else {
        std::memcpy(value, kept.data(), kept.size());
    }
}

// Money text: white space, a sign, digits with at most one decimal sign; four decimals kept. A count beyond
// the 64-bit range is held at the largest count of its sign.
std::int64_t ReadMoney(std::string_view text, const IntlSettings& intl)
{
    // The result is the amount times 10000. Example: "12.5" keeps 1, 2, 5, pads three zeros and
    // gives 125000; "-0.00007" keeps four decimals only and gives 0.
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint64_t count = 0;
    bool overflow = false;
    int kept = 0;
    int decimals = -1; // -1 before the decimal sign
    auto keep = [&](int d) {
        if (count > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(d)) / 10) {
            overflow = true;
        } else {
            count = count * 10 + static_cast<std::uint64_t>(d);
        }
        ++kept;
    };
    // Reading stops at any character that is not a digit or the first decimal sign, including a
    // thousands separator or a second decimal sign: with thousand "," the text "1,234" reads as 1,
    // that is 10000. Digits past the fourth decimal are passed over without being kept.
    while (pos < text.size() && kept < 24) {
        const std::string_view rest = text.substr(pos);
        if (IsDigit(text[pos])) {
            if (decimals < 0) {
                keep(text[pos] - '0');
            } else if (decimals < 4) {
                keep(text[pos] - '0');
                ++decimals;
            }
            ++pos;
        } else if (!intl.decimal.empty() && rest.starts_with(intl.decimal) && decimals < 0) {
            decimals = 0;
            pos += intl.decimal.size();
        } else {
            break;
        }
    }
    for (int d = std::max(decimals, 0); d < 4; ++d) {
        keep(0);
    }
    // A negative amount may reach 2^63 so that 0 - count turns into the smallest int64; a positive
    // one stops at 2^63 - 1.
    const std::uint64_t limit = negative
                                    ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                                    : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (overflow || count > limit) {
        count = limit;
    }
    return negative ? static_cast<std::int64_t>(0 - count) : static_cast<std::int64_t>(count);
}

// ASCII-only case folding; any byte outside a to z must match exactly, so words with accented
// letters compare case-sensitively.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = x >= 'a' && x <= 'z' ? static_cast<char>(x - 32) : x;
        y = y >= 'a' && y <= 'z' ? static_cast<char>(y - 32) : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Reads digits at pos; -1 when there are none.
std::int32_t ReadNumber(std::string_view s, std::size_t& pos)
{
    if (pos >= s.size() || !IsDigit(s[pos])) {
        return -1;
    }
    std::int64_t v = 0;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        v = std::min<std::int64_t>(v * 10 + (s[pos] - '0'), 1000000);
    }
    return static_cast<std::int32_t>(v);
}

// The first of a, b and own that the text starts with is consumed; empty ones are skipped, which
// is how the time reading passes {} as own.
bool TakeSeparator(std::string_view s, std::size_t& pos, std::string_view a, std::string_view b,
                   std::string_view own)
{
    const std::string_view rest = s.substr(pos);
    for (std::string_view sep : {a, b, own}) {
        if (!sep.empty() && rest.starts_with(sep)) {
            pos += sep.size();
            return true;
        }
    }
    return false;
}

// Only space and tab count here, unlike IsBlank.
void SkipBlanks(std::string_view s, std::size_t& pos)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) {
        ++pos;
    }
}

// The current local date and time of the clock.
ParsedDateTime Now()
{
    // The clock gives days with a fraction of a day; clock day 0 maps to Julian day 2415019, one
    // day before 31 December 1899.
    const double now = Platform().clock->Now();
    const double dayNumber = std::floor(now);
    const CalendarDate d = JulianToDate(static_cast<std::int32_t>(dayNumber) + kSqlDateTimeDayZero - 2);
    // The modulo keeps a fraction that rounds up to a whole day from giving hour 24; it reads as
    // 00:00:00.000 of the same date.
    const auto ms = static_cast<std::int64_t>(std::llround((now - dayNumber) * 86400000.0)) % 86400000;
    ParsedDateTime t;
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = static_cast<std::int32_t>(ms / 3600000);
    t.minute = static_cast<std::int32_t>(ms / 60000 % 60);
    t.second = static_cast<std::int32_t>(ms / 1000 % 60);
    t.millisecond = static_cast<std::int32_t>(ms % 1000);
    return t;
}

} // namespace

// The picture the editor uses for a value, from the class of the column's Format and the data
// type.
std::string EditPictureFor(std::string_view format, std::uint16_t type, const IntlSettings& intl)
{
    switch (ClassifyPicture(format)) {
    case PictureClass::Number:
        // Money always edits with two decimals whatever the column's picture; floating types edit
        // through "@", their plain text, and other types through "0".
        if (type == TBT_SQLMONEY) {
            return "0.00"; // "." marks the decimal place in a picture; the text shows the [intl] sign
        }
        return IsFloatingType(type) ? "@" : "0";
    case PictureClass::DateTime:
        // A date or time picture on a type other than the three checked here yields the [intl]
        // date-and-time picture.
        if (type == TBT_FILEDATE) {
            return intl.shortDate;
        }
        return type == TBT_FILETIME ? intl.timeFormat : intl.dateTimeFormat;
    case PictureClass::Boolean:
        return "t";
    case PictureClass::Literal:
    case PictureClass::Text:
        break;
    }
    return "@";
}

std::string EditPictureFor(std::string_view format, std::uint16_t type)
{
    return EditPictureFor(format, type, Module().intl);
}

std::string EditTextFor(std::string_view format, const std::uint8_t* value, std::uint16_t type,
                        std::uint16_t length, const IntlSettings& intl)
{
    const std::string picture = EditPictureFor(format, type, intl);
    // No device context, width 0 and '\0' mean the text is never fitted or filled.
    std::string text = FormatCellText(nullptr, picture, value, type, length, 0, '\0', intl);
    const bool plainNumber = IsFloatingType(type) || type == TBT_SQLMONEY;
    // Only a Text picture gets its first "." replaced by the [intl] decimal sign, so floating
    // types do and money, whose "0.00" picture is of the Number class, does not.
    if (plainNumber && ClassifyPicture(picture) == PictureClass::Text && intl.decimal != ".") {
        if (const std::size_t point = text.find('.'); point != std::string::npos) {
            text.replace(point, 1, intl.decimal);
        }
    }
    return text;
}

std::string EditTextFor(std::string_view format, const std::uint8_t* value, std::uint16_t type,
                        std::uint16_t length)
{
    return EditTextFor(format, value, type, length, Module().intl);
}

// The first letter among T, t, Y, y or F, f, N, n decides; every other character is passed over.
// With none of them the answer is true, so "no" gives false while "" and "0" give true.
bool ParseBooleanText(std::string_view text)
{
    for (char c : text) {
        if (c != '\0' && std::strchr("TtYy", c)) {
            return true;
        }
        if (c != '\0' && std::strchr("FfNn", c)) {
            return false;
        }
    }
    return true;
}

ParsedDateTime ParseDateTimeText(std::string_view text, const IntlSettings& intl, std::int32_t currentYear)
{
    // Only the first 99 characters are read.
    const std::string_view s = text.substr(0, std::min<std::size_t>(text.size(), 99));
    ParsedDateTime r;
    // Returned on any rejection; StoreDateTime stores nothing for it.
    const ParsedDateTime failed;
    std::size_t pos = 0;

    // A date part is read only when the text holds "/", "-" or the [intl] date separator
    // somewhere; otherwise the whole text is read as a time.
    const bool hasDateSeparator =
        s.find('/') != std::string_view::npos || s.find('-') != std::string_view::npos ||
        (!intl.dateSeparator.empty() && s.find(intl.dateSeparator) != std::string_view::npos);
    if (hasDateSeparator) {
        SkipBlanks(s, pos);
        const std::int32_t first = ReadNumber(s, pos);
        std::int32_t second = -1;
        std::int32_t third = -1;
        if (TakeSeparator(s, pos, "/", "-", intl.dateSeparator)) {
            second = ReadNumber(s, pos);
            if (TakeSeparator(s, pos, "/", "-", intl.dateSeparator)) {
                third = ReadNumber(s, pos);
                // The year ends at a blank or a tab.
                if (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') {
                    return failed;
                }
            }
        }
        std::int32_t year = currentYear;
        std::int32_t month = 0;
        std::int32_t day = 0;
        // Three numbers follow the [intl] date order (1 day-month-year, 2 year-month-day, others
        // month-day-year). With two, the year is currentYear and order 1 reads day then month; a
        // missing number reads as -1 and fails the range check below.
        if (third >= 0) {
            switch (intl.dateOrder) {
            case 1:
                day = first;
                month = second;
                year = third;
                break;
            case 2:
                year = first;
                month = second;
                day = third;
                break;
            default:
                month = first;
                day = second;
                year = third;
                break;
            }
            // Two-digit years fall in the hundred years 1930 to 2029.
            if (year >= 0 && year < 100) {
                // Example: 29 becomes 2029 and 30 becomes 1930.
                year += year < 30 ? 2000 : 1900;
            }
        } else if (intl.dateOrder == 1) {
            day = first;
            month = second;
        } else {
            month = first;
            day = second;
        }
        if (day < 1 || day > 31 || month < 1 || month > 12) {
            return failed;
        }
        // A day past its month's end (31 April, 29 February outside a leap year) is no date; the
        // calendar's own round trip decides, so 1900 and the days skipped in October 1582 count as the
        // day numbers count them.
        const CalendarDate exists = JulianToDate(JulianDay(year, month, day));
        if (exists.year != year || exists.month != month || exists.day != day) {
            return failed;
        }
        r.year = year;
        r.month = month;
        r.day = day;
        r.hasDate = true;
        SkipBlanks(s, pos);
        // A date with nothing after it returns without a time.
        if (pos >= s.size()) {
            return r;
        }
    }

    // The time: hour, minutes, optional seconds, optional morning or afternoon word.
    SkipBlanks(s, pos);
    if (pos >= s.size()) {
        return r;
    }
    std::int32_t hour = ReadNumber(s, pos);
    // Hour and a separator ("" or the [intl] time separator) are required; minutes are required
    // and must be 0 to 59.
    if (hour < 0 || !TakeSeparator(s, pos, ":", intl.timeSeparator, {})) {
        return failed;
    }
    const std::int32_t minute = ReadNumber(s, pos);
    if (minute < 0 || minute > 59) {
        return failed;
    }
    std::int32_t second = 0;
    if (TakeSeparator(s, pos, ":", intl.timeSeparator, {})) {
        // A separator with no digits after it ("9:30:") reads as second 0.
        second = std::max(ReadNumber(s, pos), 0);
        if (second > 59) {
            return failed;
        }
    }
    SkipBlanks(s, pos);
    bool afternoon = false;
    if (pos < s.size()) {
        std::size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t') {
            ++end;
        }
        const std::string_view word = s.substr(pos, end - pos);
        // The [intl] words are tried first, then A, P, AM or PM in any case; any other word fails
        // the whole text.
        if (!intl.am.empty() && EqualNoCase(word, intl.am)) {
            afternoon = false;
        } else if (!intl.pm.empty() && EqualNoCase(word, intl.pm)) {
            afternoon = true;
        } else if ((Upper(word[0]) == 'A' || Upper(word[0]) == 'P') &&
                   (word.size() == 1 || (word.size() == 2 && Upper(word[1]) == 'M'))) {
            afternoon = Upper(word[0]) == 'P';
        } else {
            return failed;
        }
    }
    // A 24-hour hour is folded to 12-hour form with the afternoon set, so "14:00" and "14:00 am"
    // both give 14 and hour 25 fails; "3:05 pm" gives 15:05.
    if (hour > 12) {
        afternoon = true;
        hour -= 12;
    }
    if (hour > 12) {
        return failed;
    }
    if (!afternoon && hour == 12) {
        hour = 0;
    } else if (afternoon && hour <= 11) {
        hour += 12;
    }
    r.hour = hour;
    r.minute = minute;
    r.second = second;
    r.hasTime = true;
    return r;
}

ParsedDateTime ParseDateTimeText(std::string_view text, const IntlSettings& intl)
{
    return ParseDateTimeText(text, intl, Now().year);
}

// A text that gave neither a date nor a time leaves the value untouched; a missing half is taken
// from the clock for the SQL and C date types.
void StoreDateTime(std::uint8_t* value, std::uint16_t type, const ParsedDateTime& parsed)
{
    if (!parsed.hasDate && !parsed.hasTime) {
        return;
    }
    const ParsedDateTime now = Now();
    const ParsedDateTime& date = parsed.hasDate ? parsed : now;
    const ParsedDateTime& time = parsed.hasTime ? parsed : now;
    switch (type) {
    case TBT_SQLDATETIME: {
        // Example: 2 January 1900 gives day 1; 12:00:00.000 gives 43200000 * 3 / 10 = 12960000
        // ticks of 1/300 second.
        const std::int32_t days = JulianDay(date.year, date.month, date.day) - kSqlDateTimeDayZero;
        const auto ticks =
            static_cast<std::uint32_t>((static_cast<std::int64_t>(time.millisecond) + 1000ll * time.second +
                                        60000ll * time.minute + 3600000ll * time.hour) *
                                       3 / 10);
        std::memcpy(value, &days, 4);
        std::memcpy(value + 4, &ticks, 4);
        break;
    }
    case TBT_FILEDATE:
        // A year the 7-bit field cannot hold would turn into another year; such a date is not stored.
        if (parsed.hasDate && parsed.year >= 1980 && parsed.year <= 1980 + 127) {
            const auto v =
                static_cast<std::uint16_t>(((parsed.year - 1980) << 9) | (parsed.month << 5) | parsed.day);
            std::memcpy(value, &v, 2);
        }
        break;
    case TBT_FILETIME:
        // Seconds are stored halved: 13:45:31 gives (13 << 11) | (45 << 5) | 15 = 28079.
        if (parsed.hasTime) {
            const auto v = static_cast<std::uint16_t>(
                ((parsed.hour & 0x1F) << 11) | ((parsed.minute & 0x3F) << 5) | ((parsed.second / 2) & 0x1F));
            std::memcpy(value, &v, 2);
        }
        break;
    case TBT_CDATETIME: {
        std::int32_t fields[9];
        // The nine fields are read first so the ninth is kept as it was; the others follow struct
        // tm's order, with month and weekday counted from 0 and the year from 1900.
        std::memcpy(fields, value, sizeof fields);
        const std::int32_t jd = JulianDay(date.year, date.month, date.day);
        fields[0] = time.second;
        fields[1] = time.minute;
        fields[2] = time.hour;
        fields[3] = date.day;
        fields[4] = date.month - 1;
        fields[5] = date.year - 1900;
        fields[6] = WeekdayOf(jd) - 1;
        // Day of the year from 0: 1 February gives 31.
        fields[7] = jd - JulianDay(date.year, 1, 1);
        std::memcpy(value, fields, sizeof fields);
        break;
    }
    default:
        break;
    }
}

void ParseCellText(std::uint8_t* value, std::string_view text, std::uint16_t type, std::uint16_t length,
                   const IntlSettings& intl)
{
    // A null value is ignored; a type in none of the branches below is left untouched.
    if (!value) {
        return;
    }
    if (IsSignedInteger(type) || IsUnsignedInteger(type)) {
        // Separators are cleaned out first, so with thousand "," the text "1,234" reads as 1234.
        StoreInteger(value, length, type, ReadDecimal(CleanNumber(text, intl), IsUnsignedInteger(type)));
    } else if (type == TBT_CHECKBOX || type == TBT_STDCHECKBOX) {
        // The low 16 bits of the reading, as the whole 32-bit value: a box read as 0 is unchecked.
        const auto v = static_cast<std::int16_t>(ReadDecimal(CleanNumber(text, intl), false));
        Store(value, length, static_cast<std::int32_t>(v));
    } else if (IsFloatingType(type)) {
        const double v = ReadFloating(CleanNumber(text, intl));
        if (type == TBT_REAL4) {
            Store(value, length, static_cast<float>(v));
        } else {
            Store(value, length, v);
        }
    } else if (type == TBT_SQLBIT) {
        Store(value, length, static_cast<std::uint8_t>(ParseBooleanText(text) ? 1 : 0));
    } else if (type == TBT_CHAR) {
        Store(value, length, CharacterByte(text));
    } else if (IsTextType(type)) {
        StoreText(value, text, type, length);
    } else if (type == TBT_SQLMONEY) {
        Store(value, length, ReadMoney(text, intl));
    } else if (IsDateTimeType(type) && length >= TypeValueSize(type)) {
        StoreDateTime(value, type, ParseDateTimeText(text, intl));
    }
}

void ParseCellText(std::uint8_t* value, std::string_view text, std::uint16_t type, std::uint16_t length)
{
    ParseCellText(value, text, type, length, Module().intl);
}

// The picture is chosen by EditPictureFor as for EditTextFor, so floating types, whose number
// picture becomes "@", are read here as plain text.
void ParseEditText(std::uint8_t* value, std::string_view text, std::string_view format, std::uint16_t length,
                   std::uint16_t type, const IntlSettings& intl)
{
    if (!value) {
        return;
    }
    switch (ClassifyPicture(EditPictureFor(format, type, intl))) {
    case PictureClass::Number:
        // A number picture on a text or date column stores nothing.
        if (IsTextType(type) || IsDateTimeType(type)) {
            return;
        }
        if (type == TBT_SQLBIT || type == TBT_CHAR) {
            // Read without cleaning separators, as unsigned, keeping the low byte: "65" stores 65
            // and "300" stores 44.
            Store(value, length, static_cast<std::uint8_t>(ReadDecimal(text, true)));
            return;
        }
        ParseCellText(value, text, type, length, intl);
        return;
    case PictureClass::DateTime:
        if (IsDateTimeType(type) && length >= TypeValueSize(type)) {
            StoreDateTime(value, type, ParseDateTimeText(text, intl));
        }
        return;
    case PictureClass::Boolean: {
        // 0 or 1 in the size of the integer, bit, character and checkbox types; any other type is
        // left as it was.
        const std::uint8_t truth = ParseBooleanText(text) ? 1 : 0;
        switch (type) {
        case TBT_SQLINT1:
        case TBT_SQLBIT:
        case TBT_INT1:
        case TBT_CHAR:
        case TBT_UINT1:
            Store(value, length, truth);
            break;
        case TBT_SQLINT2:
        case TBT_INT2:
        case TBT_UINT2:
            Store(value, length, static_cast<std::uint16_t>(truth));
            break;
        case TBT_SQLINT4:
        case TBT_INT4:
        case TBT_UINT4:
        case TBT_CHECKBOX:
        case TBT_STDCHECKBOX:
            Store(value, length, static_cast<std::uint32_t>(truth));
            break;
        default:
            break;
        }
        return;
    }
    case PictureClass::Literal:
    case PictureClass::Text:
        break;
    }
    ParseCellText(value, text, type, length, intl);
}

void ParseEditText(std::uint8_t* value, std::string_view text, std::string_view format, std::uint16_t length,
                   std::uint16_t type)
{
    ParseEditText(value, text, format, length, type, Module().intl);
}

std::int32_t MaxEditLength(std::uint16_t column)
{
    // The limit in characters for editing a column; 0 for a column index past the end or a type
    // not listed.
    const auto& columns = Inst().cols.columns;
    if (column >= columns.size()) {
        return 0;
    }
    const ColumnDescriptor& c = columns[column];
    switch (c.dataType) {
    case TBT_SQLVARCHAR:
    case TBT_SQLCHAR:
    case TBT_ZSTRING:
        // One byte less than the column, for the terminating zero or the varchar count byte; a
        // zero-length column gives 0.
        return c.dataLen > 0 ? c.dataLen - 1 : 0;
    case TBT_SQLINT1:
    case TBT_INT1:
        // The lengths fit the widest text of each type, as "-128" for one signed byte, "65535" for
        // an unsigned short and "255" for an unsigned byte.
        return 4;
    case TBT_SQLBIT:
    case TBT_CHAR:
        return 1;
    case TBT_SQLINT2:
    case TBT_INT2:
        return 6;
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_REAL4:
        return 12;
    case TBT_SQLMONEY:
    case TBT_SQLFLT8:
    case TBT_REAL8:
        return 20;
    case TBT_SQLDATETIME:
    case TBT_CDATETIME:
        return 50;
    case TBT_FILEDATE:
    case TBT_FILETIME:
        return 30;
    case TBT_UINT1:
        return 3;
    case TBT_UINT2:
        return 5;
    case TBT_UINT4:
        return 11;
    default:
        return 0;
    }
}

void ParseDefaultValue(std::uint16_t column, std::uint8_t* value)
{
    const auto& columns = Inst().cols.columns;
    if (column >= columns.size()) {
        return;
    }
    const ColumnDescriptor& c = columns[column];
    // The default text goes through the editor's path with the module's [intl] settings, so it
    // obeys the same rules as a typed value; an index past the end stores nothing.
    ParseEditText(value, c.defVal, c.format, c.dataLen, c.dataType);
}

namespace msg {

LRESULT GetRowCellAttrs(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    // A negative result from resolving the row goes back to the caller unchanged.
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_LOCK;
    }
    // lParam is checked only after the row record is found, so a bad row reports its own error
    // first.
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    RememberRowRef(row, wParam, false);
    // lParam must point to one word per column in column order.
    auto* words = reinterpret_cast<std::uint16_t*>(lParam);
    const AttributeStore& store = Inst().attrs.store;
    const std::uint32_t entry = RowAttributeRef(record);
    const std::size_t count = Inst().cols.columns.size();
    for (std::size_t column = 0; column < count; ++column) {
        words[column] = store.CellFlagWord(entry, static_cast<std::int16_t>(column));
    }
    return TBERR_OK;
}

LRESULT SetRowCellAttrs(WPARAM wParam, LPARAM lParam)
{
    std::int32_t row = 0;
    const LRESULT r = ResolveRowRef(wParam, {}, row);
    if (r < 0) {
        return r;
    }
    std::uint8_t* record = RowRecord(row);
    if (!record) {
        return TBERR_LOCK;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    RememberRowRef(row, wParam, false);
    const auto* words = reinterpret_cast<const std::uint16_t*>(lParam);
    AttributeStore& store = Inst().attrs.store;
    const std::size_t count = Inst().cols.columns.size();
    // Columns are set in order and the first failure returns at once, leaving the earlier columns
    // set and the row neither redrawn nor written to the binding.
    for (std::size_t column = 0; column < count; ++column) {
        const LRESULT s =
            store.SetCellFlagWord(RowAttributeRef(record), static_cast<std::int16_t>(column), words[column]);
        if (s != TBERR_OK) {
            return s;
        }
    }
    // Only after every column is set is the row marked for repainting and written back to the
    // binding.
    pending::InvalidateRow(row);
    WriteRowToBinding(row);
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
