#include "app/masterdata/MasterDataWindows.h"

#include "app/core/NeighbourServices.h"
#include "app/core/WorkingWindows.h"
#include "app/masterdata/MaskWindows.h"
#include "app/masterdata/frmProdukteKategorien.h"
#include "app/masterdata/frmVerwaltungKuriere.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/forms/FormRegistry.h"

namespace masterdata {

void RegisterWorkingWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmVerwaltungKuriere"),
                                [] { return forms::Instance<frmVerwaltungKuriere>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmProdukteKategorien"),
                                [] { return forms::Instance<frmProdukteKategorien>(); });
    RegisterMaskWindows();
    core::Neighbours().GetTotalKunden = [] { return GetTotalKunden(); };
}

} // namespace masterdata
