/*
 * Converts cell values between the engine's stored byte layouts and QVariant, choosing the layout
 * by the column's data type. CellValueToVariant reads bytes with Load and builds the variant.
 * VariantToCellValue coerces the variant with NumberOf, WholeOf, OleDateOf or StoreText and writes
 * it with Store. The three date types all pass through OLE dates (fractional days since 30
 * December 1899): OleDateFromTm builds one from calendar parts, TmFromOleDate splits one back, and
 * the QDateTime functions bridge both to UTC. Apart from constant tables, no state is shared, so
 * calls can come in any order.
 */
#include "control/CellValue.h"

#include "engine/DataTypes.h"
#include "engine/Utf8.h"

#include <QObject>
#include <QString>
#include <QTimeZone>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace tabulon {

namespace {

// Days before each month and through the year's end.
constexpr std::int32_t kMonthDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Half a second as a fraction of a day; TmFromOleDate adds it away from zero so that the
// truncation after it rounds to the nearest second.
constexpr double kHalfSecond = 5.787037037037037e-6;
// One second as a fraction of a day (1/86400); OleDateFromTm scales the seconds of the day by it.
constexpr double kSecond = 0.000011574074074074073;
constexpr double kMaxDate = 2958465.0;      // 31 December 9999
constexpr double kMinDate = -657434.0;      // 1 January 100
constexpr std::int32_t kDayOffset = 693959; // day 0 (30 December 1899) counted from 1 January of year 0

// Gregorian rule: 1996 and 2000 are leap years, 1900 is not.
bool IsLeapYear(std::int32_t year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

// When fewer than sizeof(T) bytes are given, the zero-initialized value comes back instead of a
// read past the end.
template <class T> T Load(std::span<const std::uint8_t> stored)
{
    T v{};
    if (stored.size() >= sizeof v) {
        std::memcpy(&v, stored.data(), sizeof v);
    }
    return v;
}

// A buffer too short for v is left untouched and NotStorable is answered, which VariantToCellValue
// passes on to its caller.
template <class T> CellStatus Store(std::span<std::uint8_t> buffer, T v)
{
    if (buffer.size() < sizeof v) {
        return CellStatus::NotStorable;
    }
    std::memcpy(buffer.data(), &v, sizeof v);
    return CellStatus::Stored;
}

QDateTime Utc(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

// A variant as a number, as a variant changes into a number: Empty is 0, true is -1, a text must be a whole
// number in the C notation, a date is its OLE date.
std::optional<double> NumberOf(const QVariant& v)
{
    // An invalid variant counts as 0.
    if (!v.isValid()) {
        return 0.0;
    }
    // Only a variant holding nullptr is refused here; every other type goes on to the switch.
    if (v.isNull() && v.metaType().id() == QMetaType::Nullptr) {
        return std::nullopt;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        double date = 0;
        // A date becomes its OLE date through OleDateFromDateTime, so a date before year 100 gives
        // no number.
        return OleDateFromDateTime(v.toDateTime(), date) ? std::optional<double>(date) : std::nullopt;
    }
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A whole number within [low, high], rounded half to even as the variant coercion rounds.
std::optional<std::int64_t> WholeOf(const QVariant& v, double low, double high)
{
    // Integers need no detour through double: every value in the ranges asked for is exact there.
    const int type = v.metaType().id();
    // Int and LongLong are read straight from the variant's storage, so no value is rounded on the
    // way to the range check.
    if (type == QMetaType::Int || type == QMetaType::LongLong) {
        const qint64 whole = type == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                    : *static_cast<const qint64*>(v.constData());
        if (static_cast<double>(whole) < low || static_cast<double>(whole) > high) {
            return std::nullopt;
        }
        return whole;
    }
    const std::optional<double> d = NumberOf(v);
    if (!d || !std::isfinite(*d)) {
        return std::nullopt;
    }
    // nearbyint follows the current rounding mode; under the default mode 2.5 becomes 2 and 3.5
    // becomes 4. The range is checked after rounding, so 32767.4 fits a short and 32767.6 does
    // not.
    const double r = std::nearbyint(*d);
    if (r < low || r > high) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(r);
}

std::optional<double> OleDateOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        // The forms are tried in order and the first that parses wins; "dd.MM.yyyy hh:mm:ss" is
        // also the form StoreText writes dates in, so such text reads back.
        static const char* const kForms[] = {"yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd",
                                             "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm",    "dd.MM.yyyy"};
        for (const char* form : kForms) {
            const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(form));
            if (dt.isValid()) {
                // The parsed fields are rebuilt as a UTC QDateTime so they are kept as written,
                // then converted by NumberOf's date case.
                return NumberOf(Utc(dt.date(), dt.time()));
            }
        }
        return std::nullopt;
    }
    // Anything other than text goes through NumberOf, so a plain number is taken as an OLE date
    // itself.
    return NumberOf(v);
}

CellStatus StoreText(std::span<std::uint8_t> buffer, const QVariant& v)
{
    if (buffer.empty()) {
        return CellStatus::NotStorable;
    }
    const auto out = std::span<char>(reinterpret_cast<char*>(buffer.data()), buffer.size());
    // Text, the usual case, is written straight from the variant, without a copy of it.
    if (v.metaType().id() == QMetaType::QString) {
        const auto* text = static_cast<const QString*>(v.constData());
        CopyUtf16Out(std::u16string_view(reinterpret_cast<const char16_t*>(text->utf16()),
                                         static_cast<std::size_t>(text->size())),
                     out);
        return CellStatus::Stored;
    }
    QString text;
    // An invalid variant leaves the text empty, so empty text is written.
    if (v.isValid()) {
        if (v.metaType().id() == QMetaType::Bool) {
            text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        } else if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate) {
            text = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        } else if (v.canConvert<QString>()) {
            text = v.toString();
        } else {
            // A type with no string form is refused before anything is written.
            return CellStatus::NotConvertible;
        }
    }
    CopyUtf16Out(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())),
                 out);
    return CellStatus::Stored;
}

} // namespace

