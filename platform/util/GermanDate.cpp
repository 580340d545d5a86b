/*
 * Formats and reads dates with German month names, whatever the locale. Two fixed tables give the
 * abbreviations and full names for months 1 to 12. FormatGermanDate walks a pattern run by run of
 * equal characters. ParseGermanDate splits a text at slashes and takes the month either as a
 * number or as one of the abbreviations. Digits are read by hand in plain loops rather than by
 * locale-aware conversion.
 */
#include "platform/util/GermanDate.h"

#include <array>

namespace util {
namespace {

// Indexed by month - 1; both lookup functions check 1..12 before indexing.
const std::array<const char16_t*, 12> kAbbreviations = {u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                                                        u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
const std::array<const char16_t*, 12> kNames = {u"Januar",    u"Februar", u"März",     u"April",
                                                u"Mai",       u"Juni",    u"Juli",     u"August",
                                                u"September", u"Oktober", u"November", u"Dezember"};

// Pads to two digits with a leading zero: 5 -> "05", 12 -> "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Day or month number of one or two digits; 0 when the text is not one.
int smallNumber(QStringView text)
{
    // More than two characters is refused, so "123" gives 0, and QDate then rejects day or month
    // 0.
    if (text.isEmpty() || text.size() > 2)
        return 0;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString GermanMonthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kAbbreviations[static_cast<size_t>(month - 1)]);
}

QString GermanMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kNames[static_cast<size_t>(month - 1)]);
}

QString FormatGermanDate(const QDate& date, QStringView pattern)
{
    if (!date.isValid())
        return {};
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // '' outside quotes gives one quote. An opened quote copies text up to the closing quote
        // and turns '' inside it into one quote. An unclosed quote takes the rest of the pattern
        // as text: "'am' d" -> "am 5".
        if (c == QLatin1Char('\'')) {
            // Quoted text; '' stands for one quote, inside or outside a quoted run.
            ++i;
            if (i < pattern.size() && pattern[i] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                ++i;
                continue;
            }
            while (i < pattern.size()) {
                if (pattern[i] == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        // Counts the repeats of the character. A run longer than its field allows is cut to that
        // length, and the rest is read again as a new run: "ddd" gives the two-digit day, then the
        // one-digit day.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('d')) {
            out += run == 1 ? QString::number(date.day()) : twoDigits(date.day());
            run = std::min<qsizetype>(run, 2);
        } else if (c == QLatin1Char('M')) {
            run = std::min<qsizetype>(run, 4);
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += GermanMonthAbbreviation(date.month());
            else
                out += GermanMonthName(date.month());
        } else if (c == QLatin1Char('y') && run >= 4) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            run = 4;
        } else if (c == QLatin1Char('y') && run >= 2) {
            // Keeps the last two digits as a non-negative number: 2024 -> 24, year -5 -> (-5 +
            // 100) % 100 = 95.
            out += twoDigits(((date.year() % 100) + 100) % 100);
            run = 2;
        } else {
            out += c;
            run = 1;
        }
        i += run;
    }
    return out;
}

QDate ParseGermanDate(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char('/'));
    // Exactly three parts: "5/3/2024/" splits into four and is refused.
    if (parts.size() != 3)
        return {};
    const int day = smallNumber(parts[0]);
    int month = smallNumber(parts[1]);
    // A month that is no number is matched against the abbreviations regardless of case. With no
    // match the month stays 0, and QDate makes the result invalid.
    if (month == 0) {
        for (int m = 1; m <= 12 && month == 0; ++m) {
            if (parts[1].compare(GermanMonthAbbreviation(m), Qt::CaseInsensitive) == 0)
                month = m;
        }
    }
    const QStringView yearText = parts[2];
    // Exactly four digits: "24" and "02024" are refused.
    if (yearText.size() != 4)
        return {};
    int year = 0;
    for (QChar c : yearText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        year = year * 10 + (c.unicode() - u'0');
    }
    // QDate rejects day 0, month 0 and days a month does not have.
    return QDate(year, month, day);
}

} // namespace util
