/*
 * Turns a stored cell value into display text under a picture string. ClassifyPicture picks one of
 * five walks (number, date/time, text, boolean or literal) from the first plain picture character
 * of a known kind. Each walk passes literal constructions through TakeLiteral and builds an
 * Output. ApplyFillAndOverflow then fits that Output to a pixel width, using its fill mark.
 * Fixed-size values are read through a zero-padded Fixed copy. DefaultValueText gives the
 * picture-free text that text pictures build on, and the Julian day helpers serve SQL datetimes
 * and weekday names.
 */
#include "engine/ValueFormat.h"

#include "engine/DataTypes.h"
#include "engine/GridEngine.h"
#include "engine/Platform.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tabulon {

namespace {

// The output of a picture walk: the text and where the fill character goes.
struct Output {
    std::string text;
    // The fill as one whole UTF-8 character taken from *x; it stays empty when the picture has no
    // *x.
    std::string fill;
    // Byte offset in text where the fill run is inserted. It is npos until a *x is seen, and a
    // later *x replaces an earlier one.
    std::size_t fillPos = std::string::npos;
};

std::string_view CharAt(std::string_view s, std::size_t pos)
{
    // All bytes of the character at pos; for example, both bytes of é.
    return s.substr(pos, Utf8NextBoundary(s, pos) - pos);
}

// A literal construction at pos (\x, "...", *x) is resolved into the output; false when there is none.
bool TakeLiteral(std::string_view pic, std::size_t& pos, Output& out)
{
    const char c = pic[pos];
    if (c == '\\') {
        // A backslash at the very end of the picture yields nothing, but it still counts as a
        // literal.
        ++pos;
        if (pos < pic.size()) {
            out.text += CharAt(pic, pos);
            pos = Utf8NextBoundary(pic, pos);
        }
        return true;
    }
    if (c == '"') {
        ++pos;
        while (pos < pic.size() && pic[pos] != '"') {
            // Inside quotes a backslash makes the next character literal, so \" adds a quote
            // without ending the run. An unclosed quote runs to the end of the picture.
            if (pic[pos] == '\\' && pos + 1 < pic.size()) {
                ++pos;
            }
            out.text += CharAt(pic, pos);
            pos = Utf8NextBoundary(pic, pos);
        }
        if (pos < pic.size()) {
            ++pos;
        }
        return true;
    }
    if (c == '*') {
        ++pos;
        if (pos < pic.size()) {
            // *x records x as the fill and the current text length as its place; x itself adds
            // nothing to the text.
            out.fill = CharAt(pic, pos);
            out.fillPos = out.text.size();
            pos = Utf8NextBoundary(pic, pos);
        }
        return true;
    }
    return false;
}

// Copies the character at pos as it stands.
void TakeCharacter(std::string_view pic, std::size_t& pos, Output& out)
{
    out.text += CharAt(pic, pos);
    pos = Utf8NextBoundary(pic, pos);
}

// Calls f for every picture character outside the literal constructions.
template <class F> void ForEachPlain(std::string_view pic, F f)
{
    // The literal text is thrown away here; only the plain characters between the literals matter.
    Output ignored;
    for (std::size_t pos = 0; pos < pic.size();) {
        if (TakeLiteral(pic, pos, ignored)) {
            continue;
        }
        // Only the first byte of a plain character is passed, so a multi-byte character reaches f
        // as its lead byte.
        f(pic[pos]);
        pos = Utf8NextBoundary(pic, pos);
    }
}

bool HasPlain(std::string_view pic, char wanted)
{
    bool found = false;
    ForEachPlain(pic, [&](char c) { found = found || c == wanted; });
    return found;
}

// Stored values of fixed-size types are read from a zero-padded copy, so a short column never reads
// beyond its bytes.
struct Fixed {
    // A type whose value size is over 36 bytes is read cut to 36.
    std::array<std::uint8_t, 36> bytes{};
    Fixed(const std::uint8_t* value, std::uint16_t type, std::uint16_t length)
    {
        // Copies the smallest of the type's size, the column length and 36, and leaves the rest
        // zero. For example, an INT4 in a 2-byte column reads those two bytes, with zeros above
        // them.
        const std::size_t n = std::min<std::size_t>({TypeValueSize(type), length, bytes.size()});
        if (value && n > 0) {
            std::memcpy(bytes.data(), value, n);
        }
    }
    template <class T> T As(std::size_t offset = 0) const
    {
        T v;
        // memcpy avoids an unaligned or aliasing read; offset plus sizeof(T) must stay within the
        // 36 bytes.
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
};

enum class Family { None, Integer, Floating, Money };

Family FamilyOf(std::uint16_t type)
{
    switch (type) {
    case TBT_SQLINT1:
    case TBT_INT1:
    case TBT_CHAR:
    case TBT_UINT1:
    case TBT_SQLBIT:
    case TBT_SQLINT2:
    case TBT_INT2:
    case TBT_UINT2:
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_UINT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX:
        return Family::Integer;
    case TBT_REAL4:
    case TBT_REAL8:
    case TBT_SQLFLT8:
        return Family::Floating;
    case TBT_SQLMONEY:
        return Family::Money;
    default:
        return Family::None;
    }
}

std::int64_t IntegerOf(const Fixed& f, std::uint16_t type)
{
    switch (type) {
    case TBT_INT1:
        return f.As<std::int8_t>();
    case TBT_SQLINT1:
    case TBT_CHAR:
    case TBT_UINT1:
    case TBT_SQLBIT:
        return f.As<std::uint8_t>();
    case TBT_SQLINT2:
    case TBT_INT2:
        return f.As<std::int16_t>();
    case TBT_UINT2:
        return f.As<std::uint16_t>();
    case TBT_UINT4:
        return f.As<std::uint32_t>();
    // Every other type, including SQLINT4, INT4 and both checkbox types, is read as a signed
    // 32-bit value.
    default:
        return f.As<std::int32_t>();
    }
}

double FloatingOf(const Fixed& f, std::uint16_t type)
{
    // Only REAL4 is read as a float; every other type reads 8 bytes as a double.
    return type == TBT_REAL4 ? static_cast<double>(f.As<float>()) : f.As<double>();
}

// A floating value with 20 decimals, trailing zeros and a trailing point removed; "." as the point.
std::string FloatingText(double x)
{
    // 400 bytes hold the fixed form of any finite double with 20 decimals: at most 309 integer
    // digits, plus sign, point and decimals.
    std::array<char, 400> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 20);
    std::string s(buf.data(), r.ptr);
    // Trimming only when a point is present keeps the zeros of a text with no point.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
    }
    return s;
}