bool OleDateFromTm(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second, double& date)
{
    // Two-digit years count from 1900: 99 gives 1999 and 5 gives 1905.
    if (year < 100) {
        year += 1900;
    }
    if (year > 9999 || month < 1 || month > 12) {
        return false;
    }
    const bool leap = IsLeapYear(year);
    // Month length comes from differences in the table, plus one for February of a leap year:
    // February 1996 is 59 - 31 + 1 = 29.
    const std::int32_t monthLength =
        kMonthDays[month] - kMonthDays[month - 1] + ((leap && month == 2) ? 1 : 0);
    if (day < 1 || day > monthLength || hour < 0 || hour > 23 || minute < 0 || minute >= 60 || second < 0 ||
        second >= 60) {
        return false;
    }
    // Days counted from year 0, less the offset of day 0. For 1 January 1900: 0 + 693500 + 475 -
    // 19 + 4 + 1 - 693959 = 2. The year/4, year/100 and year/400 terms include the current year's
    // leap day, which January and February have not reached yet.
    const std::int64_t days = kMonthDays[month - 1] + std::int64_t{year} * 365 + year / 4 - year / 100 +
                              year / 400 + day - ((leap && month <= 2) ? 1 : 0) - kDayOffset;
    const double fraction = (hour * 3600 + minute * 60 + second) * kSecond;
    // Before day 0 the time moves away from zero, so 29 December 1899 at 06:00 is -1.25.
    date = days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
    return true;
}

