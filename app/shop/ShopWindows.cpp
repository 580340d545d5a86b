#include "app/shop/ShopWindows.h"

#include "app/core/WorkingWindows.h"
#include "app/shop/frmInternetBestellungen.h"
#include "platform/forms/FormRegistry.h"

namespace shop {

void RegisterWorkingWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmInternetBestellungen"),
                                [] { return forms::Instance<frmInternetBestellungen>(); });
}

} // namespace shop
