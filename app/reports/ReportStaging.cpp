/*
 * Fills a report's staging table and heading settings on the print connection and hands both to
 * the report job. PrintReport supplies a write step that empties and refills the table, and a
 * check that compares the rows the layout read back with the rows written. QueryRows reads the
 * rows from the main connection, in the column order the staging table expects.
 */
#include "app/reports/ReportStaging.h"

#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportJob.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace reports {

namespace {

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void WriteStaging(db::Connection& print, const Staging& staging)
{
    QStringList quoted;
    QStringList marks;
    for (const QString& column : staging.columns) {
        quoted << Quoted(column);
        marks << QStringLiteral("?");
    }
    // Example: table "T" with columns Datum and Betrag gives INSERT INTO "T" ("Datum","Betrag")
    // VALUES (?,?), and each row binds its values in that column order.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Quoted(staging.table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // Emptying the table first means the layout sees only this print's rows, not those left by an
    // earlier print.
    print.Execute(QStringLiteral("DELETE FROM %1").arg(Quoted(staging.table)));
    for (const QVariantList& row : staging.rows)
        print.Execute(insert, row);
    // The headings go into the table's one row; a table without a row gets none.
    for (auto it = staging.printSettings.constBegin(); it != staging.printSettings.constEnd(); ++it) {
        // Each heading is written into the row with the smallest ID, one UPDATE per setting; an
        // empty printSettings writes nothing.
        print.Execute(
            QStringLiteral("UPDATE PrintSettings SET %1 = ? WHERE ID = (SELECT MIN(ID) FROM PrintSettings)")
                .arg(Quoted(it.key())),
            {it.value()});
    }
}

} // namespace

bool PrintReport(const Staging& staging, const QString& layout)
{
    report::StagedRows rows;
    rows.connection = &core::PrintConnection;
    rows.write = [&staging](db::Connection& print) { WriteStaging(print, staging); };
    // A layout whose detail table is not the staging table passes unchecked; for the staging table
    // itself, the number of rows read back must equal the number written.
    rows.check = [&staging](const report::ReportData& data, QString& reason) {
        if (data.DetailTable().compare(staging.table, Qt::CaseInsensitive) != 0 ||
            data.RowCount() == staging.rows.size()) {
            return true;
        }
        reason =
            QStringLiteral("Die gelesenen Druckdaten sind nicht die der Liste. Es wurde nichts gedruckt.");
        return false;
    };
    rows.failure = QStringLiteral("Die Liste konnte nicht für den Druck vorbereitet werden.");
    return report::PrintWithPrinterChoice(layout, rows, staging.texts);
}

QList<QVariantList> QueryRows(const QString& sql, const QVariantList& values, const QStringList& columns)
{
    // Each column's field index is looked up once before any row is read, so a missing column
    // throws before any rows are collected.
    QSqlQuery query = core::MainConnection.Query(sql, values);
    QList<int> fields;
    for (const QString& column : columns) {
        const int field = query.record().indexOf(column);
        if (field < 0)
            throw db::Error(QStringLiteral("Die Abfrage hat kein Feld %1.").arg(column));
        fields << field;
    }
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (const int field : fields)
            row << query.value(field);
        rows << row;
    }
    return rows;
}

} // namespace reports
