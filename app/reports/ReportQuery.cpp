/*
 * Runs a report window's query on its data control and reports database failures to the user in
 * one message box.
 */
#include "app/reports/ReportQuery.h"

#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Dialogs.h"

namespace reports {

bool ShowQuery(forms::DataControl* control, const Query& query)
{
    // The source is set before the refresh, so after a failed refresh the control still holds the
    // new statement; callers read the false return and keep their own state unchanged.
    control->SetRecordSource(query.sql, query.values);
    try {
        control->Refresh();
    } catch (const db::Error& error) {
        ShowQueryFailure(error);
        return false;
    }
    return true;
}

void ShowQueryFailure(const db::Error& error)
{
    forms::Message(QStringLiteral("Datenbankfehler"),
                   QStringLiteral("Die Auswertung konnte nicht gelesen werden.\n\n") + error.text(),
                   forms::Icon::Critical);
}

} // namespace reports
