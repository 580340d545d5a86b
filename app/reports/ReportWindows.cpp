/*
 * Registers each report window under its class name, with a factory that returns forms::Instance
 * of that class. The window is obtained only when its name is opened, not at registration.
 */
#include "app/reports/ReportWindows.h"

#include "app/core/WorkingWindows.h"
#include "app/reports/frmAuswertungenBuchungsjournal.h"
#include "app/reports/frmAuswertungenBuchungsjournalPerKunde.h"
#include "app/reports/frmAuswertungenUmsatz.h"
#include "app/reports/frmAuswertungenUmsatzProdukte.h"
#include "app/reports/frmAuswertungenUmsatzProduktePerKunde.h"
#include "platform/forms/FormRegistry.h"

namespace reports {

void RegisterWorkingWindows()
{
    // The name string must match the one the menu passes; here it is the class name spelled out.
    core::RegisterWorkingWindow(QStringLiteral("frmAuswertungenBuchungsjournal"),
                                [] { return forms::Instance<frmAuswertungenBuchungsjournal>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmAuswertungenBuchungsjournalPerKunde"),
                                [] { return forms::Instance<frmAuswertungenBuchungsjournalPerKunde>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmAuswertungenUmsatz"),
                                [] { return forms::Instance<frmAuswertungenUmsatz>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmAuswertungenUmsatzProduktePerKunde"),
                                [] { return forms::Instance<frmAuswertungenUmsatzProduktePerKunde>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmAuswertungenUmsatzProdukte"),
                                [] { return forms::Instance<frmAuswertungenUmsatzProdukte>(); });
}

} // namespace reports
