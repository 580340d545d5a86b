#pragma once

#include <QtGlobal>

// Order numbers: the highest stored one and the number the next stored order gets.
namespace orders {

// The highest lng_TrxNr of the stored orders, or the first order number setting (lng_InitTrxNr) when
// none is stored.
qint32 GetLastTrxNr();

// The number the next stored order gets: the highest stored number + 1, or lng_InitTrxNr itself when no
// order is stored yet. The order window shows it, and storing a new order takes it, so the two agree.
qint32 GetNewTrxNr();

} // namespace orders
