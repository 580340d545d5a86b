/*
 * Reads a layout's data from an SQLite file: every row of the detail table, and the first row of
 * each single-row table. Column names are case-folded, keyed by column for the detail table and by
 * "table.column" for the others. Load resolves every layout field once, so a missing field fails
 * while loading instead of while rendering. Resolve turns a field name into a FieldRef, which
 * Value and Sum then read.
 */
#include "platform/report/ReportData.h"

#include "platform/db/Connection.h"
#include "platform/report/ValueFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace report {

namespace {

// Used both when storing names and when looking them up, so "Betrag" and "BETRAG" name the same
// column.
QString Fold(const QString& name)
{
    return name.toCaseFolded();
}

// The table's own spelling, checked against the file's catalogue (bound), so a name taken from a
// layout file only ever reaches a statement as a quoted identifier of an existing table.
QString QuotedTable(db::Connection& connection, const QString& table)
{
    const QVariant name = connection.Scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    if (name.isNull())
        throw db::Error(QStringLiteral("Die Tabelle \"%1\" fehlt in der Druckdatenbank.").arg(table));
    QString quoted = name.toString();
    // Embedded quotes are doubled: a table named a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QSqlQuery Select(db::Connection& connection, const QString& quotedTable)
{
    QSqlQuery query(connection.Database());
    // The rows are read once, front to back, into memory.
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quotedTable);
    if (!query.exec(sql))
        throw db::Error::FromDriver(query.lastError(), sql);
    return query;
}

} // namespace

ReportData ReportData::Load(const Layout& layout, const QString& databaseFile)
{
    db::Connection connection;
    // Opened read-only, then handed to the overload that does the work.
    connection.Open(databaseFile, db::OpenMode::ReadOnly);
    return Load(layout, connection);
}

ReportData ReportData::Load(const Layout& layout, db::Connection& connection)
{
    ReportData data;
    data.m_detailTable = layout.detailTable;
    // Without a detail table there are no rows or columns, so every field without a dot fails in
    // Resolve.
    if (!layout.detailTable.isEmpty()) {
        QSqlQuery query = Select(connection, QuotedTable(connection, layout.detailTable));
        const QSqlRecord record = query.record();
        const int count = record.count();
        for (int c = 0; c < count; ++c)
            data.m_columns.insert(Fold(record.fieldName(c)), c);
        while (query.next()) {
            QVariantList row;
            row.reserve(count);
            for (int c = 0; c < count; ++c)
                row << query.value(c);
            data.m_rows << row;
        }
        // An error after the loop means reading stopped early, not that the data ended.
        if (query.lastError().isValid())
            throw db::Error::FromDriver(query.lastError());
    }
    for (const QString& table : layout.singleRowTables) {
        QSqlQuery query = Select(connection, QuotedTable(connection, table));
        const QSqlRecord record = query.record();
        // Only the first row counts; an empty table gives a null value for each column, so its
        // fields still resolve.
        const bool hasRow = query.next();
        for (int c = 0; c < record.count(); ++c) {
            // Keyed by the table name as the layout spells it, folded, so "Kopf.Datum" matches
            // regardless of case.
            data.m_single.insert(Fold(table + QLatin1Char('.') + record.fieldName(c)),
                                 hasRow ? query.value(c) : QVariant());
        }
    }
    // The FieldRef is discarded; the call is made only for the throw it raises on a missing field.
    for (const QString& field : layout.Fields())
        data.Resolve(field);
    return data;
}

ReportData::FieldRef ReportData::Resolve(const QString& field) const
{
    FieldRef ref;
    const QString folded = Fold(field);
    // A dot alone decides that a field belongs to a single-row table.
    if (field.contains(QLatin1Char('.'))) {
        const auto found = m_single.constFind(folded);
        if (found == m_single.constEnd()) {
            throw db::Error(
                QStringLiteral("Das Feld \"%1\" fehlt in den einzeiligen Tabellen der Vorlage.").arg(field));
        }
        // The ref carries the value itself; Value and Sum treat a negative column as this case.
        ref.single = found.value();
        return ref;
    }
    const auto found = m_columns.constFind(folded);
    if (found == m_columns.constEnd())
        throw db::Error(QStringLiteral("Das Feld \"%1\" fehlt in der Detailtabelle.").arg(field));
    ref.column = found.value();
    return ref;
}

QVariant ReportData::Value(const FieldRef& field, int row) const
{
    if (field.column < 0)
        return field.single;
    // With three rows, row -1 reads row 0 and row 3 yields a null value.
    if (row < 0)
        row = 0;
    if (row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).at(field.column);
}

double ReportData::Sum(const FieldRef& field) const
{
    // A single-row field sums to its own value, or 0 when it is not a number.
    if (field.column < 0)
        return NumberOf(field.single).value_or(0);
    double sum = 0;
    // Values that NumberOf cannot read add 0: 2, "x" and 3.5 sum to 5.5.
    for (int row = 0; row < m_rows.size(); ++row)
        sum += NumberOf(Value(field, row)).value_or(0);
    return sum;
}

} // namespace report
