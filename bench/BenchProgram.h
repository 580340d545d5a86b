#pragma once

// What the benchmarks on a filled database share: a program folder of their own with the settings
// loaded, and the rows they measure among, inserted through one prepared statement.

#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "platform/db/Connection.h"
#include "tests/support/TestProgramFolder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchsupport {

enum class Databases { Business, All };

// A program folder of the benchmark's own (with the demo restaurant when asked) with the settings
// loaded and MainConnection open on its business database, or every database open as at start-up.
// nullptr, after a message on stderr, when it could not be made.
inline std::unique_ptr<testsupport::TestProgramFolder>
OpenProgram(testsupport::TestProgramFolder::Content content, Databases databases)
{
    auto folder = std::make_unique<testsupport::TestProgramFolder>(content);
    if (!folder->isValid()) {
        std::fprintf(stderr, "program folder: %s\n", qPrintable(folder->error()));
        return nullptr;
    }
    if (databases == Databases::All) {
        if (!core::OpenDatabases()) {
            std::fprintf(stderr, "the databases did not open\n");
            return nullptr;
        }
    } else {
        core::MainConnection.Open(folder->databasePath(QStringLiteral("DBTellaro")), db::OpenMode::ReadWrite,
                                  true);
    }
    core::LoadSystemEinstellungen();
    return folder;
}

// Inserts count rows on MainConnection through one prepared statement in one transaction, row i with
// the values of values(i), and then lets SQLite gather its statistics (ANALYZE). False, after a message
// on stderr, when a row could not be inserted.
inline bool SeedRows(const QString& statement, int count, const std::function<QVariantList(int)>& values)
{
    db::Transaction transaction(core::MainConnection);
    QSqlQuery insert(core::MainConnection.Database());
    if (!insert.prepare(statement)) {
        std::fprintf(stderr, "seed: %s\n", qPrintable(insert.lastError().text()));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QVariantList row = values(i);
        for (int column = 0; column < row.size(); ++column) {
            insert.bindValue(column, row.at(column));
        }
        if (!insert.exec()) {
            std::fprintf(stderr, "seed: row %d: %s\n", i, qPrintable(insert.lastError().text()));
            return false;
        }
    }
    transaction.Commit();
    core::MainConnection.Execute(QStringLiteral("ANALYZE"));
    return true;
}

} // namespace benchsupport
