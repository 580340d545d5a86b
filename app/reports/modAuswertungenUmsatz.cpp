/*
 * Sums a money column of the order headers over order-date ranges in SQLite: one period, the
 * newest order days, the twelve months of a year and the twelve years ending with it. Each list
 * comes from a single grouped query. KurierCondition adds the optional courier filter together
 * with its bound value, so placeholders and values stay in the same order. SumInto turns whole-day
 * order numbers into calendar months or years inside SQL. The header functions return labels in
 * the same index order as the month and year arrays.
 */
#include "app/reports/modAuswertungenUmsatz.h"

#include "app/core/modMDI.h"
#include "platform/util/OleDate.h"

#include <QDate>
#include <QSqlQuery>

namespace reports {

namespace {

// Day 0 of the order dates (30 December 1899) as a Julian day, for SQLite's date functions.
constexpr const char* kJulianDay0 = "2415018.5";

// Any measure other than Umsatz sums the VAT column.
QString MeasureColumn(Measure measure)
{
    return measure == Measure::Umsatz ? QStringLiteral("dbl_TotalMitMWSt") : QStringLiteral("dbl_MWStBetrag");
}

// " AND lng_KurierID = ?" with its value, or nothing.
QString KurierCondition(const UmsatzFilter& filter, QVariantList& values)
{
    if (!filter.kurier)
        return QString();
    // The value is appended after the two BETWEEN bounds the callers put first, matching the order
    // of the placeholders in their SQL.
    values << *filter.kurier;
    return QStringLiteral(" AND lng_KurierID = ?");
}

// Adds each group's sum (group numbers first to first + 11) to the twelve sums.
void SumInto(std::array<double, 12>& sums, const QString& part, int first, int fromDay, int toDay,
             const UmsatzFilter& filter)
{
    QVariantList values{fromDay, toDay};
    const QString kurier = KurierCondition(filter, values);
    // Adding the day-0 offset makes the day number a Julian day for strftime. With part "%m" each
    // row is a month 1 to 12, and with "%Y" it is a year.
    QSqlQuery query = core::MainConnection.Query(
        QStringLiteral("SELECT CAST(strftime('%1', lng_BestellDatum + %2) AS INTEGER) AS Gruppe, Sum(%3) "
                       "FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_BestellDatum BETWEEN ? AND ?%4 "
                       "GROUP BY Gruppe")
            .arg(part, QLatin1String(kJulianDay0), MeasureColumn(filter.measure), kurier),
        values);
    while (query.next()) {
        // The group number minus first gives the array index. For example, March with first 1
        // gives index 2, and 2015 with first 2015 (year 2026) gives index 0. Rows outside 0 to 11
        // are dropped, and += adds onto the zero-initialised arrays.
        const int index = query.value(0).toInt() - first;
        if (index >= 0 && index < 12)
            sums[std::size_t(index)] += query.value(1).toDouble();
    }
}

} // namespace

double UmsatzZeitraum(const UmsatzFilter& filter, int startDay, int endDay)
{
    QVariantList values{startDay, endDay};
    const QString kurier = KurierCondition(filter, values);
    return core::MainConnection
        .Scalar(QStringLiteral("SELECT Sum(%1) FROM tbl_Auftragswesen_Bestellungen_Master "
                               "WHERE lng_BestellDatum BETWEEN ? AND ?%2")
                    .arg(MeasureColumn(filter.measure), kurier),
                values)
        .toDouble();
}

UmsatzTagMonatJahr CalculateUmsatzTagMonatJahr(const UmsatzFilter& filter, int year)
{
    UmsatzTagMonatJahr result;
    {
        QVariantList values;
        QString where;
        // Here the courier test is the only condition, so it needs WHERE rather than the AND that
        // KurierCondition returns.
        if (filter.kurier) {
            where = QStringLiteral(" WHERE lng_KurierID = ?");
            values << *filter.kurier;
        }
        // The day list ignores the year: it takes the newest kTagesUmsatzRows dates over all
        // orders. Days without orders have no row.
        QSqlQuery query = core::MainConnection.Query(
            QStringLiteral("SELECT lng_BestellDatum, Sum(%1) FROM tbl_Auftragswesen_Bestellungen_Master%2 "
                           "GROUP BY lng_BestellDatum ORDER BY lng_BestellDatum DESC LIMIT %3")
                .arg(MeasureColumn(filter.measure), where)
                .arg(kTagesUmsatzRows),
            values);
        while (query.next())
            result.tage << TagesUmsatz{query.value(0).toInt(), query.value(1).toDouble()};
    }
    SumInto(result.monate, QStringLiteral("%m"), 1, util::OleDay(QDate(year, 1, 1)),
            util::OleDay(QDate(year, 12, 31)), filter);
    // For year 2026 the range runs from 1 January 2015 to 31 December 2026, and first 2015 puts
    // 2015 at index 0 and 2026 at index 11.
    SumInto(result.jahre, QStringLiteral("%Y"), year - 11, util::OleDay(QDate(year - 11, 1, 1)),
            util::OleDay(QDate(year, 12, 31)), filter);
    return result;
}

QStringList MonatsUmsatzHeader(int year)
{
    // The labels are in January-to-December order, the same as the indexes of monate.
    static const char* const kMonate[] = {"Jan-", "Feb-", "Mar-", "Apr-", "Mai-", "Jun-",
                                          "Jul-", "Aug-", "Sep-", "Okt-", "Nov-", "Dez-"};
    QStringList header;
    for (const char* monat : kMonate)
        header << QString::fromLatin1(monat) + QString::number(year);
    return header;
}

QList<int> JahresUmsatzHeader(int year)
{
    QList<int> header;
    // For year 2026 the list runs from 2015 to 2026, matching jahre index by index.
    for (int i = 0; i < 12; ++i)
        header << year - 11 + i;
    return header;
}

} // namespace reports
