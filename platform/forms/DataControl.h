#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <memory>

namespace forms {

// One condition of a DataControl filter: a field compared with a value the window holds. Never SQL text.
struct FilterCondition {
    enum class Test {
        Equals, // the field's value equals value (numbers as numbers, text without regard to case)
        IsYes,  // a yes/no field: value true keeps the rows whose field is non-zero, false the zero ones
    };
    QString field;
    QVariant value;
    Test test = Test::Equals;

    static FilterCondition Equals(const QString& field, const QVariant& value) { return {field, value}; }
    static FilterCondition IsYes(const QString& field, bool yes) { return {field, yes, Test::IsYes}; }
};

// The row source of a list: a SELECT (with "?" placeholders bound from values) that Refresh runs on the
// control's own connection, the rows it returned in memory, and a current row. Sort and Filter rearrange
// and thin out those rows without asking the database again; Refresh reads anew and drops both.
// Failures of the database throw db::Error.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    // Where Refresh reads. Without either call the control opens its own connection on the business
    // database (Data/DBTellaro.db in the program folder) at the first Refresh.
    void SetDatabaseFile(const QString& filePath, db::OpenMode mode = db::OpenMode::ReadWrite);
    // Reads through a connection that the caller owns and keeps open while this control lives.
    void SetConnection(db::Connection& connection);

    void SetRecordSource(const QString& sql, const QVariantList& values = {});
    QString RecordSource() const { return m_sql; }
    // A failed read is reported (title "Liste") and keeps the rows shown before; false then.
    bool Refresh();

    // "field ASC" or "field DESC", several joined by commas; empty = the order of the record source.
    // A field the rows do not have throws db::Error.
    void SetSort(const QString& sort);
    QString Sort() const { return m_sort; }
    // All conditions must hold; an empty list shows every row.
    void SetFilter(const QList<FilterCondition>& conditions);
    void ClearFilter() { SetFilter({}); }

    // The rows as shown (after Sort and Filter).
    int RecordCount() const { return int(m_shown.size()); }
    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int field) const;
    int FieldIndex(const QString& name) const; // -1 when there is no such field
    QVariant Value(int row, int field) const;  // a null QVariant for a null value

    // The current row: -1 when there is none (empty list, or moved before the first or past the last).
    int Position() const { return (m_position >= 0 && m_position < RecordCount()) ? m_position : -1; }
    bool Bof() const { return RecordCount() == 0 || m_position < 0; }
    bool Eof() const { return RecordCount() == 0 || m_position >= RecordCount(); }
    void MoveFirst() { setPosition(0); }
    void MoveLast() { setPosition(RecordCount() - 1); }
    void MoveNext() { setPosition(std::min(m_position + 1, RecordCount())); }
    void MovePrevious() { setPosition(std::max(m_position - 1, -1)); }
    void Move(int row); // to a row of the shown rows; out of range means no current row
    // A field of the current row; throws db::Error when there is no current row or no such field.
    QVariant Field(const QString& name) const;
    QVariant Field(int field) const;

signals:
    // The shown rows were replaced (Refresh, Sort, Filter).
    void rowsReset();
    void positionChanged(int row);

private:
    db::Connection& connection();
    void arrange();
    void setPosition(int position);
    int requireField(const QString& name) const;

    std::unique_ptr<db::Connection> m_own;
    db::Connection* m_shared = nullptr;
    QString m_filePath;
    db::OpenMode m_mode = db::OpenMode::ReadWrite;

    QString m_sql;
    QVariantList m_values;
    QStringList m_fields;
    QVector<QVariantList> m_rows; // as the record source returned them
    QString m_sort;
    QList<FilterCondition> m_filter;
    QVector<int> m_shown; // indexes into m_rows, after Filter and Sort
    int m_position = -1;
};

} // namespace forms
