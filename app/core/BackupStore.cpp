#include "app/core/BackupStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

QString SqliteText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Handle OpenFile(const QString& path, int flags, QString& reason)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK) {
        reason = raw ? SqliteText(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        return {};
    }
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

// Runs a statement with optional text values; the first column of each row goes to rows.
bool Run(sqlite3* db, const char* sql, QString& reason, const QStringList& values = {},
         QStringList* rows = nullptr)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        reason = SqliteText(db);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray utf8 = values[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows->append(text ? QString::fromUtf8(text) : QString());
        }
    }
    if (rc != SQLITE_DONE) {
        reason = SqliteText(db);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

// quick_check and the 21 tables, on an open handle.
bool CheckOpenDatabase(sqlite3* db, QString& reason)
{
    QStringList result;
    if (!Run(db, "PRAGMA quick_check", reason, {}, &result)) {
        return false;
    }
    if (result != QStringList{QStringLiteral("ok")}) {
        reason = QStringLiteral("Die Datei ist beschädigt (%1).").arg(result.value(0));
        return false;
    }
    QStringList tables;
    if (!Run(db, "SELECT name FROM sqlite_master WHERE type = 'table'", reason, {}, &tables)) {
        return false;
    }
    for (const QString& table : BusinessTables()) {
        if (!tables.contains(table)) {
            reason = QStringLiteral("Die Tabelle %1 fehlt.").arg(table);
            return false;
        }
    }
    return true;
}

// The columns of a table as pairs of name and declared type (upper case), in the table's order.
QList<QPair<QString, QString>> Columns(sqlite3* db, const QString& table)
{
    QList<QPair<QString, QString>> columns;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, upper(type) FROM pragma_table_info(?)", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return columns;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        columns.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))});
    }
    sqlite3_finalize(stmt);
    return columns;
}

// The columns of every business table as the program's own schema makes them: the embedded schema, run
// once into a database in memory.
struct SchemaColumns {
    QHash<QString, QList<QPair<QString, QString>>> tables;
    QString failure;
};

const SchemaColumns& ProgramSchemaColumns()
{
    static const SchemaColumns schema = [] {
        SchemaColumns result;
        QFile file(QStringLiteral(":/schema/DBTellaro.sql"));
        if (!file.open(QIODevice::ReadOnly)) {
            result.failure = QStringLiteral("Das Datenbankschema des Programms fehlt.");
            return result;
        }
        Handle memory =
            OpenFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, result.failure);
        if (!memory) {
            return result;
        }
        if (sqlite3_exec(memory.get(), file.readAll().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            result.failure = SqliteText(memory.get());
            return result;
        }
        for (const QString& table : BusinessTables()) {
            result.tables.insert(table, Columns(memory.get(), table));
        }
        return result;
    }();
    return schema;
}

QString ShownType(const QString& type)
{
    return type.isEmpty() ? QStringLiteral("ohne Typ") : type;
}

// Every business table has exactly the columns, with their types, that the program's schema gives it;
// a backup of another or an older layout would let the program fail at its next start.
bool CheckColumns(sqlite3* db, QString& reason)
{
    const SchemaColumns& schema = ProgramSchemaColumns();
    if (!schema.failure.isEmpty()) {
        reason = schema.failure;
        return false;
    }
    for (const QString& table : BusinessTables()) {
        const QList<QPair<QString, QString>> found = Columns(db, table);
        const QList<QPair<QString, QString>>& expected = schema.tables.value(table);
        auto typeIn = [](const QList<QPair<QString, QString>>& columns,
                         const QString& name) -> std::optional<QString> {
            for (const auto& column : columns) {
                if (column.first.compare(name, Qt::CaseInsensitive) == 0) {
                    return column.second;
                }
            }
            return std::nullopt;
        };
        for (const auto& [name, type] : expected) {
            const std::optional<QString> foundType = typeIn(found, name);
            if (!foundType) {
                reason = QStringLiteral("In der Tabelle %1 fehlt die Spalte %2.").arg(table, name);
                return false;
            }
            if (*foundType != type) {
                reason = QStringLiteral("In der Tabelle %1 hat die Spalte %2 den Typ %3 statt %4.")
                             .arg(table, name, ShownType(*foundType), ShownType(type));
                return false;
            }
        }
        for (const auto& column : found) {
            if (!typeIn(expected, column.first)) {
                reason =
                    QStringLiteral("Die Tabelle %1 hat die unbekannte Spalte %2.").arg(table, column.first);
                return false;
            }
        }
    }
    return true;
}