// Pads or rounds a digit text ("-123.4567") to d decimals: a first dropped digit of 5 or more adds one to
// the last kept digit, carrying to the left.
std::string RoundDecimals(std::string s, int d)
{
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) {
        s.erase(0, 1);
    }
    std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : s.substr(point + 1);
    if (static_cast<int>(frac.size()) <= d) {
        frac.append(static_cast<std::size_t>(d) - frac.size(), '0');
    } else {
        // Rounds half up on the first dropped digit alone: "1.2349" to 2 decimals looks at '4' and
        // gives "1.23".
        const bool up = frac[static_cast<std::size_t>(d)] >= '5';
        frac.resize(static_cast<std::size_t>(d));
        if (up) {
            // The whole and fraction digits carry as one string. For "9.996" to 2 decimals, "999"
            // turns into "000" with i below 0, so a '1' is put in front, and the split gives
            // "10.00".
            std::string digits = whole + frac;
            int i = static_cast<int>(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                } else if (digits[static_cast<std::size_t>(i)] >= '0' &&
                           digits[static_cast<std::size_t>(i)] < '9') {
                    ++digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
            }
            whole = digits.substr(0, digits.size() - frac.size());
            frac = digits.substr(digits.size() - frac.size());
        }
    }
    std::string result = negative ? "-" : "";
    result += whole;
    if (d > 0) {
        result += '.';
        result += frac;
    }
    return result;
}

// Money: the count of ten-thousandths with exactly four decimals.
std::string MoneyText(std::int64_t count)
{
    const bool negative = count < 0;
    // Negated in unsigned arithmetic, so the most negative int64 gets a magnitude as well.
    const std::uint64_t magnitude = negative
                                        ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(count)
                                        : static_cast<std::uint64_t>(count);
    std::string digits = std::to_string(magnitude);
    // Padded to five digits so at least one stays before the point: 5 becomes "00005" and then
    // "0.0005", while 123456 gives "12.3456".
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    digits.insert(digits.size() - 4, 1, '.');
    return negative ? "-" + digits : digits;
}

// The date and time parts of a stored value.
struct DateTimeParts {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0; // 0-23
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;
};

