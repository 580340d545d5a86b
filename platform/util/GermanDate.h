#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace util {

// Date texts of the program carry German month names whatever the machine's locale.
// Numbers need no helper here: QString::number and QString::toDouble always use "." as the decimal sign.

// 1 -> "Jan", 3 -> "Mär", 12 -> "Dez"; "" outside 1..12.
QString GermanMonthAbbreviation(int month);
// 1 -> "Januar", 3 -> "März"; "" outside 1..12.
QString GermanMonthName(int month);

// Formats a date by a pattern: "d" / "dd" day, "M" / "MM" month number, "MMM" German abbreviation,
// "MMMM" German full name, "yy" / "yyyy" year; text in single quotes ('' for a quote) and every other
// character stand as they are. "dd/MM/yyyy" -> "05/03/2024", "dd/MMM/yyyy" -> "05/Mär/2024",
// "ddMMMyyyy" -> "05Mär2024", "MMMM yyyy" -> "März 2024". An invalid date gives "".
QString FormatGermanDate(const QDate& date, QStringView pattern);

// Reads "DD/MM/YYYY" and "DD/MMM/YYYY" (day and month number of one or two digits, a German month
// abbreviation regardless of case, a four-digit year). Anything else, or a day that does not exist,
// gives an invalid date.
QDate ParseGermanDate(QStringView text);

} // namespace util
