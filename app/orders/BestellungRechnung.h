#pragma once

#include <QList>
#include <QtGlobal>

// The arithmetic of order lines and order totals, apart from any window.
namespace orders {

// A line's amount without VAT: (price - discount) / (1 + rate / 100).
double PreisOhneMWSt(double preis, double rabatt, double mwstSatz);

// Two VAT rates are the same rate when they agree in whole hundredths of a per cent (8.1 and
// 8.100000001 are one rate; doubles are never compared as they are).
bool GleicherSatz(double a, double b);

// The line amount after a quantity change: price x new / old. A line whose old quantity is 0 (a product
// whose unit count is 0) takes its price as that of its unit count, or of one piece when that is 0 too.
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

// Sums the lines, each line into one VAT row only (the first rate wins when the two rates are equal).
// Every figure is in whole hundredths, and the net sum is the total less the VAT rows, so the figures
// shown add up to the cent: netto + mwst1 + mwst3 + andere == total.
Totals BerechneTotals(const QList<TotalZeile>& zeilen, double satz1, double satz3);

} // namespace orders