DateTimeParts PartsOf(const std::uint8_t* value, std::uint16_t type, std::uint16_t length)
{
    const Fixed f(value, type, length);
    DateTimeParts p;
    switch (type) {
    case TBT_SQLDATETIME: {
        // The stored day count is shifted by kSqlDateTimeDayZero into a Julian day, capped at the
        // int32 maximum before narrowing.
        const CalendarDate d = JulianToDate(static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{f.As<std::int32_t>()} + kSqlDateTimeDayZero,
                                   std::numeric_limits<std::int32_t>::max())));
        p.year = d.year;
        p.month = d.month;
        p.day = d.day;
        // The second field counts three-hundredths of a second, so multiplying by 10/3 gives
        // milliseconds; 300 ticks become 1000 ms.
        const std::uint64_t ms = static_cast<std::uint64_t>(f.As<std::uint32_t>(4)) * 10 / 3;
        p.hour = static_cast<std::int32_t>(ms / 3600000 % 24);
        p.minute = static_cast<std::int32_t>(ms / 60000 % 60);
        p.second = static_cast<std::int32_t>(ms / 1000 % 60);
        p.millisecond = static_cast<std::int32_t>(ms % 1000);
        break;
    }
    case TBT_FILEDATE: {
        const auto v = f.As<std::uint16_t>();
        // A packed 16-bit date: bits 9-15 hold the years since 1980, bits 5-8 the month and bits
        // 0-4 the day.
        p.year = (v >> 9) + 1980;
        p.month = (v >> 5) & 0xF;
        p.day = v & 0x1F;
        break;
    }
    case TBT_FILETIME: {
        const auto v = f.As<std::uint16_t>();
        // A packed 16-bit time: bits 11-15 the hour, bits 5-10 the minute and bits 0-4 two-second
        // units, so 29 in the low bits reads as 58 seconds.
        p.hour = v >> 11;
        p.minute = (v >> 5) & 0x3F;
        p.second = (v & 0x1F) * 2;
        break;
    }
    case TBT_CDATETIME:
        // Six int32 fields at 4-byte steps: second, minute, hour, day, month counted from 0, and
        // years since 1900.
        p.second = f.As<std::int32_t>(0);
        p.minute = f.As<std::int32_t>(4);
        p.hour = f.As<std::int32_t>(8);
        p.day = f.As<std::int32_t>(12);
        // Wrapped rather than overflowed: stored fields may hold any value.
        p.month = static_cast<std::int32_t>(std::int64_t{f.As<std::int32_t>(16)} + 1);
        p.year = static_cast<std::int32_t>(std::int64_t{f.As<std::int32_t>(20)} + 1900);
        break;
    default:
        break;
    }
    return p;
}

constexpr std::array<const char*, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};

std::size_t RunLength(std::string_view pic, std::size_t pos, std::size_t limit)
{
    std::size_t n = 1;
    // Counts up to limit equal characters from pos; a longer run leaves the rest for the next
    // token.
    while (pos + n < pic.size() && n < limit && pic[pos + n] == pic[pos]) {
        ++n;
    }
    return n;
}

void AppendNumber(std::string& out, std::int64_t v, bool twoDigits)
{
    if (twoDigits && v >= 0 && v < 10) {
        out += '0';
    }
    out += std::to_string(v);
}

