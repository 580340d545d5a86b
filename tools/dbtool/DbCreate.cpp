/*
 * Creates the program's database files from schemas embedded as Qt resources. CreateDatabases
 * plans which files to make, takes the data folder lock, plans again under the lock, and then has
 * createOne run each schema through DbFile. The business database is then stamped with the build's
 * version. The report staging database is the one file allowed to have no schema; it is then made
 * as an empty file readable by its owner only.
 */
#include "tools/dbtool/DbCreate.h"

#include "tools/dbtool/DbFile.h"

#include "platform/util/DataLock.h"
#include "tellaro_version.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace dbcreate {
namespace {

const QString kBusiness = QStringLiteral("DBTellaro");
// The report staging schema belongs to the reports; until it exists the staging file is created empty.
const QString kPrint = QStringLiteral("DB_PRINT_Tlro");

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool stampSoftwareVersion(DbFile& file, QString* error)
{
    // Split at dots; missing parts become 0, extra parts are ignored, and a non-numeric part gives
    // 0. Example: a version "2.1" stamps 2, 1, 0.
    const QStringList parts = QStringLiteral(TELLARO_VERSION).split(QLatin1Char('.'));
    QSqlQuery query(file.database());
    // No WHERE clause, so every row of the settings table is stamped.
    query.prepare(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_SoftwareVersion_Major = ?, "
                                 "lng_SoftwareVersion_Minor = ?, lng_SoftwareVersion_Revision = ?"));
    for (int i = 0; i < 3; ++i)
        query.addBindValue(i < parts.size() ? parts.at(i).toInt() : 0);
    if (!query.exec()) {
        setError(error, QStringLiteral("cannot stamp the software version: ") + query.lastError().text());
        return false;
    }
    return true;
}

bool createOne(const QString& base, const QString& path, QString* error)
{
    // Example: ":/schema/DBTellaro.sql".
    QFile schema(QStringLiteral(":/schema/") + base + QStringLiteral(".sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        // Only the staging schema may be missing; any other missing schema fails the creation.
        if (base != kPrint) {
            setError(error,
                     QStringLiteral("the schema %1 is not embedded in the program").arg(schema.fileName()));
            return false;
        }
        qWarning("dbcreate: no report staging schema yet; %s is created empty", qPrintable(path));
        QString reason;
        if (!CreateOwnerOnlyFile(path, &reason)) {
            setError(error, QStringLiteral("cannot create %1: %2").arg(path, reason));
            return false;
        }
        return true;
    }
    const QString sql = QString::fromUtf8(schema.readAll());

    DbFile file(path);
    if (!file.isOpen()) {
        setError(error, QStringLiteral("cannot create %1: %2").arg(path, file.lastError()));
        return false;
    }
    if (!file.execScript(sql)) {
        setError(error, QStringLiteral("schema %1: %2").arg(schema.fileName(), file.lastError()));
        return false;
    }
    // A failed stamp fails the creation, so the caller removes this file too.
    if (base == kBusiness)
        return stampSoftwareVersion(file, error);
    return true;
}

} // namespace

QStringList DatabaseBaseNames()
{
    return {kBusiness, QStringLiteral("DBTellaroPhone"), kPrint, QStringLiteral("DBOnlineShop")};
}

bool CreateDatabases(const QString& programFolder, QString* error, bool onlyMissing)
{
    const QDir data(QDir(programFolder).filePath(QStringLiteral("Data")));
    QStringList bases;
    QStringList paths;
    // Which files to make; false when one that is there must not be overwritten.
    const auto plan = [&]() {
        bases.clear();
        paths.clear();
        for (const QString& base : DatabaseBaseNames()) {
            const QString path = data.filePath(base + QStringLiteral(".db"));
            if (QFile::exists(path)) {
                if (onlyMissing)
                    continue;
                setError(error, QStringLiteral("%1 already exists and is not overwritten").arg(path));
                return false;
            }
            bases << base;
            paths << path;
        }
        return true;
    };
    if (!plan())
        return false;
    // Nothing is missing: success without touching the folder or the lock.
    if (bases.isEmpty())
        return true;
    // The folder must exist before TakeDataFolder, which otherwise reports that it does not exist.
    if (!QDir().mkpath(data.path())) {
        setError(error, QStringLiteral("cannot create the folder %1").arg(data.path()));
        return false;
    }
    // Made only while no program runs on the folder; what another made in the meantime is not made again.
    util::DataLock lock;
    // Without onlyMissing, a file that appeared before the lock was taken makes the whole call
    // refuse.
    if (!TakeDataFolder(lock, data.path(), error) || !plan())
        return false;

    // Files are made in the order of DatabaseBaseNames().
    for (int i = 0; i < bases.size(); ++i) {
        if (!createOne(bases.at(i), paths.at(i), error)) {
            // Leave no half-made set behind, so the next run starts clean; files that were there stay.
            for (int j = 0; j <= i; ++j)
                QFile::remove(paths.at(j));
            return false;
        }
    }
    return true;
}

} // namespace dbcreate
