/*
 * Registers three master-data windows by name, each created through forms::Instance. The product
 * window also gets CheckProduktKategorienVorhanden as a third callable, which the header describes
 * as the condition that a product category exists.
 */
#include "app/masterdata/MaskWindows.h"

#include "app/core/WorkingWindows.h"
#include "app/masterdata/frmProdukte.h"
#include "app/masterdata/frmProdukteExtras.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "platform/forms/FormRegistry.h"

namespace masterdata {

void RegisterMaskWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmVerwaltungKunden"),
                                [] { return forms::Instance<frmVerwaltungKunden>(); });
    core::RegisterWorkingWindow(
        QStringLiteral("frmProdukte"), [] { return forms::Instance<frmProdukte>(); },
        [] { return CheckProduktKategorienVorhanden(); });
    core::RegisterWorkingWindow(QStringLiteral("frmProdukteExtras"),
                                [] { return forms::Instance<frmProdukteExtras>(); });
}

} // namespace masterdata
