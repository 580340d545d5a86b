/*
 * Both functions read the highest stored number with one query and differ only in adding one. When
 * no order is stored, both answer lng_InitTrxNr.
 */
#include "app/orders/TrxNummern.h"

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"

#include <QVariant>

namespace orders {

namespace {

QVariant HighestStored()
{
    // Descending order with LIMIT 1 gives the maximum; an empty table gives a null value.
    return core::MainConnection.Scalar(QStringLiteral(
        "SELECT lng_TrxNr FROM tbl_Auftragswesen_Bestellungen_Master ORDER BY lng_TrxNr DESC LIMIT 1"));
}

} // namespace

qint32 GetLastTrxNr()
{
    const QVariant last = HighestStored();
    // Worked: init 1000 with no stored order gives 1000 for both functions; a highest stored
    // number of 1041 gives 1041 here and 1042 in GetNewTrxNr.
    return last.isNull() ? core::SystemEinstellungen.lng_InitTrxNr : last.toInt();
}

qint32 GetNewTrxNr()
{
    const QVariant last = HighestStored();
    return last.isNull() ? core::SystemEinstellungen.lng_InitTrxNr : last.toInt() + 1;
}

} // namespace orders
