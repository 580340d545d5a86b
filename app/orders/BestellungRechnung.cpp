/*
 * Rounds amounts to whole hundredths through their decimal text and builds the line and order
 * figures on that rounding: net prices, scaled prices, rate comparison, header sums and window
 * totals. The summing functions add the raw doubles first and round each sum once through
 * Hundredths. They then take the net sum as total less VAT in integer hundredths, so the parts add
 * up exactly.
 */
#include "app/orders/BestellungRechnung.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace orders {

double AufRappen(double betrag)
{
    // Beyond this, a double no longer holds every hundredth; no amount of the program comes near it.
    constexpr double kLargest = 1e13;
    // Non-finite amounts and amounts at or beyond the limit come back unrounded.
    if (!std::isfinite(betrag) || std::fabs(betrag) >= kLargest) {
        return betrag;
    }
    // The amount's decimal value to the millionth, so that an amount computed in binary reads as the
    // decimal amount it stands for before its third decimal decides.
    char buffer[64];
    // Fixed notation with six decimals on the magnitude: 2.675 (binary 2.67499...) is written
    // "2.675000".
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(betrag), std::chars_format::fixed, 6);
    qint64 millionths = 0;
    // The digits are read as one integer of millionths and the point is skipped: "2.675000" gives
    // 2675000.
    for (const char* c = buffer; c != written.ptr; ++c) {
        if (*c != '.') {
            millionths = millionths * 10 + (*c - '0');
        }
    }
    // Adding half a hundredth before the integer division rounds the magnitude half up: (2675000 +
    // 5000) / 10000 = 268.
    const qint64 rappen = (millionths + 5000) / 10000;
    // A result of zero is +0.0, so -0.004 does not come back as -0.0; otherwise copysign restores
    // the sign.
    return rappen == 0 ? 0.0 : std::copysign(double(rappen) / 100.0, betrag);
}

qint64 Hundredths(double betrag)
{
    // llround removes the binary residue left after the multiplication: 2.68 * 100 is
    // 267.99999..., which gives 268.
    return std::llround(AufRappen(betrag) * 100.0);
}

std::optional<double> ReadAmount(const QString& text)
{
    // The pattern is anchored and has no sign, exponent or inner spaces; a separator needs digits
    // on both sides, so "5." and ".5" are refused.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

double PreisOhneMWSt(double preis, double rabatt, double mwstSatz)
{
    // Worked: price 10.80, no discount, rate 8.1: 10.80 / 1.081 = 9.9907... gives 9.99, so the
    // line's VAT is 0.81.
    return AufRappen((AufRappen(preis) - AufRappen(rabatt)) / (mwstSatz / 100.0 + 1.0));
}

bool GleicherSatz(double a, double b)
{
    return Hundredths(a) == Hundredths(b);
}

double SkalierterPreis(double preis, double neueMenge, double alteMenge, double einheitAnzahl)
{
    double basis = alteMenge;
    // The fallback applies only when the old quantity is exactly 0: price 12, new quantity 3, unit
    // count 6 gives 3 * 12 / 6 = 6.
    if (basis == 0) {
        basis = einheitAnzahl != 0 ? einheitAnzahl : 1.0;
    }
    return AufRappen(neueMenge * preis / basis);
}

KopfSummen BerechneKopfSummen(const QList<TotalZeile>& zeilen)
{
    double total = 0;
    double mwst = 0;
    for (const TotalZeile& zeile : zeilen) {
        // Lines are summed unrounded; rounding happens once per sum below.
        const double brutto = zeile.preis - zeile.rabatt;
        total += brutto;
        mwst += brutto - zeile.preisOhneMWSt;
    }
    const qint64 total100 = Hundredths(total);
    const qint64 mwst100 = Hundredths(mwst);
    // The net sum comes from the integer hundredths, so netto + mwst == total exactly.
    return {double(total100 - mwst100) / 100.0, double(mwst100) / 100.0, double(total100) / 100.0};
}

Totals BerechneTotals(const QList<TotalZeile>& zeilen, double satz1, double satz3)
{
    double total = 0;
    double mwst1 = 0;
    double mwst3 = 0;
    double andere = 0;
    for (const TotalZeile& zeile : zeilen) {
        const double brutto = zeile.preis - zeile.rabatt;
        const double mwst = brutto - zeile.preisOhneMWSt;
        total += brutto;
        // The first rate is tested first. A line whose rate rounds to 0 and matches neither rate
        // adds to no VAT row, but its amount stays in the total and so in the net sum.
        if (GleicherSatz(zeile.mwstSatz, satz1)) {
            mwst1 += mwst;
        } else if (GleicherSatz(zeile.mwstSatz, satz3)) {
            mwst3 += mwst;
        } else if (Hundredths(zeile.mwstSatz) != 0) {
            andere += mwst;
        }
    }
    const qint64 total100 = Hundredths(total);
    const qint64 mwst1_100 = Hundredths(mwst1);
    const qint64 mwst3_100 = Hundredths(mwst3);
    const qint64 andere100 = Hundredths(andere);
    Totals totals;
    totals.total = double(total100) / 100.0;
    totals.mwst1 = double(mwst1_100) / 100.0;
    totals.mwst3 = double(mwst3_100) / 100.0;
    totals.andere = double(andere100) / 100.0;
    // Computed in integer hundredths from the four rounded sums, which keeps netto + mwst1 + mwst3
    // + andere == total.
    totals.netto = double(total100 - mwst1_100 - mwst3_100 - andere100) / 100.0;
    return totals;
}

} // namespace orders
