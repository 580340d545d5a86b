/*
 * Shows the shared warning for a settings row missing from the database, built from the caller's
 * subject and a fixed sentence.
 */
#include "app/shop/ShopSettingsMessages.h"

#include "platform/forms/Dialogs.h"

namespace shop {

void ReportMissingShopRow(const QString& title, const QString& what)
{
    forms::Message(title,
                   what + QStringLiteral(" fehlt in der Datenbank. Die Einstellungen können weder geladen "
                                         "noch gespeichert werden."),
                   forms::Icon::Warning);
}

} // namespace shop
