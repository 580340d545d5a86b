#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

namespace orders {

// Keeps the customer of the order shown as the customer store has it, for as long as fenster lives: after
// each store of that customer its address block is read again and handed to zeigen, so the window shows and
// prints the address as stored now; after its delete the user is told, and the order stays in the window
// unbooked, since no store takes an order for a customer that is gone. gezeigt() answers the id of the
// customer shown, -1 where there is none.
void KundeFolgen(QObject* fenster, std::function<qint32()> gezeigt,
                 std::function<void(const QString&)> zeigen);

} // namespace orders
