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
// copy is written (it may be read from another thread). While the copy is written, a note beside the
// live file names it, so that RemoveLeftovers finds it after a kill.
bool CreateBackup(const QString& livePath, const QString& target, QString& reason,
                  std::atomic<int>* progress = nullptr);

// Compacts the live database in place (SQLite's VACUUM, one transaction) once its backup is written and
// every connection of the program to it is closed, and writes the result into the file. On failure the
// file stays as it was and the reason says why.
bool CompactLiveDatabase(const QString& livePath, QString& reason);

// Reads a file without changing it and tells whether it is a sound business database: it opens as
// SQLite, passes quick_check and holds exactly the program's own schema: the same tables (columns with
// their types, rules, defaults and keys, foreign keys), views, indexes and triggers, none missing, none
// more, none different; only what the program adds to a database of an earlier version at its start
// (SchemaUpgradeObjects) may be missing. The reason names the first object that differs. The live
// database itself (or its -wal/-shm) is refused as well.
bool CheckBackupFile(const QString& livePath, const QString& backupPath, QString& reason);

// First half of a restore, while the program still runs: checks the chosen backup and copies it into a
// staging file beside the live database (checked again there). Returns the staging file's path, or the
// empty text on failure (nothing is left behind).
QString StageRestore(const QString& livePath, const QString& backupPath, QString& reason);

// Second half, once every connection to the live database is closed: checkpoints the live database's
// write-ahead log into it and removes the log (a connection still open makes this fail and nothing
// changes), keeps the live file as ReplacedDatabasePath by a second name (a hard link) and renames the
// staging file over the live name in one step, so the live name always holds a whole database.
bool SwapInRestore(const QString& livePath, const QString& stagedPath, QString& reason);

// Removes a staging file that is no longer needed (a restore given up after StageRestore).
void DiscardStagedRestore(const QString& stagedPath);

// At start, before the databases open: removes what a killed backup or restore left behind (a staging
// copy beside the live file, the kept database's second name, a backup's temporary copy named by its
// note). The live file, the kept DBTellaro_vor_Restore.db and finished backups stay; a kept name that is
// the live file itself (a restore killed between its renames) becomes a copy of its own, so a kept
// database is never the live file.
void RemoveLeftovers(const QString& livePath);

// True when both paths name one file (the same device and inode), as a hard link does.
bool SameFile(const QString& first, const QString& second);

} // namespace core
