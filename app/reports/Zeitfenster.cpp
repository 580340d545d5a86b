/*
 * Converts day numbers and day fractions into whole seconds for the time windows that reports
 * count.
 */
#include "app/reports/Zeitfenster.h"

#include <cmath>

namespace reports {

namespace {

constexpr qint64 kSekundenJeTag = 86400;

qint64 Sekunde(int tag, double anteil)
{
    // Example: day 2 at 0.25 gives 2 * 86400 + llround(21600.0), which is 194400.
    return tag * kSekundenJeTag + std::llround(anteil * double(kSekundenJeTag));
}

} // namespace

Zeitfenster Arbeitstage(int vonTag, int bisTag, double tagesBeginn)
{
    // The end bound is the start hour of the day after bisTag and is exclusive; days 5 to 5 at
    // 0.25 cover 453600 up to, but not including, 540000.
    return {Sekunde(vonTag, tagesBeginn), Sekunde(bisTag + 1, tagesBeginn)};
}

Zeitfenster Zeitspanne(int vonTag, double vonZeit, int bisTag, double bisZeit)
{
    // Adding 1 makes the second of bisZeit itself fall inside the exclusive bound.
    return {Sekunde(vonTag, vonZeit), Sekunde(bisTag, bisZeit) + 1};
}

qint64 TagDerSekunde(qint64 sekunde)
{
    const qint64 tag = sekunde / kSekundenJeTag;
    // Division truncates toward zero, so a negative moment with a remainder is moved down one day:
    // second -1 gives day -1, not 0.
    return sekunde % kSekundenJeTag < 0 ? tag - 1 : tag;
}

} // namespace reports
