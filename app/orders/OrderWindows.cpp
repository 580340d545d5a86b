/*
 * Registers the order-entry window under its name; the registered factory returns the window from
 * forms::Instance.
 */
#include "app/orders/OrderWindows.h"

#include "app/core/WorkingWindows.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "platform/forms/FormRegistry.h"

namespace orders {

void RegisterWorkingWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                [] { return forms::Instance<frmAuftragswesenAuftragserfassung>(); });
}

} // namespace orders
