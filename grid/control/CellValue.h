// Conversion between a cell's stored value and a QVariant, for every data type a column can have, and the
// OLE date arithmetic behind the date types. Every Value, EditValue, Total and Search path of the control and
// its objects converts through here.
//
// Variant forms: currency and the reals are doubles, the integers and check boxes qint32 (short and byte
// columns qint16 and quint8), strings QString, and the three date types QDateTime (UTC, so that no local
// time-zone rule moves a stored time). A date may be given as a QDateTime, a QDate, or a number, which is
// an OLE date (days since 30 December 1899, the time as the fraction).
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <span>

namespace tabulon {

// Parts of a date as the date types keep them: in this order, 32-bit fields.
struct DateParts {
    std::int32_t second = 0;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t day = 0;     // 1 to 31
    std::int32_t month = 0;   // 1 to 12
    std::int32_t year = 0;    // full, e.g. 1996
    std::int32_t weekday = 0; // 1 = Sunday to 7
    std::int32_t yearDay = 0; // 1 to 366
};

// An OLE date from its parts; a year below 100 counts from 1900. False for a date that does not exist.
bool OleDateFromTm(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                   std::int32_t minute, std::int32_t second, double& date);
// The parts of an OLE date rounded to the nearest second (23:59:59.6 carries into the next day). False
// outside 1 January 100 to 31 December 9999 and for NaN.
bool TmFromOleDate(double date, DateParts& parts);

// OLE dates and QDateTime (UTC); an invalid QDateTime when the parts do not make a date.
QDateTime DateTimeFromOleDate(double date);
bool OleDateFromDateTime(const QDateTime& value, double& date);

// How a value went into a cell.
enum class CellStatus {
    Stored,         // converted and written
    NotConvertible, // the value has no form of the column's type (text in a number column, a date out of
                    // range)
    NotStorable,    // the column's type takes no value from automation
    NoCell,         // the grid has no such cell (or no window); nothing was written
};

// The stored value of a cell of the data type as a variant; an invalid QVariant for types that have no
// variant form.
QVariant CellValueToVariant(std::uint16_t dataType, std::span<const std::uint8_t> stored);
// Writes the stored form of the value into the buffer (the column's DataLen bytes). The buffer is left as
// it was unless Stored is answered.
CellStatus VariantToCellValue(std::uint16_t dataType, std::span<std::uint8_t> buffer, const QVariant& value);

// The column data type that holds values of a variant type (for columns made from database fields).
std::uint16_t VarTypeToDataType(QMetaType type);

} // namespace tabulon