Output FormatDateTime(std::string_view pic, const std::uint8_t* value, std::uint16_t type,
                      std::uint16_t length, const IntlSettings& intl)
{
    Output out;
    const DateTimeParts p = PartsOf(value, type, length);
    // A day of 0 means no date and gives empty text. A file time carries no day, so it is exempt.
    if (p.day == 0 && type != TBT_FILETIME) {
        return out;
    }
    const bool morning = p.hour < 12;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const std::int32_t hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    for (std::size_t pos = 0; pos < pic.size();) {
        if (TakeLiteral(pic, pos, out)) {
            continue;
        }
        const char c = pic[pos];
        switch (c) {
        case 'D': {
            const std::size_t n = RunLength(pic, pos, 4);
            // D and DD give the day number, with DD always two digits. DDD gives the first three
            // letters of the weekday name, and DDDD the whole name.
            if (n <= 2) {
                AppendNumber(out.text, p.day, n == 2);
            } else {
                // WeekdayOf answers 1 for Sunday through 7, so 1 is taken off to index the names.
                const std::string name =
                    kDayNames[static_cast<std::size_t>(WeekdayOf(JulianDay(p.year, p.month, p.day)) - 1)];
                out.text += n == 3 ? name.substr(0, 3) : name;
            }
            pos += n;
            break;
        }
        case 'M': {
            const std::size_t n = RunLength(pic, pos, 4);
            if (n <= 2) {
                AppendNumber(out.text, p.month, n == 2);
            } else if (p.month >= 1 && p.month <= 12) {
                const std::string name = kMonthNames[static_cast<std::size_t>(p.month - 1)];
                out.text += n == 3 ? name.substr(0, 3) : name;
            }
            pos += n;
            break;
        }
        case 'Y': {
            const std::size_t n = RunLength(pic, pos, 4);
            if (n == 4) {
                out.text += std::to_string(p.year);
            } else if (n >= 2) {
                // YY gives the last two digits of the year, kept in 0-99 even for a negative year.
                // YYY is YY followed by a literal Y, and a lone Y stays a Y.
                AppendNumber(out.text, ((p.year % 100) + 100) % 100, true);
                if (n == 3) {
                    out.text += 'Y';
                }
            } else {
                out.text += 'Y';
            }
            pos += n;
            break;
        }
        case 'H':
        case 'h':
        case 'm':
        case 's': {
            const std::size_t n = RunLength(pic, pos, 2);
            const std::int32_t v = c == 'H' ? p.hour : c == 'h' ? hour12 : c == 'm' ? p.minute : p.second;
            AppendNumber(out.text, v, n == 2);
            pos += n;
            break;
        }
        case 'f': {
            // Fractions of a second: one letter the tenths, two the hundredths, three the milliseconds.
            const std::size_t n = RunLength(pic, pos, 3);
            std::string ms = std::to_string(p.millisecond);
            // Milliseconds are padded to three digits before the cut: 45 ms becomes "045", so f
            // gives "0" and ff gives "04".
            ms.insert(0, 3 - std::min<std::size_t>(3, ms.size()), '0');
            out.text += ms.substr(0, n);
            pos += n;
            break;
        }
        case 'P':
        case 'p':
            // P or p becomes A/P or a/p by the hour, keeping the letter's case. An M or m right
            // after is copied as written, so "PM" at hour 14 gives "PM", and "pm" at hour 9 gives
            // "am".
            out.text += c == 'P' ? (morning ? 'A' : 'P') : (morning ? 'a' : 'p');
            ++pos;
            if (pos < pic.size() && (pic[pos] == 'M' || pic[pos] == 'm')) {
                out.text += pic[pos];
                ++pos;
            }
            break;
        case '/':
            // Both separators come from the international settings, not from the picture.
            out.text += intl.dateSeparator;
            ++pos;
            break;
        case ':':
            out.text += intl.timeSeparator;
            ++pos;
            break;
        default:
            TakeCharacter(pic, pos, out);
            break;
        }
    }
    return out;
}

Output FormatBoolean(std::string_view pic, const std::uint8_t* value, std::uint16_t type,
                     std::uint16_t length)
{
    bool truth = false;
    // A null or zero-length value is false.
    if (value && length > 0) {
        switch (type) {
        case TBT_SQLINT2:
        case TBT_INT2:
        case TBT_UINT2: {
            const Fixed f(value, type, length);
            truth = f.As<std::uint16_t>() != 0;
            break;
        }
        case TBT_SQLINT4:
        case TBT_INT4:
        case TBT_UINT4:
        case TBT_CHECKBOX:
        case TBT_STDCHECKBOX: {
            const Fixed f(value, type, length);
            truth = f.As<std::uint32_t>() != 0;
            break;
        }
        default:
            // Any other type tests only its first byte.
            truth = value[0] != 0;
            break;
        }
    }
    Output out;
    for (std::size_t pos = 0; pos < pic.size();) {
        if (TakeLiteral(pic, pos, out)) {
            continue;
        }
        const char c = pic[pos];
        if (c == 't' || c == 'y') {
            const std::size_t n = RunLength(pic, pos, 2);
            if (c == 't') {
                // t gives T or F and tt gives True or False; y gives Y or N and yy gives Yes or
                // No. A run of three starts over, so ttt gives "TrueT" for a true value.
                out.text += n == 2 ? (truth ? "True" : "False") : (truth ? "T" : "F");
            } else {
                out.text += n == 2 ? (truth ? "Yes" : "No") : (truth ? "Y" : "N");
            }
            pos += n;
        } else {
            TakeCharacter(pic, pos, out);
        }
    }
    return out;
}

// Lower or upper case of one character: ASCII letters and the Latin-1 letters that have both cases.
std::string ChangeCase(std::string_view ch, bool upper)
{
    std::string s(ch);
    if (s.size() == 1) {
        const char c = s[0];
        if (upper && c >= 'a' && c <= 'z') {
            s[0] = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            s[0] = static_cast<char>(c - 'A' + 'a');
        }
    } else if (s.size() == 2 && static_cast<unsigned char>(s[0]) == 0xC3) {
        // U+00C0..U+00DE and U+00E0..U+00FE differ by 0x20, except the multiplication and division signs.
        const auto second = static_cast<unsigned char>(s[1]);
        // Only one-byte ASCII letters and two-byte C3 xx Latin-1 letters change. ÿ (C3 BF), ß (C3
        // 9F) and every other character stay as they are.
        if (upper && second >= 0xA0 && second <= 0xBE && second != 0xB7) {
            s[1] = static_cast<char>(second - 0x20);
        } else if (!upper && second >= 0x80 && second <= 0x9E && second != 0x97) {
            s[1] = static_cast<char>(second + 0x20);
        }
    }
    return s;
}

