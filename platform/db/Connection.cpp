#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace db {
namespace {

constexpr int BusyTimeoutMs = 5000;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tellaro-db-%1").arg(++counter);
}

// An SQLite URI for the file: the path is percent-encoded, so blanks, '?', '#' and '%' in folder names
// stay part of the path; mode=rw/ro makes a missing file an error instead of a new empty database.
QString fileUri(const QString& filePath, OpenMode mode)
{
    const QString absolute = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    const QByteArray encoded = QUrl::toPercentEncoding(absolute, "/");
    return QStringLiteral("file:") + QString::fromLatin1(encoded) +
           (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// Every SQLite database file, even one without tables, starts with this 16-byte text and holds at least
// its 100-byte header.
bool HasDatabaseHeader(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: SQLite's own message says why
    return file.size() >= 100 && file.read(16) == QByteArray("SQLite format 3", 16);
}

QString failure(const QSqlError& error, const QString& sql)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unbekannter Datenbankfehler");
    return sql.isEmpty() ? text : text + QStringLiteral("\n") + sql;
}

} // namespace

Error::Error(const QString& text) : std::runtime_error(text.toStdString())
{
}

Connection::Connection() : m_name(nextConnectionName())
{
    // Touching Qt's connection registry here makes it outlive every Connection, also the program-wide
    // ones that are destroyed at exit.
    (void)QSqlDatabase::contains(m_name);
}

Connection::~Connection()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_name, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Connection::Open(const QString& filePath, OpenMode mode, bool durable)
{
    Close();
    // SQLite takes an empty file for an empty database and would start writing into it (a journal mode,
    // a schema) before anything noticed it is not ours; a file that exists is checked first.
    if (QFileInfo::exists(filePath) && !HasDatabaseHeader(filePath))
        throw Error(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: Die Datei ist keine "
                                   "SQLite-Datenbank.")
                        .arg(filePath));
    QSqlDatabase database = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                           : QSqlDatabase::addDatabase("QSQLITE", m_name);
    database.setDatabaseName(fileUri(filePath, mode));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!database.open()) {
        const QString text = database.lastError().text().trimmed();
        database.close();
        throw Error(
            QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2").arg(filePath, text));
    }
    m_path = filePath;
    try {
        RegisterTextFunctions(database);
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Opening is lazy in SQLite; reading the schema proves the file is a database.
        Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (durable && mode == OpenMode::ReadWrite)
            MakeDurable();
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::MakeDurable()
{
    // A confirmed order must survive a power cut: every commit reaches the disk.
    Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    Execute(QStringLiteral("PRAGMA synchronous = FULL"));
}

bool Connection::HasTable(const QString& table)
{
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {table})
               .toInt() > 0;
}

void Connection::Close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        if (database.isOpen())
            database.close();
    }
    m_inTransaction = false;
    m_path.clear();
}

bool Connection::IsOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::Database() const
{
    if (!IsOpen())
        throw Error(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::Query(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw Error(failure(query.lastError(), sql));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Error(failure(query.lastError(), sql));
    return query;
}

int Connection::Execute(const QString& sql, const QVariantList& values)
{
    return Query(sql, values).numRowsAffected();
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = Query(sql, values);
    if (!query.next()) {
        if (query.lastError().isValid())
            throw Error(failure(query.lastError(), sql));
        return {};
    }
    return query.value(0);
}

void Connection::BeginTrans()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("Es läuft bereits eine Transaktion."));
    Execute(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Connection::CommitTrans()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("Es läuft keine Transaktion."));
    Execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::RollbackTrans()
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("Es läuft keine Transaktion."));
    m_inTransaction = false;
    Execute(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.BeginTrans();
}

Transaction::~Transaction()
{
    if (m_done || !m_connection.InTransaction())
        return;
    try {
        m_connection.RollbackTrans();
    } catch (const Error&) {
        // The exception that is unwinding is the report; SQLite discards an unfinished transaction anyway.
    }
}

void Transaction::Commit()
{
    m_connection.CommitTrans();
    m_done = true;
}

} // namespace db
