#pragma once

#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

// A cursor over the rows of a SELECT or a whole table, read into memory when opened.
// Writes: AddNew()/SetField()/Update() inserts a row (its new key is then readable with Field() of the
// key column or NewKey()); SetField()/Update() on the current row of a single-table SELECT that includes
// the table's key updates that row; Delete() removes the current row, which stays current (without
// values) until the next move, so MoveNext() then reaches the row after it. A table without an INTEGER
// PRIMARY KEY takes inserts only. Moving away from a pending edit saves it first; Close() drops it. Misuse (a
// field that does not exist, a read beyond the last row, a write the SELECT cannot take) throws db::Error.
class Recordset {
public:
    Recordset() = default;

    // sqlOrTable: a SELECT with "?" placeholders bound from values, or a bare table name.
    void Open(const QString& sqlOrTable, Connection& connection, const QVariantList& values = {});
    void Close();
    bool IsOpen() const { return m_open; }

    bool Eof() const;
    bool Bof() const;
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    int RecordCount() const;
    int Position() const { return m_row; }

    int FieldCount() const;
    QString FieldName(int index) const;
    int FieldIndex(const QString& name) const; // -1 when the recordset has no such field
    // Null values come back as a null QVariant (isNull()).
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;

    void AddNew();
    void SetField(const QString& name, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();
    QVariant NewKey() const { return m_newKey; }

private:
    // filled by Open
    Connection* m_connection = nullptr;
    bool m_open = false;
    QString m_table;       // the single table, when the recordset can write
    QString m_keyColumn;   // its INTEGER PRIMARY KEY column
    QStringList m_columns; // per field: the column of m_table it comes from, empty when computed
    int m_keyField = -1;   // the field that holds m_keyColumn
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    int m_row = 0;
    bool m_deletedCurrent = false; // the current row was deleted; m_row already holds the one after it
    // pending write
    enum class EditMode { None, Edit, Add } m_mode = EditMode::None;
    QVariantList m_buffer;
    QVector<bool> m_dirty;
    QVariant m_newKey;

    void requireRow() const;
    void saveBeforeMove();
    void beginEdit();
    void reloadRow(int row, const QVariant& rowid);
};

// Closes a shared recordset when the scope ends, also when a database failure passes through, so no
// procedure leaves MainRecordset or SecondRecordset open behind it.
class ClosingRecordset {
public:
    explicit ClosingRecordset(Recordset& recordset) : m_recordset(recordset) {}
    ~ClosingRecordset() { m_recordset.Close(); }
    ClosingRecordset(const ClosingRecordset&) = delete;
    ClosingRecordset& operator=(const ClosingRecordset&) = delete;

private:
    Recordset& m_recordset;
};

} // namespace db
