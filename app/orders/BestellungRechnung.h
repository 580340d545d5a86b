#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The arithmetic of order lines and order totals, apart from any window.
namespace orders {

// An amount in whole hundredths (Rappen), rounded half away from zero by its decimal value: 2.675, held
// in binary as 2.67499..., gives 2.68. Every amount a line stores passes through here.
double AufRappen(double betrag);

// An amount as a count of whole hundredths, rounded as AufRappen rounds: amounts compare by it.
qint64 Hundredths(double betrag);

// An amount, a quantity or a percentage as the operator writes it: digits, with "." or "," before the
// decimals; nullopt for anything else ("abc", "-5", "1e3", "").
std::optional<double> ReadAmount(const QString& text);

// A line's amount without VAT: (price - discount) / (1 + rate / 100), in whole hundredths. With price and
// discount in whole hundredths, the line's VAT (price - discount - net) is in whole hundredths too.
double PreisOhneMWSt(double preis, double rabatt, double mwstSatz);

// Two VAT rates are the same rate when they agree in whole hundredths of a per cent (8.1 and
// 8.100000001 are one rate; doubles are never compared as they are).
bool GleicherSatz(double a, double b);

// The line amount after a quantity change: price x new / old, in whole hundredths. A line whose old
// quantity is 0 (a product whose unit count is 0) takes its price as that of its unit count, or of one
// piece when that is 0 too.
double SkalierterPreis(double preis, double neueMenge, double alteMenge, double einheitAnzahl);

struct TotalZeile {
    double preis = 0;
    double rabatt = 0;
    double mwstSatz = 0;
    double preisOhneMWSt = 0;
};

struct Totals {
    double netto = 0;  // sum without VAT
    double mwst1 = 0;  // VAT at the first rate
    double mwst3 = 0;  // VAT at the second rate
    double total = 0;  // sum with VAT
    double andere = 0; // VAT of lines whose non-zero rate is neither of the two
};

// The sums a stored order header carries for its lines, in whole hundredths: the total with VAT, the net
// sum, and the VAT amount as their difference.
struct KopfSummen {
    double netto = 0;
    double mwst = 0;
    double total = 0;
};
KopfSummen BerechneKopfSummen(const QList<TotalZeile>& zeilen);

// Sums the lines, each line into one VAT row only (the first rate wins when the two rates are equal).
// Every figure is in whole hundredths, and the net sum is the total less the VAT rows, so the figures
// shown add up to the cent: netto + mwst1 + mwst3 + andere == total.
Totals BerechneTotals(const QList<TotalZeile>& zeilen, double satz1, double satz3);

} // namespace orders
