/*
 * Turns a SELECT or a bare table name into an in-memory list of rows with a cursor, and decides
 * from SQLite's column metadata whether those rows can be written back. Open reads every row, then
 * finds the single source table, each field's origin column and the table's INTEGER key. Edits
 * collect in a buffer that Update, or any move, writes as an INSERT or an UPDATE by key. reloadRow
 * then reads the stored values back into the cache.
 */
#include "platform/db/Recordset.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <cstring>

namespace db {
namespace {

// Doubles inner quotes: a"b becomes "a""b".
QString quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Double quotes and backticks undo their doubling ("a""b" gives a"b), brackets are only cut off
// ([Kunden] gives Kunden), and other tokens come back unchanged.
QString unquoted(const QString& token)
{
    if (token.size() >= 2 &&
        ((token.front() == '"' && token.back() == '"') || (token.front() == '`' && token.back() == '`')))
        return token.mid(1, token.size() - 2).replace(QString(2, token.front()), QString(token.front()));
    if (token.size() >= 2 && token.front() == '[' && token.back() == ']')
        return token.mid(1, token.size() - 2);
    return token;
}

// Accepts one word, one double-quoted name or one bracketed name, with space around it; a SELECT
// fails, and so does a name in backticks.
bool isBareTableName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^\\s*([\\w]+|\"[^\"]+\"|\\[[^\\]]+\\])\\s*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return name.match(text).hasMatch();
}

// The statement's tokens outside parentheses (words, quoted names, single punctuation); literals,
// comments and everything inside brackets are skipped.
QStringList topLevelTokens(const QString& sql)
{
    QStringList tokens;
    // Only tokens at depth 0 are kept, for example SELECT a, (SELECT b FROM c) FROM t WHERE x =
    // 'y' gives SELECT, a, ",", FROM, t, WHERE, x, = and '.
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A doubled closing mark inside (it''s, a""b) belongs to the text, while a bracket
            // ends at the first ]; an unclosed quote runs to the end of the statement.
            const QChar close = c == '[' ? QChar(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != ']' && j + 1 < n && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A string literal becomes a bare ' token, so its contents never look like a keyword
            // or a name.
            if (depth == 0 && c != '\'')
                tokens << sql.mid(i, j + 1 - i);
            else if (depth == 0)
                tokens << QStringLiteral("'");
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == '_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$'))
                ++j;
            if (depth == 0)
                tokens << sql.mid(i, j - i);
            i = j;
        } else {
            // Brackets only change the depth and are never tokens themselves.
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (depth == 0)
                tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

// The one table a plain SELECT reads from ("SELECT ... FROM t [AS] [alias] [WHERE ...]"), or empty for
// joins, compound and grouped statements, whose rows are not rows of one table.
QString singleSourceTable(const QString& sql)
{
    const QStringList tokens = topLevelTokens(sql);
    if (tokens.isEmpty() || tokens.front().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        return {};
    // Any of these words at the top level refuses the statement, also when a column or alias is
    // spelled like one of them.
    static const QStringList refused = {"UNION", "EXCEPT", "INTERSECT", "GROUP", "JOIN", "HAVING", "WINDOW"};
    static const QStringList clauseEnd = {"WHERE", "ORDER", "LIMIT", ";"};
    qsizetype from = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        for (const QString& word : refused)
            if (tokens[i].compare(word, Qt::CaseInsensitive) == 0)
                return {};
        if (from < 0 && tokens[i].compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0)
            from = i;
    }
    if (from < 0)
        return {};
    QStringList source;
    for (qsizetype i = from + 1; i < tokens.size(); ++i) {
        bool end = false;
        for (const QString& word : clauseEnd)
            end = end || tokens[i].compare(word, Qt::CaseInsensitive) == 0;
        if (end)
            break;
        source << tokens[i];
    }
    // Both t AS x and t x reduce to [t, x].
    if (source.size() == 3 && source[1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
        source.removeAt(1);
    if (source.isEmpty() || source.size() > 2)
        return {};
    // A lone punctuation token marks a list: FROM a, gives [a, ","] and is refused here, while
    // FROM a, b has already failed the size check.
    for (const QString& token : source)
        if (token.size() == 1 && !token.front().isLetterOrNumber() && token != "_")
            return {};
    return unquoted(source.front());
}

// The type name is checked before the QVariant is read as a statement pointer; another driver or a
// query without a result gives nullptr, which keeps the recordset read-only.
sqlite3_stmt* statementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

} // namespace

void Recordset::Open(const QString& sqlOrTable, Connection& connection, const QVariantList& values)
{
    // Closing first means any exception below leaves the recordset closed, because the members are
    // only set at the end.
    Close();
    const bool bareTable = isBareTableName(sqlOrTable);
    // [Kunden] and "Kunden" both give SELECT * FROM "Kunden".
    const QString sql =
        bareTable ? QStringLiteral("SELECT * FROM ") + quoted(unquoted(sqlOrTable.trimmed())) : sqlOrTable;
    QSqlQuery query = connection.Query(sql, values);

    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);

    // Where each field comes from decides which writes the recordset can take.
    const QString source = bareTable ? unquoted(sqlOrTable.trimmed()) : singleSourceTable(sql);
    QStringList columns;
    QString table;
    if (!source.isEmpty()) {
        sqlite3_stmt* statement = statementOf(query);
        bool oneTable = statement != nullptr;
        for (int i = 0; oneTable && i < fields.size(); ++i) {
            const char* tableName = sqlite3_column_table_name(statement, i);
            const char* databaseName = sqlite3_column_database_name(statement, i);
            const char* columnName = sqlite3_column_origin_name(statement, i);
            // For an expression field SQLite reports no table or column, so that field gets an
            // empty column, is never written, and does not stop the check.
            if (!tableName || !columnName) {
                columns << QString();
                continue;
            }
            // A field from another table, or from an attached database instead of main, makes the
            // whole recordset read-only and ends the loop.
            oneTable = QString::fromUtf8(tableName).compare(source, Qt::CaseInsensitive) == 0 &&
                       qstrcmp(databaseName, "main") == 0;
            columns << QString::fromUtf8(columnName);
        }
        if (oneTable)
            table = source;
    }

    // Every row is copied now, so the cursor can move both ways without the statement staying
    // open.
    QVector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    // A failure while stepping only shows after next() returns false.
    if (query.lastError().isValid())
        throw Error::FromDriver(query.lastError(), sql);
    query.finish();

    QString keyColumn;
    int keyField = -1;
    if (!table.isEmpty()) {
        QSqlQuery info = connection.Query(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {table});
        int keys = 0;
        QString name, type;
        while (info.next()) {
            ++keys;
            name = info.value(0).toString();
            type = info.value(1).toString();
        }
        // Exactly one key column with declared type INTEGER is required; a composite, INT or TEXT
        // key allows inserts only. When the key is not among the fields, keyField stays -1 and
        // edits and deletes are refused.
        if (keys == 1 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            keyColumn = name;
            for (int i = 0; i < columns.size() && keyField < 0; ++i)
                if (columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
                    keyField = i;
        }
    }

    m_connection = &connection;
    m_table = table;
    m_keyColumn = keyColumn;
    m_keyField = keyField;
    m_columns = columns;
    m_fields = fields;
    m_rows = rows;
    m_row = 0;
    m_open = true;
}

void Recordset::Close()
{
    m_connection = nullptr;
    m_open = false;
    m_table.clear();
    m_keyColumn.clear();
    m_columns.clear();
    m_keyField = -1;
    m_fields.clear();
    m_rows.clear();
    m_row = 0;
    m_deletedCurrent = false;
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

bool Recordset::Eof() const
{
    // After Delete the flag keeps Eof false even though m_row may equal the count. Example: with
    // three rows, deleting the third leaves two, m_row is 2, and Eof stays false until MoveNext.
    return !m_open || (m_row >= m_rows.size() && !m_deletedCurrent);
}

bool Recordset::Bof() const
{
    return !m_open || m_row < 0 || m_rows.isEmpty();
}

void Recordset::MoveNext()
{
    // The pending write goes first; if it throws, the cursor stays where it is.
    saveBeforeMove();
    if (Eof())
        throw Error(QStringLiteral("Der Datensatzzeiger steht bereits hinter dem letzten Datensatz."));
    // m_row already points at the row after the deleted one.
    if (m_deletedCurrent)
        m_deletedCurrent = false;
    else
        ++m_row;
}

void Recordset::MovePrevious()
{
    saveBeforeMove();
    // From the first row one step back is allowed and leaves m_row at -1, where Bof is true; a
    // further step throws.
    if (!m_open || m_row < 0)
        throw Error(QStringLiteral("Der Datensatzzeiger steht bereits vor dem ersten Datensatz."));
    m_deletedCurrent = false;
    --m_row;
}

void Recordset::MoveFirst()
{
    saveBeforeMove();
    m_deletedCurrent = false;
    m_row = 0;
}

void Recordset::MoveLast()
{
    saveBeforeMove();
    m_deletedCurrent = false;
    // An empty recordset gives 0, which equals the count, so Eof holds.
    m_row = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1;
}

int Recordset::RecordCount() const
{
    return int(m_rows.size());
}

int Recordset::FieldCount() const
{
    return int(m_fields.size());
}

QString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw Error(QStringLiteral("Das Feld Nr. %1 gibt es nicht.").arg(index));
    return m_fields[index];
}

int Recordset::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::Field(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(name));
    return Field(index);
}

QVariant Recordset::Field(int index) const
{
    FieldName(index);
    // During an edit the buffer answers, so a value from SetField reads back before Update.
    if (m_mode != EditMode::None)
        return m_buffer[index];
    requireRow();
    return m_rows[m_row][index];
}

void Recordset::AddNew()
{
    if (!m_open || m_table.isEmpty())
        throw Error(QStringLiteral("In diese Abfrage können keine Datensätze eingefügt werden."));
    saveBeforeMove();
    m_mode = EditMode::Add;
    // Unset fields stay out of the INSERT, so the table's defaults apply; with none set, DEFAULT
    // VALUES is used.
    m_buffer = QVariantList(m_fields.size());
    m_dirty = QVector<bool>(m_fields.size(), false);
}

void Recordset::SetField(const QString& name, const QVariant& value)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(name));
    if (m_mode == EditMode::None)
        beginEdit();
    if (m_columns.value(index).isEmpty())
        throw Error(QStringLiteral("Das Feld \"%1\" kann nicht geändert werden.").arg(name));
    m_buffer[index] = value;
    m_dirty[index] = true;
}

void Recordset::Update()
{
    if (m_mode == EditMode::None)
        return;
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_dirty[i]) {
            names << quoted(m_columns[i]);
            values << m_buffer[i];
        }

