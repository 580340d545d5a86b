#include "app/masterdata/ListenDruck.h"

#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Wait.h"
#include "platform/report/ReportJob.h"

namespace masterdata {

void PrintListe(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                const QString& layout)
{
    if (rows.isEmpty()) {
        return;
    }
    QStringList quoted;
    QStringList marks;
    for (const QString& column : columns) {
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    try {
        db::Transaction transaction(core::PrintConnection);
        core::PrintConnection.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        for (const QVariantList& row : rows) {
            core::PrintConnection.Execute(insert, row);
        }
        transaction.Commit();
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Druckfehler"),
                       QStringLiteral("Die Liste konnte nicht für den Druck vorbereitet werden.\n\n") +
                           error.text(),
                       forms::Icon::Critical);
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    report::PrintWithPrinterChoice(layout, core::PrintDatabasePath);
}

} // namespace masterdata