Output FormatText(std::string_view pic, const std::uint8_t* value, std::uint16_t type, std::uint16_t length,
                  const IntlSettings& intl)
{
    // The placeholders fill from the value's default text, so a number under a text picture shows
    // its default digits.
    const std::string plain = DefaultValueText(value, type, length, intl);
    std::size_t placeholders = 0;
    // Counts every placeholder that takes characters, @ included.
    ForEachPlain(pic, [&](char c) {
        if (c == '@' || c == '_' || c == 'a' || c == 'n' || c == 'l' || c == 'u') {
            ++placeholders;
        }
    });
    std::size_t characters = 0;
    for (std::size_t i = 0; i < plain.size(); i = Utf8NextBoundary(plain, i)) {
        ++characters;
    }
    Output out;
    std::size_t next = 0; // byte position in plain
    bool atSeen = false;
    auto take = [&]() -> std::string_view {
        if (next >= plain.size()) {
            return {};
        }
        const std::string_view ch = CharAt(plain, next);
        next = Utf8NextBoundary(plain, next);
        return ch;
    };
    for (std::size_t pos = 0; pos < pic.size();) {
        if (TakeLiteral(pic, pos, out)) {
            continue;
        }
        switch (pic[pos]) {
        case '@':
            // The first @ takes the characters beyond the other placeholders' share. With 5
            // characters and the picture "@-__" there are 3 placeholders, so @ takes 5 - 3 + 1 =
            // 3, and the result is "abc-de". A later @ takes nothing, and a text shorter than the
            // placeholder count gives @ nothing.
            if (!atSeen && characters >= placeholders) {
                for (std::size_t i = 0; i < characters - placeholders + 1; ++i) {
                    out.text += take();
                }
            }
            atSeen = true;
            ++pos;
            break;
        case '_':
        case 'a':
        case 'n':
            // Past the end of the text, take gives an empty view, so extra placeholders add
            // nothing.
            out.text += take();
            ++pos;
            break;
        case 'l':
        case 'u':
            out.text += ChangeCase(take(), pic[pos] == 'u');
            ++pos;
            break;
        default:
            TakeCharacter(pic, pos, out);
            break;
        }
    }
    return out;
}

Output FormatLiteral(std::string_view pic)
{
    Output out;
    for (std::size_t pos = 0; pos < pic.size();) {
        if (!TakeLiteral(pic, pos, out)) {
            TakeCharacter(pic, pos, out);
        }
    }
    return out;
}

