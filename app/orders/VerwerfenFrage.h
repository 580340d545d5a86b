#pragma once

#include "app/orders/Bestellung.h"

#include <functional>
#include <optional>

namespace orders {

// The one question before the order shown in order entry is cleared or replaced. The customer may still be
// on the line: an order taken, or changes to a stored one, go only when the operator says so. An order
// that is not stored asks when any row holds a line ("Die Bestellung ist nicht gespeichert. ..."); a
// booked order or a pre-order opened in the window asks when it differs from what was loaded ("Die
// Änderungen an der Bestellung sind nicht gespeichert. ..."). An order without a line cannot be booked:
// nothing of it is lost.
class VerwerfenFrage {
public:
    // The stored order (or pre-order) the window shows, as it was loaded.
    void Geladen(const Bestellung& bestellung) { m_geladen = bestellung; }
    // The window shows an order that is not stored.
    void Vergessen() { m_geladen.reset(); }

    // True when nothing would be lost or the operator lets the order go; false when the operator keeps it.
    // maske reads the order as the window shows it, so every kind of change counts (lines, quantities,
    // prices, discount, courier, terms, delivery); a mask that cannot be read counts as changed.
    // hatZeilen: any row of the window holds a line.
    bool Darf(const std::function<Bestellung()>& maske, bool hatZeilen) const;

private:
    std::optional<Bestellung> m_geladen;
};

} // namespace orders