bool SyncPath(const QString& path, QString& reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        reason = ErrnoText(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

// A path compared as the file system sees it: through links, also for a file that does not exist yet.
QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool IsLiveFile(const QString& livePath, const QString& path)
{
    const QString resolved = ResolvedPath(path);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (resolved == ResolvedPath(livePath + QLatin1String(suffix))) {
            return true;
        }
    }
    return false;
}

// An empty file of mode 0600 with a unique name in folder; VACUUM INTO fills an empty file.
QString MakeTemporaryFile(const QString& folder, const QString& stem, QString& reason)
{
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + stem + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        reason = ErrnoText(errno);
        return {};
    }
    ::close(fd);
    return QFile::decodeName(pattern);
}

void RemoveWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        ::unlink(QFile::encodeName(path + QLatin1String(suffix)).constData());
    }
}

struct CopyProgress {
    QByteArray tempFile;
    qint64 expectedBytes = 0;
    std::atomic<int>* progress = nullptr;
};

int ReportCopyProgress(void* context)
{
    auto* copy = static_cast<CopyProgress*>(context);
    struct stat st {};
    if (copy->expectedBytes > 0 && ::stat(copy->tempFile.constData(), &st) == 0) {
        const qint64 percent = std::min<qint64>(95, qint64(st.st_size) * 95 / copy->expectedBytes);
        copy->progress->store(int(percent));
    }
    return 0;
}

// SQLite's own consistent copy of source into a new checked file beside target; returns that file.
QString CopyChecked(sqlite3* source, const QString& targetFolder, const QString& stem, QString& reason,
                    std::atomic<int>* progress)
{
    const QString temp = MakeTemporaryFile(targetFolder, stem, reason);
    if (temp.isEmpty()) {
        return {};
    }
    CopyProgress copy{QFile::encodeName(temp), 0, progress};
    if (progress) {
        QStringList pages;
        QStringList pageSize;
        if (Run(source, "PRAGMA page_count", reason, {}, &pages) &&
            Run(source, "PRAGMA page_size", reason, {}, &pageSize)) {
            copy.expectedBytes = pages.value(0).toLongLong() * pageSize.value(0).toLongLong();
        }
        sqlite3_progress_handler(source, 1000, &ReportCopyProgress, &copy);
    }
    const bool copied = Run(source, "VACUUM INTO ?", reason, {temp});
    sqlite3_progress_handler(source, 0, nullptr, nullptr);
    if (!copied) {
        RemoveWithCompanions(temp);
        return {};
    }

    // The copy carries no write-ahead log of its own, so it reads anywhere, also read-only.
    bool sound = false;
    {
        Handle check = OpenFile(temp, SQLITE_OPEN_READWRITE, reason);
        QStringList mode;
        sound = check && Run(check.get(), "PRAGMA journal_mode = DELETE", reason, {}, &mode) &&
                CheckOpenDatabase(check.get(), reason);
    }
    if (sound && ::chmod(QFile::encodeName(temp).constData(), 0600) != 0) {
        reason = ErrnoText(errno);
        sound = false;
    }
    if (!sound || !SyncPath(temp, reason)) {
        RemoveWithCompanions(temp);
        return {};
    }
    if (progress) {
        progress->store(97);
    }
    return temp;
}

bool RenameInto(const QString& from, const QString& to, QString& reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        reason = ErrnoText(errno);
        return false;
    }
    return true;
}

} // namespace

const QStringList& BusinessTables()
{
    static const QStringList tables{
        QStringLiteral("tbl_Auftragswesen_Bestellungen_Details"),
        QStringLiteral("tbl_Auftragswesen_Bestellungen_Master"),
        QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Details"),
        QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master"),
        QStringLiteral("tbl_Einstellungen_Benutzer"),
        QStringLiteral("tbl_Einstellungen_System"),
        QStringLiteral("tbl_OnlineShop_Bestellzeiten"),
        QStringLiteral("tbl_OnlineShop_CorporateIdentity"),
        QStringLiteral("tbl_OnlineShop_Dokumente"),
        QStringLiteral("tbl_OnlineShop_Lieferzeiten"),
        QStringLiteral("tbl_PLZ_Verzeichnis"),
        QStringLiteral("tbl_Verwaltung_AnruferListe"),
        QStringLiteral("tbl_Verwaltung_Kunden"),
        QStringLiteral("tbl_Verwaltung_Kuriere"),
        QStringLiteral("tbl_Verwaltung_Produkte"),
        QStringLiteral("tbl_Verwaltung_Produkte_Extras"),
        QStringLiteral("tbl_Verwaltung_Produkte_Preise"),
        QStringLiteral("tbl_Verwaltung_ProdukteExtras"),
        QStringLiteral("tbl_Verwaltung_ProdukteExtras_Preise"),
        QStringLiteral("tbl_Verwaltung_ProdukteKategorien"),
        QStringLiteral("tbl_WebShop_Bestellungen_Master"),
    };
    return tables;
}

