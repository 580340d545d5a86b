#pragma once

#include <QDate>
#include <QDateTime>

namespace util {

// Day numbers of the program are OLE dates: whole days since 30 December 1899, the time of day as the
// fraction. Before that day the whole part counts back while the fraction still runs forward through the
// day: -1.25 is 29 December 1899 06:00 (not 28 December 18:00), and -0.5 is the same moment as 0.5.
//
// An OLE date carries whole seconds: reading one rounds to the nearest second and carries a rounded
// 24:00:00 into the next day (35064.999995 reads as 1 January 1996 00:00:00). Writing one keeps the
// milliseconds as the double allows.
//
// Dates and times are wall-clock values: the date and time a QDateTime shows are written, whatever its
// time zone, and a date read back is given the Qt::TimeSpec the caller asks for. A local time that the clocks
// skip when summer time begins is an invalid QDateTime in Qt; read with Qt::UTC (or DateFromOleDate) to
// get the wall-clock date and time whatever the time zone.
//
// Valid OLE dates run from 1 January 100 (-657434) to 31 December 9999 (2958465.99999...). An invalid
// or out-of-range date writes as NaN; NaN or an out-of-range number reads as an invalid date.

// 29 December 1899 06:00 -> -1.25; 1 January 1996 12:00 -> 35065.5
double ToOleDate(const QDateTime& dateTime);
// The date at midnight: a whole number.
double ToOleDate(const QDate& date);
// The whole-day serial number of a date (the columns lng_BestellDatum, lng_LieferDatum, ...).
// An invalid or out-of-range date gives 0.
int OleDay(const QDate& date);

// The moment, rounded to the nearest second.
QDateTime FromOleDate(double oleDate, Qt::TimeSpec timeSpec = Qt::LocalTime);
// The day of the moment after rounding to the second (so 35064.999995 is 1 January 1996).
QDate DateFromOleDate(double oleDate);

} // namespace util
