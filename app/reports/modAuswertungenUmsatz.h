#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The turnover statistics of the turnover window over the order headers: the sum of a period, the
// newest order days, the months of a year and the twelve years up to it. Every order header counts,
// cancelled ones too (their sums are 0). The database does the summing, one grouped query per list
// over the order-date index. Database failures throw db::Error.
namespace reports {

enum class Measure {
    Umsatz, // dbl_TotalMitMWSt
    MWSt,   // dbl_MWStBetrag
};

struct UmsatzFilter {
    Measure measure = Measure::Umsatz;
    std::optional<qint32> kurier; // none: every courier
};

// The measure over the orders of the days startDay to endDay (both included); 0 without orders.
double UmsatzZeitraum(const UmsatzFilter& filter, int startDay, int endDay);

struct TagesUmsatz {
    int day = 0; // whole-day number
    double umsatz = 0;
};

inline constexpr int kTagesUmsatzRows = 23;

struct UmsatzTagMonatJahr {
    QList<TagesUmsatz> tage;         // the newest order days with orders, newest first, at most 23
    std::array<double, 12> monate{}; // January to December of the year
    std::array<double, 12> jahre{};  // year - 11 (index 0) to year (index 11)
};

UmsatzTagMonatJahr CalculateUmsatzTagMonatJahr(const UmsatzFilter& filter, int year);

// "Jan-2026" to "Dez-2026".
QStringList MonatsUmsatzHeader(int year);
// year - 11 to year.
QList<int> JahresUmsatzHeader(int year);

} // namespace reports
