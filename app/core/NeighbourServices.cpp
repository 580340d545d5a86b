/*
 * Keeps one process-wide table of other areas' procedures, made on first use, and writes the
 * customer count from it.
 */
#include "app/core/NeighbourServices.h"

#include "app/core/frmMDI.h"

#include <QLabel>

namespace core {

NeighbourServices& Neighbours()
{
    static NeighbourServices services;
    return services;
}

void ShowKundenTotal()
{
    frmMDI* mdi = frmMDI::instance();
    if (mdi && Neighbours().GetTotalKunden) {
        mdi->MDIKundenTotal()->setText(QString::number(Neighbours().GetTotalKunden()));
    }
}

} // namespace core
