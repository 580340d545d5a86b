/*
 * Builds shop page addresses from the [WebShop] settings and runs a blocking post through
 * frmSystemServerLogIn.
 */
#include "app/shop/mod_InternetTransfer.h"

#include "app/shop/frmSystemServerLogIn.h"
#include "platform/settings/Config.h"

namespace shop {

QString ShopPageAddress(const QString& page)
{
    using settings::Config;
    // No "/" is added between Folder and the page name.
    return Config::Text(QStringLiteral("WebShop"), QStringLiteral("BaseAddress")) + QLatin1Char('/') +
           Config::Text(QStringLiteral("WebShop"), QStringLiteral("Folder")) + page;
}

QString PostServerURL(const QString& address, bool* completed, PostOutcome* outcome)
{
    // The window lives only while its request runs.
    frmSystemServerLogIn window;
    const QString reply = window.PostURL(address);
    if (completed)
        *completed = window.Completed();
    if (outcome) {
        *outcome = window.Completed()         ? PostOutcome::Completed
                   : window.ReplyTooLarge()   ? PostOutcome::ReplyTooLarge
                   : window.RedirectRefused() ? PostOutcome::RedirectRefused
                                              : PostOutcome::Failed;
    }
    return reply;
}

} // namespace shop
