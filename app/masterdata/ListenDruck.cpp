/*
 * Hands a non-empty list, with its staging table and column names, to reports::PrintReport after
 * the standard post-write wait.
 */
#include "app/masterdata/ListenDruck.h"

#include "app/reports/ReportStaging.h"
#include "platform/forms/Wait.h"

namespace masterdata {

void PrintListe(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                const QString& layout)
{
    if (rows.isEmpty()) {
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    reports::PrintReport(reports::Staging{table, columns, rows, {}, {}}, layout);
}

} // namespace masterdata
