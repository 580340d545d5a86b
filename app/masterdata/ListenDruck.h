#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The print of a master-data list: the user chooses the printer, then the window's staging table in the
// report staging database is emptied and refilled with the rows of the list as it shows them and the
// layout opens in the preview.
namespace masterdata {

// Waits as every list print does, then prints layout ("rep_Kundenliste.rpt") through the printer
// dialog from table, refilled (columns in the order of each row's values, bound) on PrintConnection
// and read back in one transaction (reports::PrintReport). An empty list prints nothing and leaves the
// staging table alone. A failing staging write is shown to the user and nothing is printed.
void PrintListe(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                const QString& layout);

} // namespace masterdata
