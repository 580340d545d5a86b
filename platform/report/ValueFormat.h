#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace report {

// Formats a staged value for print. Formats:
//   ""            the value as it stands (numbers without trailing zeros)
//   "0", "0.00"   a number with that many decimals, "." as the decimal sign
//   "#,0.00"      the same with "'" between groups of thousands ("#,##0.00" is the same)
//   "b#,##0.00"   a leading b prints zero as nothing
//   "date"        an OLE day number, or a date text, as "DD/MM/YYYY"
// Null prints as nothing; a text that is not a number is printed as it stands by every number format.
QString FormatValue(const QVariant& value, const QString& format);

// The number a staged value holds: numbers as they are, texts read with "." as the decimal sign.
// nullopt for null, empty or non-numeric values.
std::optional<double> NumberOf(const QVariant& value);

} // namespace report