    if (m_mode == EditMode::Add) {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(m_table);
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        m_connection->Execute(sql, values);
        // This is asked on the same connection right after the INSERT. For a table with an INTEGER
        // PRIMARY KEY it is the key; otherwise it only finds the row again.
        const QVariant rowid = m_connection->Scalar(QStringLiteral("SELECT last_insert_rowid()"));
        m_newKey = m_keyColumn.isEmpty() ? QVariant() : rowid;
        m_rows.append(m_buffer);
        m_mode = EditMode::None;
        reloadRow(int(m_rows.size()) - 1, rowid);
        m_row = int(m_rows.size()) - 1;
        m_deletedCurrent = false;
        return;
    }

    // The key comes from the stored row, so a changed key still finds the old row. Example: id 7
    // set to 9 updates WHERE id = 7, then reloads id 9.
    const QVariant key = m_rows[m_row][m_keyField];
    QStringList assignments;
    for (const QString& column : names)
        assignments << column + QStringLiteral(" = ?");
    values << key;
    if (!names.isEmpty()) {
        const int changed =
            m_connection->Execute(QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ") +
                                      assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                                      quoted(m_keyColumn) + QStringLiteral(" = ?"),
                                  values);
        // Any other count means no row had that key; the cache keeps its old values and the edit
        // stays pending.
        if (changed != 1)
            throw Error(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, die Änderung wurde nicht "
                                       "gespeichert."));
    }
    m_rows[m_row] = m_buffer;
    m_mode = EditMode::None;
    reloadRow(m_row, m_buffer[m_keyField]);
}

