/*
 * Shows a critical notice under the given title: a fixed lead-in line, then the error's own text.
 */
#include "platform/forms/DatabaseRead.h"

namespace forms {

void ReportReadFailure(const QString& title, const db::Error& error)
{
    Message(title, QStringLiteral("Die Daten konnten nicht gelesen werden.\n\n") + error.text(),
            Icon::Critical);
}

} // namespace forms