bool TmFromOleDate(double date, DateParts& parts)
{
    // The test is negated so that NaN, which fails every comparison, is refused as well.
    if (!(date <= kMaxDate && date >= kMinDate)) {
        return false;
    }
    date += date > 0 ? kHalfSecond : -kHalfSecond;
    const auto whole = static_cast<std::int32_t>(date); // toward zero
    std::int32_t absDay = whole + kDayOffset;
    const double magnitude = std::fabs(date);
    // Seconds come from the fraction of the magnitude, so -1.25 gives 06:00 just as 1.25 does.
    auto secondsOfDay = static_cast<std::int32_t>((magnitude - std::floor(magnitude)) * 86400);
    // Day 0 gives 693958 % 7 + 1 = 7, a Saturday with 1 as Sunday.
    parts.weekday = (whole + kDayOffset - 1) % 7 + 1;

    // The day count is split into 400-year blocks of 146097 days, centuries of 36524, four-year
    // blocks of 1461 and years of 365. Day 0 traced: absDay 693959 gives 4 blocks, 2 centuries, 24
    // four-year blocks, 3 years and day 363, so the year is 1899, the yearDay is 364, and the date
    // is 30 December.
    const std::int32_t blocks400 = absDay / 146097;
    absDay %= 146097;
    const std::int32_t centuries = (absDay - 1) / 36524;
    bool leapBlock = true; // whether the first year of the 4-year block is a leap year
    std::int32_t blocks4 = 0;
    std::int32_t day = 0; // within the 4-year block
    if (centuries != 0) {
        absDay = (absDay - 1) % 36524;
        blocks4 = (absDay + 1) / 1461;
        if (blocks4 != 0) {
            day = (absDay + 1) % 1461;
        } else {
            // Outside the first century of a 400-year block, the century year is no leap year, so
            // the first four-year block lacks its leap day.
            leapBlock = false;
            day = absDay;
        }
    } else {
        blocks4 = absDay / 1461;
        day = absDay % 1461;
    }
    std::int32_t years = 0;
    if (leapBlock) {
        // In a block that opens with a leap year, that year has 366 days, so the later years are
        // found one day further on.
        years = (day - 1) / 365;
        if (years != 0) {
            day = (day - 1) % 365;
        }
    } else {
        years = day / 365;
        day %= 365;
    }
    parts.year = blocks400 * 400 + centuries * 100 + blocks4 * 4 + years;
    parts.yearDay = day + 1;
    const bool leap = leapBlock && years == 0;
    // Zero-based day 59 of a leap year is 29 February; later days step back one so the common-year
    // table applies.
    if (leap && day == 59) {
        parts.month = 2;
        parts.day = 29;
    } else {
        if (leap && day > 59) {
            --day;
        }
        ++day;
        // day/32 never passes the true month, since no month has more than 31 days; the loop then
        // walks forward. Day 364 starts at month 12 and stays there.
        std::int32_t month = (day >> 5) + 1;
        while (day > kMonthDays[month]) {
            ++month;
        }
        parts.month = month;
        parts.day = day - kMonthDays[month - 1];
    }
    if (secondsOfDay == 0) {
        parts.hour = parts.minute = parts.second = 0;
    } else {
        parts.second = secondsOfDay % 60;
        secondsOfDay /= 60;
        parts.minute = secondsOfDay % 60;
        parts.hour = secondsOfDay / 60;
    }
    return true;
}

