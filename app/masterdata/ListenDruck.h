#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The print of a master-data list: the window's staging table in the report staging database is
// emptied and refilled with the rows of the list as it shows them, then the user chooses the printer
// and the layout opens in the preview.
namespace masterdata {

// Refills table (columns in the order of each row's values, bound) on PrintConnection in one
// transaction, waits as every list print does, and prints layout ("rep_Kundenliste.rpt") from the
// staging database through the printer dialog. An empty list prints nothing and leaves the staging
// table alone. A failing staging write is shown to the user and nothing is printed.
void PrintListe(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                const QString& layout);

} // namespace masterdata
