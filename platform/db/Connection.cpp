#include "platform/db/Connection.h"

#include "platform/util/FailureText.h"
#include "platform/util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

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

// What a restaurant reads for a failure of SQLite: what happened, and what stays safe.
QString FailureSentence(int code)
{
    const QString kept = QStringLiteral(" Bereits gespeicherte Daten bleiben unverändert.");
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang belegt.") + kept +
               QLatin1Char(' ') + RetryText();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Die Datenbankdatei ist beschädigt. Ihre Datensicherungen sind davon nicht "
                              "betroffen.");
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll.") + kept;
    case SQLITE_IOERR:
        return QStringLiteral("Die Datenbankdatei kann nicht gelesen oder geschrieben werden.") + kept;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Die Datenbankdatei darf nicht geändert werden.") + kept;
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden.") + kept;
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Die Angaben verletzen eine Regel der Datenbank.") + kept;
    case SQLITE_NOMEM:
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.") + kept;
    default:
        return QStringLiteral("Die Datenbank hat den Vorgang abgelehnt.") + kept;
    }
}

QString TechnicalText(const QSqlError& error)
{
    const QString own = error.databaseText().trimmed();
    return own.isEmpty() ? error.text().trimmed() : own;
}

Error NotADatabase(const QString& filePath)
{
    return Error(QStringLiteral(
                     "Die Datenbank \"%1\" kann nicht geöffnet werden: Die Datei ist keine SQLite-Datenbank.")
                     .arg(filePath));
}

} // namespace

QString RetryText()
{
    return QStringLiteral("Versuchen Sie es bitte noch einmal.");
}

Error::Error(const QString& text) : std::runtime_error(text.toStdString())
{
}

Error Error::FromDriver(const QSqlError& error, const QString& sql)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // the primary code of an extended one
    const QString technical = TechnicalText(error);
    // The statement helps whoever looks after the installation; the user never sees it.
    if (!sql.isEmpty())
        qWarning("database failure: %s; statement: %s", qPrintable(technical), qPrintable(sql));
    const QString sentence = FailureSentence(numeric ? code : SQLITE_ERROR);
    Error result(technical.isEmpty() ? sentence : util::WithTechnicalText(sentence, technical));
    result.m_code = numeric ? code : 0;
    return result;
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
    QSqlDatabase database = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                           : QSqlDatabase::addDatabase("QSQLITE", m_name);
    database.setDatabaseName(fileUri(filePath, mode));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!database.open()) {
        const QString text = TechnicalText(database.lastError());
        database.close();
        throw Error(util::WithTechnicalText(
            QFileInfo::exists(filePath)
                ? QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden.").arg(filePath)
                : MissingDatabaseText(filePath),
            text));
    }
    m_path = filePath;
    try {
        // Opening is lazy in SQLite: reading the schema proves the file is a database, and SQLite itself
        // refuses a file of another kind here. An empty file has no page yet; SQLite would take it for a new
        // database and write into it. The file is never read outside SQLite for this: on Linux, closing any
        // descriptor of a file drops every lock the process holds on it, also those of the program's other
        // connections, and another program would then delete the write-ahead log that they write into.
        try {
            Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const Error& error) {
            if (error.code() == SQLITE_NOTADB)
                throw NotADatabase(filePath);
            throw;
        }
        if (Scalar(QStringLiteral("PRAGMA page_count")).toLongLong() == 0)
            throw NotADatabase(filePath);
        RegisterTextFunctions(database);
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (durable && mode == OpenMode::ReadWrite)
            MakeDurable();
    } catch (...) {
        Close();
        throw;
    }
}

QString MissingDatabaseText(const QString& filePath)
{
    QString text = QStringLiteral("Die Datenbank \"%1\" fehlt.").arg(QDir::toNativeSeparators(filePath));
    const QString data = QFileInfo(util::ProgramPath(QStringLiteral("Data"))).absoluteFilePath();
    if (QFileInfo(filePath).absolutePath() == data) {
        text += QStringLiteral(" Legen Sie die fehlenden Datenbanken mit \"tellaro-dbtool --missing %1\" an.")
                    .arg(QDir::toNativeSeparators(util::ProgramFolder()));
    }
    return text;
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
        throw Error::FromDriver(query.lastError(), sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Error::FromDriver(query.lastError(), sql);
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
            throw Error::FromDriver(query.lastError(), sql);
        return {};
    }
    return query.value(0);
}

void Connection::BeginTrans()
{
    if (m_inTransaction)
        throw Error(QStringLiteral("Es läuft bereits eine Transaktion."));
    // The write lock is taken here, where SQLite waits for another writer up to the busy time-out; a plain
    // BEGIN would take it only at the first write, where SQLite cannot wait and fails at once.
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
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