// The digits of a numeric value, its sign split off.
struct NumberDigits {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

NumberDigits DigitsOf(const std::uint8_t* value, std::uint16_t type, std::uint16_t length, int decimals)
{
    const Fixed f(value, type, length);
    std::string text;
    switch (FamilyOf(type)) {
    case Family::Integer:
        text = std::to_string(IntegerOf(f, type));
        break;
    case Family::Floating:
        text = RoundDecimals(FloatingText(FloatingOf(f, type)), decimals);
        break;
    case Family::Money:
        text = MoneyText(f.As<std::int64_t>());
        break;
    case Family::None:
        return {false, "?", ""};
    }
    NumberDigits d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    d.whole = text.substr(0, point);
    if (point != std::string::npos) {
        d.fraction = text.substr(point + 1);
    }
    return d;
}

bool IsZero(const std::uint8_t* value, std::uint16_t type, std::uint16_t length)
{
    const Fixed f(value, type, length);
    switch (FamilyOf(type)) {
    case Family::Integer:
        return IntegerOf(f, type) == 0;
    case Family::Floating:
        return FloatingOf(f, type) == 0.0;
    case Family::Money:
        return f.As<std::int64_t>() == 0;
    case Family::None:
        break;
    }
    return false;
}

bool IsDigitPlaceholder(char c)
{
    return c == '#' || c == '0' || c == '?';
}

Output FormatNumber(std::string_view pic, const std::uint8_t* value, std::uint16_t type, std::uint16_t length,
                    const IntlSettings& intl)
{
    Output out;
    // A plain b blanks a zero value entirely.
    if (HasPlain(pic, 'b') && IsZero(value, type, length)) {
        return out;
    }
    // The flags come from anywhere in the picture. Parentheses override + and -. With none of
    // these three, a minus goes in front of the first digit written.
    const bool grouping = HasPlain(pic, ',');
    const bool parenthesis = HasPlain(pic, '(');
    const bool plus = !parenthesis && HasPlain(pic, '+');
    const bool sign = !parenthesis && (plus || HasPlain(pic, '-'));
    const bool autoMinus = !parenthesis && !sign;

    // The integer placeholders in order, and the number of decimal ones.
    std::string wholePlaces;
    int decimals = 0;
    bool point = false;
    // For example, "#,##0.00" gives wholePlaces "###0" and 2 decimals. The decimal count then sets
    // the rounding of a floating value.
    ForEachPlain(pic, [&](char c) {
        if (c == '.') {
            point = true;
        } else if (IsDigitPlaceholder(c)) {
            if (point) {
                ++decimals;
            } else {
                wholePlaces += c;
            }
        }
    });
    const NumberDigits digits = DigitsOf(value, type, length, decimals);
    const std::size_t p = wholePlaces.size();
    const std::size_t i = digits.whole.size();
    // For example, value 42 with "#,##0" gives p = 4 and i = 2, so two places are empty. Neither
    // empty place is '0', so remaining stays 2 and no separator is written.
    const std::size_t empty = p > i ? p - i : 0; // leading placeholders without a digit
    std::size_t remaining = i;                   // integer digits still to be written, for grouping
    for (std::size_t k = 0; k < empty; ++k) {
        // A leading '0' place writes a padding digit, and that digit counts for grouping as well.
        remaining += wholePlaces[k] == '0' ? 1 : 0;
    }

    bool minusDone = false;
    auto digit = [&](char ch) {
        if (autoMinus && digits.negative && !minusDone) {
            out.text += '-';
            minusDone = true;
        }
        out.text += ch;
        if (remaining > 0) {
            --remaining;
        }
        // A separator follows a digit when the number of integer digits still to come is a
        // multiple of three. 1234 with "#,##0" writes 1, then a separator because 3 digits remain,
        // giving 1,234. Fraction digits see remaining at 0 and get none.
        if (grouping && remaining > 0 && remaining % 3 == 0) {
            out.text += intl.thousand;
        }
    };
    std::size_t wholeIndex = 0; // integer placeholders passed
    std::size_t nextWhole = 0;  // next integer digit
    std::size_t nextFraction = 0;
    bool pastPoint = false;
    auto surplus = [&]() {
        // Integer digits beyond the places are all written before the first place that takes a
        // digit, so 12345 with "##0" still shows 12345.
        while (i > p && nextWhole < i - p) {
            digit(digits.whole[nextWhole++]);
        }
    };
    for (std::size_t pos = 0; pos < pic.size();) {
        if (TakeLiteral(pic, pos, out)) {
            continue;
        }
        const char c = pic[pos];
        if (IsDigitPlaceholder(c)) {
            if (!pastPoint) {
                const std::size_t k = wholeIndex++;
                // A leading place with no digit writes 0 for '0', a space for '?', and nothing for
                // '#'.
                if (k < empty) {
                    if (c == '0') {
                        digit('0');
                    } else if (c == '?') {
                        out.text += ' ';
                    }
                } else {
                    surplus();
                    digit(nextWhole < i ? digits.whole[nextWhole++] : '0');
                }
            } else {
                // Fraction digits are taken in order, and zeros follow once they run out.
                digit(nextFraction < digits.fraction.size() ? digits.fraction[nextFraction++] : '0');
            }
            ++pos;
            continue;
        }
        switch (c) {
        case '.':
            if (!pastPoint) {
                // Without integer placeholders the integer digits stand before the decimal sign.
                surplus();
                pastPoint = true;
            }
            out.text += intl.decimal;
            break;
        case '$':
            out.text += intl.currency;
            break;
        case '(':
        case ')':
            // With parentheses in the picture, they show only for a negative value and are spaces
            // otherwise. Without them, they would not reach this case at all.
            out.text += digits.negative || !parenthesis ? c : ' ';
            break;
        case '+':
            // Only a picture with + shows a sign here: '-' for a negative value and '+' otherwise.
            out.text += digits.negative && plus ? '-' : '+';
            break;
        case '-':
            // A lone - shows a minus for a negative value and a space otherwise.
            out.text += !sign || digits.negative ? '-' : ' ';
            break;
        case ',':
        case 'b':
            break;
        default:
            // TakeCharacter already moves pos past the character, hence continue rather than the
            // ++pos below.
            TakeCharacter(pic, pos, out);
            continue;
        }
        ++pos;
    }
    return out;
}

// Fits a text into the width: overflow characters when it is too wide, fill characters when there is room.
void ApplyFillAndOverflow(DeviceContext* dc, Output& out, std::int32_t width, char overflow)
{
    // Does nothing without a device context to measure with, without a positive width, or with
    // neither an overflow nor a fill character.
    if (!dc || width <= 0 || (overflow == '\0' && out.fill.empty())) {
        return;
    }
    const std::int32_t textWidth = dc->GetTextExtent(out.text).x;
    if (overflow != '\0' && textWidth > width) {
        const std::int32_t one = dc->GetTextExtent(std::string_view(&overflow, 1)).x;
        // When the text is too wide, the whole text becomes as many overflow characters as fit:
        // width 50 with a 7-pixel '#' gives 7 of them.
        out.text.assign(one > 0 ? static_cast<std::size_t>(width / one) : 0, overflow);
        return;
    }
    if (!out.fill.empty() && textWidth < width) {
        const std::int32_t one = dc->GetTextExtent(out.fill).x;
        if (one <= 0) {
            return;
        }
        std::string fill;
        // Only whole fill characters are added; 20 pixels of room with a 6-pixel fill adds 3.
        for (std::int32_t k = 0; k < (width - textWidth) / one; ++k) {
            fill += out.fill;
        }
        out.text.insert(std::min(out.fillPos, out.text.size()), fill);
    }
}

// Text of a text column: up to the NUL within the stored bytes, without a character cut at the end.
std::string StoredText(const std::uint8_t* value, std::size_t length)
{
    const auto* chars = reinterpret_cast<const char*>(value);
    // strnlen stops at length, so a text with no NUL is cut at the column's end.
    const std::string_view text(chars, strnlen(chars, length));
    return std::string(WholeCharacters(text));
}

} // namespace

