#pragma once

#include "app/orders/Bestellung.h"

// How the pre-order list opens a pre-order in order entry: the order-entry window implements this
// interface beside being a QWidget, and the list reaches it through the working-window registry
// ("frmAuftragswesenAuftragserfassung"). While the window does not implement it, opening does nothing.
namespace orders {

class VorbestellungEmpfaenger {
public:
    virtual ~VorbestellungEmpfaenger() = default;

    // Asked before the pre-order replaces the order shown: true when nothing would be lost or the operator
    // lets the order go; false keeps the order shown, and the pre-order is not opened.
    virtual bool DarfVerwerfen() = 0;

    // After DarfVerwerfen: clears the mask (ClearBestellungMaske) and shows the pre-order: when KopfGefunden,
    // the header cells, lngKundenID and lngKurierID from the record, and the customer's address box; the
    // order date and time cells always (the list sets them to the present moment); the lines in their rows;
    // then enables cmdSave and recomputes the totals (CalculateTotalBestellung).
    virtual void ShowVorbestellung(const GeladeneBestellung& vorbestellung) = 0;
};

} // namespace orders
