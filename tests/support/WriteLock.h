#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace testsupport {

// Another program's write transaction on a database file: while it lives, every write of the program
// waits out the busy time-out and fails; reads go on (WAL).
class WriteLock {
public:
    explicit WriteLock(const QString& databaseFile)
    {
        m_connection.Open(databaseFile);
        m_connection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~WriteLock() { m_connection.Execute(QStringLiteral("ROLLBACK")); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    db::Connection m_connection;
};

} // namespace testsupport