std::string_view WholeCharacters(std::string_view text)
{
    // A lead byte whose sequence runs past the end is dropped with its continuation bytes.
    std::size_t start = text.size();
    // Walks back over the trailing continuation bytes to the lead byte of the last character.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start == 0) {
        return text;
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // For example, 'a' E2 82 (a three-byte lead with only one byte after it) gives "a". Text made
    // only of continuation bytes is returned unchanged.
    return text.size() - (start - 1) < need ? text.substr(0, start - 1) : text;
}

PictureClass ClassifyPicture(std::string_view picture)
{
    if (picture.empty()) {
        return PictureClass::Text;
    }
    // The first plain character in one of the known sets decides the class. A picture with no such
    // character is Literal, and an empty picture is Text.
    PictureClass found = PictureClass::Literal;
    bool decided = false;
    ForEachPlain(picture, [&](char c) {
        if (decided) {
            return;
        }
        decided = true;
        if (std::strchr("#()+,-.0?b", c)) {
            found = PictureClass::Number;
        } else if (std::strchr("/:DHMPYfhmps", c)) {
            found = PictureClass::DateTime;
        } else if (std::strchr("@_alnu", c)) {
            found = PictureClass::Text;
        } else if (c == 't' || c == 'y') {
            found = PictureClass::Boolean;
        } else {
            decided = false;
        }
    });
    return found;
}

std::string DefaultValueText(const std::uint8_t* value, std::uint16_t type, std::uint16_t length,
                             const IntlSettings& intl)
{
    if (!value) {
        return {};
    }
    switch (type) {
    case TBT_SQLVARCHAR: {
        if (length == 0) {
            return {};
        }
        // A length-prefixed text: the first byte counts the bytes after it, capped at the column
        // length minus that byte.
        const std::size_t count = std::min<std::size_t>(value[0], length - 1u);
        return std::string(
            WholeCharacters(std::string_view(reinterpret_cast<const char*>(value + 1), count)));
    }
    case TBT_SQLCHAR:
    case TBT_ZSTRING:
        return StoredText(value, length);
    case TBT_SQLBIT:
        return length > 0 && value[0] != 0 ? "True" : "False";
    case TBT_CHAR: {
        // One stored byte is one Latin-1 character.
        std::string s;
        if (length > 0 && value[0] != 0) {
            // A byte of 0x80-0xFF becomes a two-byte UTF-8 character.
            AppendUtf8(s, value[0]);
        }
        return s;
    }
    case TBT_SQLINT1:
    case TBT_UINT1:
    case TBT_INT1:
    case TBT_SQLINT2:
    case TBT_INT2:
    case TBT_UINT2:
    case TBT_SQLINT4:
    case TBT_INT4:
    case TBT_UINT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX:
        return std::to_string(IntegerOf(Fixed(value, type, length), type));
    case TBT_SQLMONEY:
        return MoneyText(Fixed(value, type, length).As<std::int64_t>());
    case TBT_REAL4:
    case TBT_REAL8:
    case TBT_SQLFLT8:
        return FloatingText(FloatingOf(Fixed(value, type, length), type));
    case TBT_SQLDATETIME:
    case TBT_FILEDATE:
    case TBT_FILETIME:
    case TBT_CDATETIME:
        // Date and time types use the settings' default date-time picture.
        return FormatDateTime(intl.dateTimeFormat, value, type, length, intl).text;
    default:
        // A type with no text form gives "N/A".
        return "N/A";
    }
}

