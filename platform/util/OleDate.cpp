#include "platform/util/OleDate.h"

#include <cmath>
#include <limits>

namespace util {
namespace {

constexpr qint64 kFirstDay = -657434; // 1 January 100
constexpr qint64 kLastDay = 2958465;  // 31 December 9999
constexpr qint64 kSecondsPerDay = 86400;
constexpr double kMsecsPerDay = 86400000.0;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

bool inRange(qint64 day)
{
    return day >= kFirstDay && day <= kLastDay;
}

qint64 dayOf(const QDate& date)
{
    return epoch().daysTo(date);
}

} // namespace

double ToOleDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const double day = ToOleDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Before the epoch the whole part counts back but the fraction still runs forward through the day.
    return day < 0 ? day - fraction : day + fraction;
}

double ToOleDate(const QDate& date)
{
    if (!date.isValid() || !inRange(dayOf(date)))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(dayOf(date));
}

int OleDay(const QDate& date)
{
    if (!date.isValid() || !inRange(dayOf(date)))
        return 0;
    return static_cast<int>(dayOf(date));
}

QDateTime FromOleDate(double oleDate, Qt::TimeSpec timeSpec)
{
    if (!std::isfinite(oleDate))
        return {};
    const double whole = std::trunc(oleDate);
    if (whole < static_cast<double>(kFirstDay) || whole > static_cast<double>(kLastDay))
        return {};
    const auto day = static_cast<qint64>(whole);
    // The fraction is exact (subtracting the whole part loses nothing); only the rounding to the second
    // decides, and a rounded end of day belongs to the next day.
    auto seconds = static_cast<qint64>(std::llround(std::fabs(oleDate - whole) * kSecondsPerDay));
    QDate date = epoch().addDays(day);
    if (seconds >= kSecondsPerDay) {
        date = date.addDays(1);
        seconds = 0;
    }
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), timeSpec);
}

QDate DateFromOleDate(double oleDate)
{
    return FromOleDate(oleDate, Qt::UTC).date();
}

} // namespace util
