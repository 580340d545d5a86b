#pragma once

#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace util {

// Times of day as the order tables keep them: texts "HH:MM".
// Reads "H:MM" or "HH:MM" from 00:00 to 23:59 (blanks around it allowed); anything else, "24:00", seconds
// or a date included, gives nullopt.
std::optional<QTime> ParseTimeOfDay(QStringView text);
// "HH:MM"; an invalid time gives "".
QString FormatTimeOfDay(const QTime& time);
// The time as a fraction of a day (12:00 is 0.5), as day numbers add it to a date.
double DayFraction(const QTime& time);

} // namespace util
