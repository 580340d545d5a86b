#include "app/reports/ReportStaging.h"

#include "app/core/modMDI.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/ReportJob.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace reports {

namespace {

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

bool StageReport(const Staging& staging)
{
    QStringList quoted;
    QStringList marks;
    for (const QString& column : staging.columns) {
        quoted << Quoted(column);
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Quoted(staging.table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    try {
        db::Transaction transaction(core::PrintConnection);
        core::PrintConnection.Execute(QStringLiteral("DELETE FROM %1").arg(Quoted(staging.table)));
        for (const QVariantList& row : staging.rows)
            core::PrintConnection.Execute(insert, row);
        // The headings go into the table's one row; a table without a row gets none.
        for (auto it = staging.printSettings.constBegin(); it != staging.printSettings.constEnd(); ++it) {
            core::PrintConnection.Execute(
                QStringLiteral(
                    "UPDATE PrintSettings SET %1 = ? WHERE ID = (SELECT MIN(ID) FROM PrintSettings)")
                    .arg(Quoted(it.key())),
                {it.value()});
        }
        transaction.Commit();
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Druckfehler"),
                       QStringLiteral("Die Liste konnte nicht für den Druck vorbereitet werden.\n\n") +
                           error.text(),
                       forms::Icon::Critical);
        return false;
    }
    return true;
}

bool PrintReport(const Staging& staging, const QString& layout)
{
    if (!StageReport(staging))
        return false;
    return report::PrintWithPrinterChoice(layout, core::PrintDatabasePath, staging.texts);
}

QList<QVariantList> QueryRows(const QString& sql, const QVariantList& values, const QStringList& columns)
{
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
