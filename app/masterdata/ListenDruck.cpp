#include "app/masterdata/ListenDruck.h"

#include "app/core/modMDI.h"
#include "app/reports/ReportStaging.h"
#include "platform/forms/Wait.h"
#include "platform/report/ReportJob.h"

namespace masterdata {

void PrintListe(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                const QString& layout)
{
    if (rows.isEmpty()) {
        return;
    }
    if (!reports::StageReport(reports::Staging{table, columns, rows, {}})) {
        return;
    }
    forms::Wait(forms::WaitAfterWriteMs);
    report::PrintWithPrinterChoice(layout, core::PrintDatabasePath);
}

} // namespace masterdata