QDateTime DateTimeFromOleDate(double date)
{
    DateParts p;
    if (!TmFromOleDate(date, p)) {
        // A date that is out of range, or NaN, gives an invalid QDateTime.
        return {};
    }
    return Utc(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

bool OleDateFromDateTime(const QDateTime& value, double& date)
{
    if (!value.isValid()) {
        return false;
    }
    const QDate d = value.date();
    const QTime t = value.time();
    // Years below 100 are refused here, because OleDateFromTm would count them from 1900.
    if (d.year() < 100 ||
        !OleDateFromTm(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), date)) {
        return false;
    }
    // Milliseconds move away from zero, like the time fraction in OleDateFromTm.
    const double ms = t.msec() / 86400000.0;
    date += date < 0 ? -ms : ms;
    return true;
}

QVariant CellValueToVariant(std::uint16_t dataType, std::span<const std::uint8_t> stored)
{
    switch (dataType) {
    case TBT_SQLMONEY:
        // Currency is an int64 in ten-thousandths: 12345 gives 1.2345.
        return static_cast<double>(Load<std::int64_t>(stored)) / 10000.0;
    case TBT_INT2:
        return QVariant::fromValue(Load<qint16>(stored));
    case TBT_INT4:
    case TBT_CHECKBOX:
    case TBT_BITMAP:
    case TBT_STDCHECKBOX:
        return QVariant::fromValue(Load<qint32>(stored));
    case TBT_REAL4:
        return QVariant::fromValue(Load<float>(stored));
    case TBT_REAL8:
        return QVariant::fromValue(Load<double>(stored));
    case TBT_ZSTRING: {
        const auto* text = reinterpret_cast<const char*>(stored.data());
        // strnlen stops at the buffer's size, so text without a terminator ends at the buffer's
        // end.
        const std::size_t length = strnlen(text, stored.size());
        return QString::fromUtf8(text, static_cast<qsizetype>(length));
    }
    case TBT_FILEDATE: {
        const auto word = Load<std::uint16_t>(stored);
        double date = 0;
        // DOS date bits: years since 1980 in 9 to 15, month in 5 to 8, day in 0 to 4. For example,
        // 10351 is 15 March 2000. A zero word has month 0 and gives an invalid QDateTime.
        if (!OleDateFromTm(1980 + (word >> 9), (word >> 5) & 0xF, word & 0x1F, 0, 0, 0, date)) {
            return QDateTime();
        }
        return DateTimeFromOleDate(date);
    }
    case TBT_FILETIME: {
        // A time alone: on day 0 of the OLE dates.
        const auto word = Load<std::uint16_t>(stored);
        double date = 0;
        // DOS time bits: hour in 11 to 15, minute in 5 to 10, and seconds halved in 0 to 4.
        if (!OleDateFromTm(1899, 12, 30, word >> 11, (word >> 5) & 0x3F, (word & 0x1F) * 2, date)) {
            return QDateTime();
        }
        return DateTimeFromOleDate(date);
    }
    case TBT_CDATETIME: {
        // Nine 32-bit fields, seconds first, month from 0, year minus 1900. A buffer shorter than
        // 36 bytes loads zeros, day 0 fails, and an invalid QDateTime comes back.
        const auto f = Load<std::array<std::int32_t, 9>>(stored);
        double date = 0;
        if (!OleDateFromTm(f[5] + 1900, f[4] + 1, f[3], f[2], f[1], f[0], date)) {
            return QDateTime();
        }
        return DateTimeFromOleDate(date);
    }
    case TBT_UINT1:
        return QVariant::fromValue(Load<quint8>(stored));
    default:
        return {};
    }
}

CellStatus VariantToCellValue(std::uint16_t dataType, std::span<std::uint8_t> buffer, const QVariant& value)
{
    switch (dataType) {
    case TBT_SQLMONEY: {
        const std::optional<double> d = NumberOf(value);
        // The bound keeps the scaled value inside the int64 range (about 9.22e18) before the cast.
        if (!d || !std::isfinite(*d) || std::fabs(*d * 10000.0) >= 9.2e18) {
            return CellStatus::NotConvertible;
        }
        return Store(buffer, static_cast<std::int64_t>(std::nearbyint(*d * 10000.0)));
    }
    case TBT_INT2: {
        const auto v = WholeOf(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        return v ? Store(buffer, static_cast<qint16>(*v)) : CellStatus::NotConvertible;
    }
    case TBT_INT4:
    case TBT_CHECKBOX:
    case TBT_STDCHECKBOX: {
        const auto v = WholeOf(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        return v ? Store(buffer, static_cast<qint32>(*v)) : CellStatus::NotConvertible;
    }
    case TBT_REAL4: {
        const std::optional<double> d = NumberOf(value);
        // Finite values beyond float's range are refused; infinities and NaN go through to the
        // cast.
        if (!d || (std::isfinite(*d) && std::fabs(*d) > FLT_MAX)) {
            return CellStatus::NotConvertible;
        }
        return Store(buffer, static_cast<float>(*d));
    }
    case TBT_REAL8: {
        const std::optional<double> d = NumberOf(value);
        return d ? Store(buffer, *d) : CellStatus::NotConvertible;
    }
    case TBT_UINT1: {
        const auto v = WholeOf(value, 0, 255);
        return v ? Store(buffer, static_cast<quint8>(*v)) : CellStatus::NotConvertible;
    }
    case TBT_ZSTRING:
        return StoreText(buffer, value);
    case TBT_FILEDATE:
    case TBT_FILETIME:
    case TBT_CDATETIME: {
        // OleDateOf takes text in its listed forms, numbers as OLE dates, and QDateTime or QDate
        // values.
        const std::optional<double> date = OleDateOf(value);
        DateParts p;
        if (!date || !TmFromOleDate(*date, p)) {
            return CellStatus::NotConvertible;
        }
        if (dataType == TBT_FILEDATE) {
            // Seven bits of years from 1980: a DOS date holds 1980 to 2107 only.
            if (p.year < 1980 || p.year > 2107) {
                return CellStatus::NotConvertible;
            }
            // Fifteen March 2000 packs to (20 << 9) | (3 << 5) | 15 = 10351.
            return Store(buffer, static_cast<std::uint16_t>(((p.year - 1980) << 9) | (p.month << 5) | p.day));
        }
        if (dataType == TBT_FILETIME) {
            // The date part is dropped and halving loses odd seconds: 13:45:31 packs to 28079 and
            // reads back as 13:45:30.
            return Store(buffer,
                         static_cast<std::uint16_t>((p.hour << 11) | (p.minute << 5) | (p.second / 2)));
        }
        // The size is checked before the fields are shifted, so a short buffer stays untouched.
        if (buffer.size() < 9 * sizeof(std::int32_t)) {
            return CellStatus::NotStorable;
        }
        // The engine's fields: month 0 to 11, year minus 1900, weekday 0 to 6 (0 = Sunday), day of year
        // from 0; the daylight flag is left as it was.
        p.month -= 1;
        p.year -= 1900;
        p.weekday -= 1;
        p.yearDay -= 1;
        // Only the eight DateParts fields (32 bytes) are copied; the ninth int of the buffer keeps
        // its value.
        std::memcpy(buffer.data(), &p, sizeof p);
        return CellStatus::Stored;
    }
    case TBT_BITMAP: {
        // An object's "Handle" property is stored when it converts to int; other values must be
        // whole numbers.
        if (QObject* object = value.value<QObject*>()) {
            const QVariant handle = object->property("Handle");
            bool ok = false;
            const qint32 h = handle.toInt(&ok);
            return (handle.isValid() && ok) ? Store(buffer, h) : CellStatus::NotConvertible;
        }
        const auto v = WholeOf(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        return v ? Store(buffer, static_cast<qint32>(*v)) : CellStatus::NotConvertible;
    }
    default:
        return CellStatus::NotStorable;
    }
}

std::uint16_t VarTypeToDataType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
        return TBT_INT2;
    case QMetaType::Int:
        return TBT_INT4;
    case QMetaType::Float:
        return TBT_REAL4;
    case QMetaType::Double:
        return TBT_REAL8;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TBT_CDATETIME;
    case QMetaType::Bool:
        return TBT_STDCHECKBOX;
    default:
        // Every other type, 64-bit and unsigned integers among them, is held as text.
        return TBT_ZSTRING;
    }
}

} // namespace tabulon
