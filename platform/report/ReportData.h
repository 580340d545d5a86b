#pragma once

#include "platform/report/Layout.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

namespace report {

// The staged rows a layout prints: the detail table in staged order and the first row of each one-row
// table. Read once, before anything is drawn, so a report never mixes two prints.
class ReportData {
public:
    // A field of the layout, looked up once: a column of the detail rows, or a value of a one-row table.
    struct FieldRef {
        int column = -1;
        QVariant single;
    };

    // Reads the tables the layout names from the staging database file. Throws db::Error when the file
    // cannot be read, a table is missing, or the layout reads a column its table does not have.
    static ReportData Load(const Layout& layout, const QString& databaseFile);
    // The same through an open connection, so a print reads its rows inside the transaction that staged
    // them.
    static ReportData Load(const Layout& layout, db::Connection& connection);

    int RowCount() const { return int(m_rows.size()); }
    // The detail table as the layout names it (empty when it has none).
    const QString& DetailTable() const { return m_detailTable; }
    // field as the layout writes it: "Column" of the detail table, or "Table.Column" of a one-row table
    // (null when that table has no row). Names compare without regard to case. Throws db::Error for a
    // field the staged tables do not have.
    FieldRef Resolve(const QString& field) const;
    // row is ignored for a one-row table's field; a detail column read with row -1 (outside the detail
    // band) gives the first row's value, null when nothing is staged.
    QVariant Value(const FieldRef& field, int row) const;
    // The sum of a detail column over all rows; values that are not numbers count as 0. For a one-row
    // table's field, its value.
    double Sum(const FieldRef& field) const;

private:
    QString m_detailTable;
    QHash<QString, int> m_columns; // detail columns by folded name
    QVector<QVariantList> m_rows;
    QHash<QString, QVariant> m_single; // "table.column", folded
};

} // namespace report
