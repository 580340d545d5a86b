#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The print of a report window through the report staging database: the window's staging table is
// emptied and refilled with the rows it shows, its heading columns of PrintSettings are written, all in
// one transaction, and then the layout is printed through the printer dialog.
namespace reports {

struct Staging {
    QString table;                // "PrintBuchungsJournal"
    QStringList columns;          // staging columns, in the order of each row's values
    QList<QVariantList> rows;     // in the order the report prints them
    QVariantMap printSettings;    // heading columns of PrintSettings and their texts (may be empty)
    QMap<QString, QString> texts; // what the layout's {name} texts stand for (may be empty)
};

// Writes the staging table and the headings on PrintConnection, all or nothing. A failure is shown to
// the user ("Druckfehler") and gives false; the staging database is then as it was.
bool StageReport(const Staging& staging);

// StageReport, then the printer dialog and the layout ("rep_Buchungsjournal.rpt") in the preview.
// False when staging failed, the user cancelled the printer dialog or the report failed.
bool PrintReport(const Staging& staging, const QString& layout);

// The named columns of every row of a query on MainConnection, in the order the query returns them.
// Failures throw db::Error.
QList<QVariantList> QueryRows(const QString& sql, const QVariantList& values, const QStringList& columns);

} // namespace reports
