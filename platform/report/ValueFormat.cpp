/*
 * Turns staged values into print text. FormatValue picks a path by the format. "date" goes through
 * FormatDate, and a format matching the number pattern goes through NumberOf and FormatNumber. Any
 * other format prints the value's own text, with doubles given up to 15 significant digits.
 * NumberOf is public and also feeds FormatDate, so a numeric text counts as a number everywhere
 * here.
 */
#include "platform/report/ValueFormat.h"

#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

QString GroupThousands(const QString& digits)
{
    QString grouped;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // A mark goes before every digit with a multiple of three digits after it, for example
        // "1234567" (count 7) gets one before index 1 and index 4: "1'234'567".
        if (i > 0 && (count - i) % 3 == 0)
            grouped += QLatin1Char('\'');
        grouped += digits.at(i);
    }
    return grouped;
}

bool HasNonZeroDigit(const QString& text)
{
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    return text.contains(nonZero);
}

QString FormatNumber(double number, QString format)
{
    bool blankZero = false;
    if (format.startsWith(QLatin1Char('b'))) {
        blankZero = true;
        format.remove(0, 1);
    }
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // The decimals are the characters after the point, for example "#,0.00" gives 2 and "0" gives
    // 0.
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const bool grouped = format.contains(QLatin1Char(','));
    QString text = QString::number(std::fabs(number), 'f', decimals);
    // The sign is decided on the rounded text, so -0.004 with "0.00" prints "0.00", not "-0.00".
    const bool negative = number < 0 && HasNonZeroDigit(text);
    // Blanking also tests the rounded text, so 0.004 with "b0.00" prints nothing.
    if (blankZero && !HasNonZeroDigit(text))
        return QString();
    if (grouped) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const QString whole = dot < 0 ? text : text.left(dot);
        text = GroupThousands(whole) + (dot < 0 ? QString() : text.mid(dot));
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString FormatDate(const QVariant& value)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (const std::optional<double> day = NumberOf(value))
        date = util::DateFromOleDate(*day);
    else {
        const QString text = value.toString().trimmed();
        date = util::ParseGermanDate(text);
        // The German form is tried first; the ISO fallback reads only the first ten characters, so
        // a date-time text is read by its date part.
        if (!date.isValid())
            date = QDate::fromString(text.left(10), Qt::ISODate);
        // A text that is no date prints as it stands, trimmed.
        if (!date.isValid())
            return text;
    }
    return util::FormatGermanDate(date, u"dd/MM/yyyy");
}

bool IsNumberFormat(const QString& format)
{
    // An optional b, then any mix of "#" and ",", one 0, then an optional point with at least one
    // 0; "b#,##0.00" matches, "0." does not.
    static const QRegularExpression pattern(QStringLiteral("^b?[#,]*0(\\.0+)?$"));
    return pattern.match(format).hasMatch();
}

} // namespace

std::optional<double> NumberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QString FormatValue(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    if (format == QLatin1String("date"))
        return FormatDate(value);
    if (!format.isEmpty() && IsNumberFormat(format)) {
        if (const std::optional<double> number = NumberOf(value))
            return FormatNumber(*number, format);
        // A value that is not a number prints unformatted under a number format.
        return value.toString();
    }
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace report
