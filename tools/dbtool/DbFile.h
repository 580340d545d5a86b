#pragma once

#include <QSqlDatabase>
#include <QString>

namespace util {
class DataLock;
}

namespace dbcreate {

// Takes the data folder for the creation, so no program runs on data that are being made; false (and why,
// naming where the data are in use) when the folder cannot be taken.
bool TakeDataFolder(util::DataLock& lock, const QString& dataFolder, QString* error = nullptr);

// Creates an empty file that only its owner may read and write; false (and why) when it exists already or
// cannot be made.
bool CreateOwnerOnlyFile(const QString& path, QString* error = nullptr);

// One SQLite file opened on a connection of its own, removed again when this goes out of scope.
// Opening creates the file when it does not exist (the program's own layer never does), readable by its
// owner only.
class DbFile {
public:
    explicit DbFile(const QString& path);
    ~DbFile();
    DbFile(const DbFile&) = delete;
    DbFile& operator=(const DbFile&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QString lastError() const { return m_error; }
    QSqlDatabase& database() { return m_db; }

    // Runs a script of several statements (a schema file) in one transaction; the script holds none.
    bool execScript(const QString& sql);

private:
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace dbcreate