QString ReplacedDatabasePath(const QString& livePath)
{
    return QFileInfo(livePath).absolutePath() + QStringLiteral("/DBTellaro_vor_Restore.db");
}

bool CreateBackup(const QString& livePath, const QString& target, QString& reason, std::atomic<int>* progress)
{
    if (target.trimmed().isEmpty()) {
        reason = QStringLiteral("Es ist kein Zielpfad angegeben.");
        return false;
    }
    const QFileInfo targetInfo(target);
    if (IsLiveFile(livePath, target) ||
        ResolvedPath(target) == ResolvedPath(ReplacedDatabasePath(livePath))) {
        reason = QStringLiteral("Das Ziel ist eine Datei der laufenden Datenbank.");
        return false;
    }
    if (targetInfo.isDir()) {
        reason = QStringLiteral("Das Ziel ist ein Ordner.");
        return false;
    }
    if (progress) {
        progress->store(0);
    }
    QString temp;
    {
        Handle source = OpenFile(livePath, SQLITE_OPEN_READWRITE, reason);
        if (!source) {
            return false;
        }
        temp = CopyChecked(source.get(), targetInfo.absolutePath(),
                           QStringLiteral(".") + targetInfo.fileName(), reason, progress);
    }
    if (temp.isEmpty()) {
        return false;
    }
    if (!RenameInto(temp, targetInfo.absoluteFilePath(), reason)) {
        RemoveWithCompanions(temp);
        return false;
    }
    QString ignored;
    SyncPath(targetInfo.absolutePath(), ignored); // the rename itself reaches the disk
    if (progress) {
        progress->store(100);
    }
    return true;
}

bool CheckBackupFile(const QString& livePath, const QString& backupPath, QString& reason)
{
    if (IsLiveFile(livePath, backupPath)) {
        reason = QStringLiteral("Die gewählte Datei ist die laufende Datenbank.");
        return false;
    }
    if (!QFileInfo(backupPath).isFile()) {
        reason = QStringLiteral("Die Datei ist nicht vorhanden.");
        return false;
    }
    Handle db = OpenFile(backupPath, SQLITE_OPEN_READONLY, reason);
    return db && CheckOpenDatabase(db.get(), reason) && CheckColumns(db.get(), reason);
}

QString StageRestore(const QString& livePath, const QString& backupPath, QString& reason)
{
    if (!CheckBackupFile(livePath, backupPath, reason)) {
        return {};
    }
    Handle source = OpenFile(backupPath, SQLITE_OPEN_READONLY, reason);
    if (!source) {
        return {};
    }
    return CopyChecked(source.get(), QFileInfo(livePath).absolutePath(), QStringLiteral("DBTellaro_Restore"),
                       reason, nullptr);
}

bool SwapInRestore(const QString& livePath, const QString& stagedPath, QString& reason)
{
    {
        // Everything the log holds goes into the file, and the log goes: a log left beside the new file
        // would bring the old data back. Another open connection makes the switch of journal mode fail.
        Handle live = OpenFile(livePath, SQLITE_OPEN_READWRITE, reason);
        if (!live) {
            return false;
        }
        sqlite3_busy_timeout(live.get(), 1000);
        QStringList checkpoint;
        QStringList mode;
        if (!Run(live.get(), "PRAGMA wal_checkpoint(TRUNCATE)", reason, {}, &checkpoint)) {
            return false;
        }
        if (checkpoint.value(0) != QLatin1String("0")) {
            reason = QStringLiteral("Die Datenbank ist noch geöffnet.");
            return false;
        }
        if (!Run(live.get(), "PRAGMA journal_mode = DELETE", reason, {}, &mode)) {
            return false;
        }
        if (mode.value(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
            reason = QStringLiteral("Die Datenbank ist noch geöffnet.");
            return false;
        }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray stale = QFile::encodeName(livePath + QLatin1String(suffix));
        if (::unlink(stale.constData()) != 0 && errno != ENOENT) {
            reason = ErrnoText(errno);
            return false;
        }
    }

    const QString replaced = ReplacedDatabasePath(livePath);
    RemoveWithCompanions(replaced);
    if (!RenameInto(livePath, replaced, reason)) {
        return false;
    }
    if (!RenameInto(stagedPath, livePath, reason)) {
        QString ignored;
        RenameInto(replaced, livePath, ignored);
        return false;
    }
    QString ignored;
    SyncPath(QFileInfo(livePath).absolutePath(), ignored);
    return true;
}

void DiscardStagedRestore(const QString& stagedPath)
{
    if (!stagedPath.isEmpty()) {
        RemoveWithCompanions(stagedPath);
    }
}

} // namespace core
