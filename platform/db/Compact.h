#pragma once

#include <QString>

namespace db {

// Compacts a database file into a new file (VACUUM INTO copyPath, a left-over copy removed first), checks
// the copy (quick_check), writes it to disk and renames it over the original. The original is replaced
// only by a complete, checked copy; on any failure it stays as it was, the copy is removed, and the
// result is false with the reason in error.
bool CompactDatabaseFile(const QString& path, const QString& copyPath, QString& error);

} // namespace db
