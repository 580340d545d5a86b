/*
 * Replaces a database file with a compacted copy, in steps that leave the original untouched until
 * the last one. A fresh owner-only file is filled by VACUUM INTO through a Connection, then
 * reopened read-only for quick_check, synced to disk and renamed over the original. Any failure
 * removes the copy and puts a German message into error.
 */
#include "platform/db/Compact.h"

#include "platform/db/Connection.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

bool SyncFile(const QString& path)
{
    // A read-only descriptor is enough for fsync to flush the file's data.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// An empty file readable by its owner only, as every database file of the program is; VACUUM INTO fills
// an empty file and keeps its mode.
bool CreateOwnerOnly(const QString& path)
{
    // O_EXCL fails when a file already exists at the path, so the removal above must have
    // succeeded; fchmod then sets 0600 whatever the umask removed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool CompactDatabaseFile(const QString& path, const QString& copyPath, QString& error)
{
    if (QFile::exists(copyPath) && !QFile::remove(copyPath)) {
        error = QStringLiteral("%1 kann nicht gelöscht werden.").arg(copyPath);
        return false;
    }
    if (!CreateOwnerOnly(copyPath)) {
        error = QStringLiteral("%1 kann nicht angelegt werden.").arg(copyPath);
        QFile::remove(copyPath);
        return false;
    }
    try {
        {
            // The inner scope closes and destroys the source connection before the copy is opened.
            Connection source;
            source.Open(path);
            source.Execute(QStringLiteral("VACUUM INTO ?"), {copyPath});
            source.Close();
        }
        Connection copy;
        // Reopened read-only, so the check cannot alter the copy.
        copy.Open(copyPath, OpenMode::ReadOnly);
        const QString check = copy.Scalar(QStringLiteral("PRAGMA quick_check")).toString();
        copy.Close();
        if (check != QLatin1String("ok")) {
            error = QStringLiteral("Die komprimierte Datenbank ist fehlerhaft: ") + check;
            QFile::remove(copyPath);
            return false;
        }
    } catch (const Error& e) {
        error = e.text();
        QFile::remove(copyPath);
        return false;
    }
    // The copy is flushed before the rename, so the name never points at contents still in memory;
    // rename swaps the file in one step.
    if (!SyncFile(copyPath) ||
        std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QStringLiteral("%1 kann nicht ersetzt werden.").arg(path);
        QFile::remove(copyPath);
        return false;
    }
    return true;
}

} // namespace db
