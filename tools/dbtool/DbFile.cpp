/*
 * Low-level helpers for the database tool: taking the data folder lock with a readable reason,
 * creating files readable by their owner only, and DbFile, which opens one SQLite file on its own
 * uniquely named Qt connection. execScript goes past Qt to the sqlite3 handle so a whole schema
 * runs in one call and one transaction. The destructor closes the connection and drops its handle
 * before removing the connection from Qt's registry.
 */
#include "tools/dbtool/DbFile.h"

#include "platform/util/DataLock.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace dbcreate {
namespace {
QString nextConnectionName()
{
    // A distinct name per DbFile, also across threads, so several files can be open at once.
    static QAtomicInt counter;
    return QStringLiteral("tellaro_dbcreate_%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

bool TakeDataFolder(util::DataLock& lock, const QString& dataFolder, QString* error)
{
    QString reason;
    // The tool's own name is what other programs see as the holder.
    switch (lock.Take(dataFolder, QStringLiteral("tellaro-dbtool"))) {
    case util::DataLock::State::Held:
        return true;
    // The message names the holder so the user can find and end that program.
    case util::DataLock::State::InUse: {
        const util::DataHolder holder = lock.Holder();
        reason = QStringLiteral(
                     "the data in %1 are in use by %2 on %3 (user %4, display %5, process %6) since %7; "
                     "end it first")
                     .arg(dataFolder, holder.program, holder.host, holder.user, holder.Screen(),
                          QString::number(holder.pid), holder.since.toString(Qt::ISODate));
        break;
    }
    case util::DataLock::State::NoFolder:
        reason = QStringLiteral("the data folder %1 does not exist").arg(dataFolder);
        break;
    case util::DataLock::State::Unwritable:
        reason = QStringLiteral("cannot write into the data folder %1: %2").arg(dataFolder, lock.ErrorText());
        break;
    case util::DataLock::State::Failed:
    // Both states give the generic message with the lock's own error text.
    case util::DataLock::State::None:
        reason = QStringLiteral("cannot lock the data folder %1: %2").arg(dataFolder, lock.ErrorText());
        break;
    }
    if (error)
        *error = reason;
    return false;
}

bool CreateOwnerOnlyFile(const QString& path, QString* error)
{
    QFile file(path);
    // NewOnly makes the open fail on an existing file, so nothing is ever truncated; the
    // permissions apply only to a file this call creates.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

DbFile::DbFile(const QString& path) : m_name(nextConnectionName())
{
    // A new file is made readable by its owner only before SQLite writes into it; SQLite gives its
    // journal and WAL files the same mode.
    if (!QFile::exists(path) && !CreateOwnerOnlyFile(path, &m_error))
        return;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    if (!m_db.open())
        m_error = m_db.lastError().text();
}

DbFile::~DbFile()
{
    m_db.close();
    // The handle must be dropped before removeDatabase, which otherwise finds the connection still
    // in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool DbFile::execScript(const QString& sql)
{
    // Qt runs one statement per query; a schema holds many (and semicolons inside its texts),
    // so the script goes to SQLite whole.
    const QVariant handle = m_db.driver()->handle();
    // The driver hands the handle out as a QVariant of type "sqlite3*"; any other type is refused
    // before the cast below.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        m_error = QStringLiteral("the SQLite driver gives no database handle");
        return false;
    }
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (db == nullptr) {
        m_error = QStringLiteral("the database is not open");
        return false;
    }
    // One transaction: a new file is written in one go instead of syncing after every statement.
    const QByteArray script = "BEGIN IMMEDIATE;\n" + sql.toUtf8() + "\nCOMMIT;";
    char* message = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failing one.
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        // When the failure left the BEGIN open, it is rolled back so nothing half-made is
        // committed; when BEGIN itself failed, autocommit is still on and there is nothing to roll
        // back.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

} // namespace dbcreate
