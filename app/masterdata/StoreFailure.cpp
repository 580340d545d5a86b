/*
 * Shows the failure as a critical message: the text, a blank line, then the reason.
 */
#include "app/masterdata/StoreFailure.h"

#include "platform/forms/Dialogs.h"

namespace masterdata {

void ReportStoreFailure(const QString& title, const QString& text, const QString& reason)
{
    forms::Message(title, text + QStringLiteral("\n\n") + reason, forms::Icon::Critical);
}

} // namespace masterdata
