#pragma once

#include <functional>

namespace core {

// Procedures of other areas that the main window and start-up call. Each area sets its entries in
// RegisterWorkingWindows(); an entry that is not set yet makes its call do nothing.
struct NeighbourServices {
    // Order taking: looks for pre-orders that fall due and raises their alarm.
    std::function<void()> CheckVorbestellungen;
    // Master data: the number of customers.
    std::function<long()> GetTotalKunden;
};

NeighbourServices& Neighbours();

// Writes the number of customers into the main window's status label MDIKundenTotal: at start-up and
// after every store or delete of a customer. Does nothing without a main window.
void ShowKundenTotal();

} // namespace core
