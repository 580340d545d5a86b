#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The print of a report window through the report staging database: after the printer dialog, the
// window's staging table is emptied and refilled with the rows it shows and its heading columns of
// PrintSettings are written, in the one transaction in which the layout reads them back.
namespace reports {

struct Staging {
    QString table;                // "PrintBuchungsJournal"
    QStringList columns;          // staging columns, in the order of each row's values
    QList<QVariantList> rows;     // in the order the report prints them
    QVariantMap printSettings;    // heading columns of PrintSettings and their texts (may be empty)
    QMap<QString, QString> texts; // what the layout's {name} texts stand for (may be empty)
};

// The printer dialog, then the staging table and the headings written on PrintConnection and read back
// by the layout ("rep_Buchungsjournal.rpt") in one hold of the staging file, and the preview. A failing
// write is shown to the user ("Druckfehler") and leaves the staging database as it was; rows read back
// that are not those written print nothing and are said. False when staging failed, the user cancelled
// the printer dialog or the report failed.
bool PrintReport(const Staging& staging, const QString& layout);

// The named columns of every row of a query on MainConnection, in the order the query returns them.
// Failures throw db::Error.
QList<QVariantList> QueryRows(const QString& sql, const QVariantList& values, const QStringList& columns);

} // namespace reports
