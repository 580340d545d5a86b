/*
 * Reads, writes and converts "HH:MM" times of day, checking the digits by hand rather than through
 * QTime's parser.
 */
#include "platform/util/TimeOfDay.h"

namespace util {

std::optional<QTime> ParseTimeOfDay(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    // The colon must be the second or third character and be followed by exactly two characters:
    // "9:30" passes, "9:3" and "123:00" do not.
    if (colon < 1 || colon > 2 || trimmed.size() - colon != 3) {
        return std::nullopt;
    }
    int parts[2] = {0, 0};
    const QStringView fields[2] = {trimmed.left(colon), trimmed.mid(colon + 1)};
    for (int i = 0; i < 2; ++i) {
        for (const QChar c : fields[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
            parts[i] = parts[i] * 10 + (c.unicode() - '0');
        }
    }
    if (parts[0] > 23 || parts[1] > 59) {
        return std::nullopt;
    }
    return QTime(parts[0], parts[1]);
}

QString FormatTimeOfDay(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

double DayFraction(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

} // namespace util