std::string DefaultValueText(const std::uint8_t* value, std::uint16_t type, std::uint16_t length)
{
    // Same as the overload above, using the module's international settings.
    return DefaultValueText(value, type, length, Module().intl);
}

std::string FormatCellText(DeviceContext* dc, std::string_view picture, const std::uint8_t* value,
                           std::uint16_t type, std::uint16_t length, std::int32_t width, char overflow,
                           const IntlSettings& intl)
{
    if (picture.empty()) {
        // An empty picture means "@", which gives the whole default text.
        picture = "@";
    }
    Output out;
    switch (ClassifyPicture(picture)) {
    case PictureClass::Literal:
        out = FormatLiteral(picture);
        break;
    case PictureClass::Text:
        out = FormatText(picture, value, type, length, intl);
        break;
    case PictureClass::Number:
        out = FormatNumber(picture, value, type, length, intl);
        break;
    case PictureClass::DateTime:
        out = FormatDateTime(picture, value, type, length, intl);
        break;
    case PictureClass::Boolean:
        out = FormatBoolean(picture, value, type, length);
        break;
    }
    ApplyFillAndOverflow(dc, out, width, overflow);
    return std::move(out.text);
}

std::string FormatCellText(DeviceContext* dc, std::string_view picture, const std::uint8_t* value,
                           std::uint16_t type, std::uint16_t length, std::int32_t width, char overflow)
{
    // Same as the overload above, using the module's international settings.
    return FormatCellText(dc, picture, value, type, length, width, overflow, Module().intl);
}

std::string FormatColumnValue(const ColumnDescriptor& column, const std::uint8_t* value, DeviceContext* dc,
                              std::int32_t width)
{
    // The overflow character is '#' only when there is a device context; without one, the text is
    // not fitted to the width.
    return FormatCellText(dc, column.format, value, column.dataType, column.dataLen, width, dc ? '#' : '\0');
}

std::int32_t JulianDay(std::int32_t year, std::int32_t month, std::int32_t day)
{
    // 64-bit steps: stored date fields may hold any value, and a day number beyond 32 bits is held at the
    // end of the range.
    std::int64_t y = year;
    std::int64_t m = month;
    // January and February count as months 13 and 14 of the year before.
    if (m <= 2) {
        --y;
        m += 12;
    }
    // 365.25 times the year counts the days, leap years included. Before year 1, subtracting 0.75
    // makes up for truncation going toward zero.
    double yearDays = 365.25 * static_cast<double>(y);
    if (y < 1) {
        yearDays -= 0.75;
    }
    std::int64_t jd = static_cast<std::int64_t>(yearDays) +
                      static_cast<std::int64_t>(30.6001 * static_cast<double>(m + 1)) + day + 1720994 + 1;
    // From the yyyymmdd number 15821015 on, the Gregorian correction 2 - y/100 + y/400 is added;
    // for year 2000 after February it is 2 - 20 + 5 = -13.
    if (static_cast<std::int64_t>(year) * 10000 + static_cast<std::int64_t>(month) * 100 + day >= 15821015) {
        jd += 2 - y / 100 + y / 400;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(jd, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

CalendarDate JulianToDate(std::int32_t julianDay)
{
    std::int64_t a = julianDay;
    // Days after 2299160 are Gregorian, so they get the century correction before the common
    // conversion.
    if (julianDay > 2299160) {
        const auto alpha = static_cast<std::int64_t>((julianDay - 1867216.25) / 36524.25);
        a = julianDay + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const auto c = static_cast<std::int64_t>((static_cast<double>(b) - 122.1) / 365.25);
    const auto d = static_cast<std::int64_t>(365.25 * static_cast<double>(c));
    const auto e = static_cast<std::int64_t>(static_cast<double>(b - d) / 30.6001);
    CalendarDate date;
    date.day = static_cast<std::int32_t>(b - d - static_cast<std::int64_t>(30.6001 * static_cast<double>(e)));
    // e counts the months from March as 4 to 15; 14 and 15 become January and February, which fall
    // one year later.
    date.month = static_cast<std::int32_t>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<std::int32_t>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

std::int32_t WeekdayOf(std::int32_t julianDay)
{
    // Day 2415020 (31 December 1899) was a Sunday.
    return static_cast<std::int32_t>(((std::int64_t{julianDay} + 1) % 7 + 7) % 7 + 1);
}

} // namespace tabulon
