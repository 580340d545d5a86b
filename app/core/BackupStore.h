#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace core {

// Backup and restore of the business database as files, without windows. Every function works on its
// own SQLite handles (not the program's shared connections), so the copy can run on a worker thread.
// A failure returns false with a short technical reason for the message; it never leaves a partial
// file behind and never touches the live database.

// The 21 tables every business database holds; a backup must have them all.
const QStringList& BusinessTables();

// Where a restore keeps the database it replaced: Data/DBTellaro_vor_Restore.db beside the live file.
QString ReplacedDatabasePath(const QString& livePath);

// Copies the live database with SQLite's own copy into a temporary file beside target, checks the copy
// (quick_check and the 21 tables), flushes it to disk, gives it mode 0600 and renames it over target in
// one step. The live database is only read. progress, when given, moves from 0 towards 100 while the
// copy is written (it may be read from another thread).
bool CreateBackup(const QString& livePath, const QString& target, QString& reason,
                  std::atomic<int>* progress = nullptr);

// Reads a file without changing it and tells whether it is a sound business database: it opens as
// SQLite, passes quick_check and holds the 21 tables, each with the columns (names and types) that the
// program's schema gives it. The live database itself (or its -wal/-shm) is refused as well.
bool CheckBackupFile(const QString& livePath, const QString& backupPath, QString& reason);

// First half of a restore, while the program still runs: checks the chosen backup and copies it into a
// staging file beside the live database (checked again there). Returns the staging file's path, or the
// empty text on failure (nothing is left behind).
QString StageRestore(const QString& livePath, const QString& backupPath, QString& reason);

// Second half, once every connection to the live database is closed: checkpoints the live database's
// write-ahead log into it and removes the log (a connection still open makes this fail and nothing
// changes), keeps the live file as ReplacedDatabasePath and renames the staging file into its place.
bool SwapInRestore(const QString& livePath, const QString& stagedPath, QString& reason);

// Removes a staging file that is no longer needed (a restore given up after StageRestore).
void DiscardStagedRestore(const QString& stagedPath);

} // namespace core
