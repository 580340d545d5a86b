#pragma once

#include <QtGlobal>

// The stretch of order times a report counts. Moments are whole seconds since day 0 (the day number
// times 86400 plus the second of the day), and an order's dbl_BestellDatumNow is compared rounded to the
// second: a time stored as a fraction of a day then meets a bound of the same second exactly, however
// either fraction was rounded on its way into a double.
namespace reports {

struct Zeitfenster {
    qint64 von = 0; // first second counted
    qint64 bis = 0; // first second no longer counted
    bool operator==(const Zeitfenster& other) const = default;
};

// The business days from vonTag to bisTag: each runs from its start (tagesBeginn, a fraction of a day)
// up to, not including, the same hour of the next calendar day, so every order belongs to exactly one
// business day and adjacent periods add up to the period that spans them.
Zeitfenster Arbeitstage(int vonTag, int bisTag, double tagesBeginn);

// From vonTag at vonZeit to bisTag at bisZeit (fractions of a day), both moments counted: the window is
// one stretch, the times do not restrict the days in between.
Zeitfenster Zeitspanne(int vonTag, double vonZeit, int bisTag, double bisZeit);

// The whole day of a moment (also for days before day 0, whose numbers are negative).
qint64 TagDerSekunde(qint64 sekunde);

} // namespace reports
