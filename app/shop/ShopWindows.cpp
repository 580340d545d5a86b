/*
 * Registers six shop windows under names with the working-window registry, each with a lambda that
 * returns forms::Instance of its class.
 */
#include "app/shop/ShopWindows.h"

#include "app/core/WorkingWindows.h"
#include "app/shop/frmInternetBestellungen.h"
#include "app/shop/frmOnlineShopSettingsBestellzeiten.h"
#include "app/shop/frmOnlineShopSettingsDokumente.h"
#include "app/shop/frmOnlineShopSettingsFonts.h"
#include "app/shop/frmOnlineShopSettingsLiefergebiete.h"
#include "app/shop/frmOnlineShopTransfer.h"
#include "platform/forms/FormRegistry.h"

namespace shop {

// Each registered name is the class name of the window its lambda returns. Creation is left to
// forms::Instance, which is not called during registration.
void RegisterWorkingWindows()
{
    core::RegisterWorkingWindow(QStringLiteral("frmInternetBestellungen"),
                                [] { return forms::Instance<frmInternetBestellungen>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmOnlineShopSettingsFonts"),
                                [] { return forms::Instance<frmOnlineShopSettingsFonts>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmOnlineShopSettingsDokumente"),
                                [] { return forms::Instance<frmOnlineShopSettingsDokumente>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmOnlineShopSettingsBestellzeiten"),
                                [] { return forms::Instance<frmOnlineShopSettingsBestellzeiten>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmOnlineShopSettingsLiefergebiete"),
                                [] { return forms::Instance<frmOnlineShopSettingsLiefergebiete>(); });
    core::RegisterWorkingWindow(QStringLiteral("frmOnlineShopTransfer"),
                                [] { return forms::Instance<frmOnlineShopTransfer>(); });
}

} // namespace shop
