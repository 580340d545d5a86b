#pragma once

#include "app/orders/Bestellung.h"

#include <QString>

// The receipt of an order: staged into ZusatzInfo and BestellReport of the staging database and printed
// with the receipt layout of the settings on the receipt printers that are switched on.
namespace orders {

enum class BelegAusgabe {
    Drucker,  // straight to the printer (after "Wollen Sie die Bestellung drucken ?")
    Vorschau, // each run in the preview window (the print button)
};

// Prints the receipt of the order as the window shows it; adresse is the text of its address box.
// The receipt is made from the record, so printing never touches a stored order. Staging: one ZusatzInfo
// row (header, totals, the VAT rows: each line's VAT in the one row the order window counts it in, a
// rate that is neither setting in a row of its own; the advertising line) and one BestellReport row per
// line, in their order. Printing: printer 1, then printer 2, each when switched on, once per configured
// copy, on the installed printer of its configured name (on the current printer when no name is
// configured); a configured printer that is not installed gets nothing, never another printer's
// receipt. The printers are asked first; then the receipt is staged, read back and laid out in one
// write transaction of the staging file, which another workstation shares, so each receipt prints its
// own order; rows read back that are not the order's print nothing and are said. A layout number
// outside 0 to 3 prints with the first layout and says so once. Every failure (staging, a printer that
// refuses or is gone, a print system that does not answer within its time-out) is shown to the user in
// one message that names each receipt printer once; once the print system did not answer, no further
// printer is asked. gespeichert: the order was just stored under its number; every failure then also
// says so and how its receipt is printed again. The result is true when every run was handed to its
// printer.
bool PrintBestellung(const Bestellung& bestellung, const QString& adresse, BelegAusgabe ausgabe,
                     bool gespeichert = false);

} // namespace orders
