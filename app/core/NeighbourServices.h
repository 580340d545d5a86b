#pragma once

#include <QPoint>

#include <functional>

namespace core {

// Procedures of other areas that the main window and start-up call. Each area sets its entries in
// RegisterWorkingWindows(); an entry that is not set yet makes its call do nothing.
struct NeighbourServices {
    // Order taking: looks for pre-orders that fall due and raises their alarm.
    std::function<void()> CheckVorbestellungen;
    // Order taking: pops up the booking-journal menu mnBuchungJournal of frmPopUpMenu at a screen
    // position; its entries call reports::SortBuchungsjournal.
    std::function<void(const QPoint&)> PopUpBuchungJournalMenu;
    // Master data: the number of customers.
    std::function<long()> GetTotalKunden;
};

NeighbourServices& Neighbours();

} // namespace core