void Recordset::CancelUpdate()
{
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

void Recordset::Delete()
{
    // An unsaved new row exists only in the buffer.
    if (m_mode == EditMode::Add) {
        CancelUpdate();
        return;
    }
    // A pending edit of this row is dropped, not saved.
    CancelUpdate();
    requireRow();
    if (m_keyField < 0)
        throw Error(QStringLiteral("In dieser Abfrage können keine Datensätze gelöscht werden."));
    m_connection->Execute(QStringLiteral("DELETE FROM ") + quoted(m_table) + QStringLiteral(" WHERE ") +
                              quoted(m_keyColumn) + QStringLiteral(" = ?"),
                          {m_rows[m_row][m_keyField]});
    // The following row moves into m_row, and the flag keeps the next MoveNext from skipping it.
    m_rows.removeAt(m_row);
    m_deletedCurrent = true;
}

void Recordset::requireRow() const
{
    if (!m_open)
        throw Error(QStringLiteral("Die Abfrage ist nicht geöffnet."));
    if (m_deletedCurrent)
        throw Error(QStringLiteral("Der aktuelle Datensatz wurde gelöscht."));
    if (m_row < 0 || m_row >= m_rows.size())
        throw Error(QStringLiteral("Es gibt keinen aktuellen Datensatz."));
}

void Recordset::saveBeforeMove()
{
    if (m_mode != EditMode::None)
        Update();
}

void Recordset::beginEdit()
{
    requireRow();
    if (m_keyField < 0)
        throw Error(QStringLiteral("In dieser Abfrage können keine Datensätze geändert werden."));
    m_mode = EditMode::Edit;
    // The buffer starts as a copy of the row, so unchanged fields keep their stored values.
    m_buffer = m_rows[m_row];
    m_dirty = QVector<bool>(m_fields.size(), false);
}

// Reads the stored row back, so defaults, the new key and SQLite's type conversions show as stored.
void Recordset::reloadRow(int row, const QVariant& rowid)
{
    // Only fields with an origin column are read back; a computed field keeps its cached value,
    // which is null for a new row.
    QStringList select;
    QList<int> indexes;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].isEmpty()) {
            select << quoted(m_columns[i]);
            indexes << i;
        }
    if (select.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + quoted(m_table) + QStringLiteral(" WHERE ") +
                        (m_keyColumn.isEmpty() ? QStringLiteral("rowid") : quoted(m_keyColumn)) +
                        QStringLiteral(" = ?");
    // A table without a key column is found by the rowid that Update got from last_insert_rowid().
    QSqlQuery query = m_connection->Query(sql, {rowid});
    if (!query.next())
        return;
    for (int j = 0; j < indexes.size(); ++j)
        m_rows[row][indexes[j]] = query.value(j);
}

} // namespace db
