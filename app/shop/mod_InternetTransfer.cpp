#include "app/shop/mod_InternetTransfer.h"

#include "app/shop/frmSystemServerLogIn.h"
#include "platform/settings/Config.h"

namespace shop {

QString ShopPageAddress(const QString& page)
{
    using settings::Config;
    return Config::Text(QStringLiteral("WebShop"), QStringLiteral("BaseAddress")) + QLatin1Char('/') +
           Config::Text(QStringLiteral("WebShop"), QStringLiteral("Folder")) + page;
}

QString PostServerURL(const QString& address)
{
    // The window lives only while its request runs.
    frmSystemServerLogIn window;
    return window.PostURL(address);
}

} // namespace shop
