#include "app/core/BackupStore.h"

#include "app/core/SchemaUpgrade.h"
#include "platform/util/DataLock.h"
#include "platform/util/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// Files of an unfinished backup or restore, which the next start removes: the staging copy of a restore
// (beside the live file, named by mkstemp), the second name of the replaced database while it moves onto
// the kept name, and a note beside the live file naming the temporary copy of a backup in its target
// folder.
const QString kStagingStem = QStringLiteral("DBTellaro_Restore");
constexpr const char* kNewSuffix = ".neu";
const QString kBackupNote = QStringLiteral("DBTellaro_Backup.pending");

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// What SQLite's failure means for a file of the backup or restore.
QString SqliteSentence(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang belegt.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Die Datei ist keine gültige Datenbank oder ist beschädigt.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datei kann nicht geöffnet oder angelegt werden.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Die Datei darf nicht geändert werden.");
    case SQLITE_IOERR:
        return QStringLiteral("Die Datei kann nicht gelesen oder geschrieben werden.");
    case SQLITE_NOMEM:
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    default:
        return QStringLiteral("Die Datenbank hat den Vorgang abgelehnt.");
    }
}

QString SqliteText(sqlite3* db)
{
    // A write refused for lack of space reads to SQLite as an I/O error; the system's own code tells.
    const int system = sqlite3_system_errno(db);
    const bool full = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR &&
                      (system == ENOSPC || system == EFBIG || system == EDQUOT);
    return util::WithTechnicalText(full ? SqliteSentence(SQLITE_FULL)
                                        : SqliteSentence(sqlite3_extended_errcode(db)),
                                   QString::fromUtf8(sqlite3_errmsg(db)));
}

QString ErrnoText(int error)
{
    QString sentence;
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        sentence = QStringLiteral("Der Datenträger ist voll.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        sentence = QStringLiteral("Die Datei oder ihr Ordner darf nicht geändert werden.");
        break;
    default:
        sentence = QStringLiteral("Die Datei kann nicht gelesen oder geschrieben werden.");
        break;
    }
    return util::WithTechnicalText(sentence, QString::fromLocal8Bit(std::strerror(error)));
}

Handle OpenFile(const QString& path, int flags, QString& reason)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK) {
        reason = raw ? SqliteText(raw)
                     : util::WithTechnicalText(SqliteSentence(rc), QString::fromUtf8(sqlite3_errstr(rc)));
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

// The rows of a statement, every column as text (a null value as a null QVariant).
QList<QVariantList> Rows(sqlite3* db, const char* sql, const QStringList& values = {})
{
    QList<QVariantList> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        return rows;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray utf8 = values[i].toUtf8();
        sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
                row.append(QVariant());
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                row.append(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
            }
        }
        rows.append(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

// A statement as SQLite reads it, without what it ignores: comments and blanks between the words go,
// words compare without regard to (ASCII) case, texts in quotes stay as they are. So a database made
// from an earlier copy of the same schema, whose comments read otherwise, compares equal.
QString NormalisedSql(const QString& sql)
{
    static const QString punctuation = QStringLiteral("(),;=<>!+-*/%|&~.");
    QString out;
    bool blank = false;
    auto put = [&](QChar c) {
        if (blank && !out.isEmpty() && !punctuation.contains(out.back()) && !punctuation.contains(c)) {
            out += QLatin1Char(' ');
        }
        blank = false;
        out += c;
    };
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) {
                ++i;
            }
            blank = true;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            blank = true;
        } else if (c.isSpace()) {
            blank = true;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            // A text or a quoted name, up to its closing quote (a doubled quote stands for itself).
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const bool literal = c == QLatin1Char('\'');
            put(c);
            for (++i; i < n; ++i) {
                const QChar q = sql[i];
                out += literal || q.unicode() >= 0x80 ? q : q.toLower();
                if (q == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        out += sql[++i];
                        continue;
                    }
                    break;
                }
            }
        } else {
            put(c.unicode() < 0x80 ? c.toLower() : c);
        }
    }
    return out;
}

// One column as PRAGMA table_info gives it.
struct Column {
    QString name;
    QString type; // upper case
    bool notNull = false;
    QVariant defaultValue; // the default's SQL text; null when there is none
    int primaryKey = 0;    // its place in the primary key, 0 when not part of it
};

QList<Column> Columns(sqlite3* db, const QString& table)
{
    QList<Column> columns;
    for (const QVariantList& row :
         Rows(db, "SELECT name, upper(type), \"notnull\", dflt_value, pk FROM pragma_table_info(?)",
              {table})) {
        columns.append({row[0].toString(), row[1].toString(), row[2].toInt() != 0, row[3], row[4].toInt()});
    }
    return columns;
}

// A table's foreign keys, one text per referencing column, in a fixed order.
QStringList ForeignKeys(sqlite3* db, const QString& table)
{
    QStringList keys;
    for (const QVariantList& row : Rows(db,
                                        "SELECT lower(\"table\"), lower(\"from\"), lower(\"to\"), on_update, "
                                        "on_delete, \"match\" FROM pragma_foreign_key_list(?)",
                                        {table})) {
        QStringList parts;
        for (const QVariant& value : row) {
            parts << value.toString();
        }
        keys << parts.join(QLatin1Char('|'));
    }
    keys.sort();
    return keys;
}

// One object of a schema: a table, view, index or trigger with its statement.
struct SchemaObject {
    QString type;
    QString name;
    QString sql; // normalised; empty for an index SQLite makes itself for a key
};

// The whole schema of a database, in the order SQLite lists it. The statistics tables of ANALYZE are no
// part of a layout and are left out; SQLite's own key indexes and counter table are compared like the rest.
QList<SchemaObject> Objects(sqlite3* db)
{
    QList<SchemaObject> objects;
    for (const QVariantList& row : Rows(db, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid")) {
        const QString name = row[1].toString();
        if (row[0].toString() == QLatin1String("table") &&
            name.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive)) {
            continue;
        }
        objects.append({row[0].toString(), name, NormalisedSql(row[2].toString())});
    }
    return objects;
}

const SchemaObject* Find(const QList<SchemaObject>& objects, const QString& type, const QString& name)
{
    for (const SchemaObject& object : objects) {
        if (object.type == type && object.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &object;
        }
    }
    return nullptr;
}

// The program's own schema: the embedded schema, run once into a database in memory, which stays open
// for the comparison of table details.
struct ProgramSchema {
    Handle memory;
    QList<SchemaObject> objects;
    QString failure;
};

const ProgramSchema& TheProgramSchema()
{
    static const ProgramSchema schema = [] {
        ProgramSchema result;
        QFile file(QStringLiteral(":/schema/DBTellaro.sql"));
        if (!file.open(QIODevice::ReadOnly)) {
            result.failure = QStringLiteral("Das Datenbankschema des Programms fehlt.");
            return result;
        }
        result.memory =
            OpenFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, result.failure);
        if (!result.memory) {
            return result;
        }
        if (sqlite3_exec(result.memory.get(), file.readAll().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            result.failure = SqliteText(result.memory.get());
            result.memory.reset();
            return result;
        }
        result.objects = Objects(result.memory.get());
        return result;
    }();
    return schema;
}

QString ShownType(const QString& type)
{
    return type.isEmpty() ? QStringLiteral("ohne Typ") : type;
}

QString ShownDefault(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("keinen") : value.toString();
}

QString ShownKey(const QList<Column>& columns)
{
    QList<Column> key;
    for (const Column& column : columns) {
        if (column.primaryKey > 0) {
            key.append(column);
        }
    }
    std::sort(key.begin(), key.end(),
              [](const Column& a, const Column& b) { return a.primaryKey < b.primaryKey; });
    QStringList names;
    for (const Column& column : key) {
        names << column.name;
    }
    return names.join(QStringLiteral(", "));
}

const Column* ColumnNamed(const QList<Column>& columns, const QString& name)
{
    for (const Column& column : columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &column;
        }
    }
    return nullptr;
}

// A table that both schemas hold: its columns with types, rules, defaults and key, and its foreign keys.
bool CheckTable(sqlite3* db, sqlite3* program, const QString& table, QString& reason)
{
    const QList<Column> found = Columns(db, table);
    const QList<Column> expected = Columns(program, table);
    for (const Column& column : expected) {
        const Column* other = ColumnNamed(found, column.name);
        if (!other) {
            reason = QStringLiteral("In der Tabelle %1 fehlt die Spalte %2.").arg(table, column.name);
            return false;
        }
        if (other->type != column.type) {
            reason = QStringLiteral("In der Tabelle %1 hat die Spalte %2 den Typ %3 statt %4.")
                         .arg(table, column.name, ShownType(other->type), ShownType(column.type));
            return false;
        }
    }
    for (const Column& column : found) {
        if (!ColumnNamed(expected, column.name)) {
            reason = QStringLiteral("Die Tabelle %1 hat die unbekannte Spalte %2.").arg(table, column.name);
            return false;
        }
    }
    const QString foundKey = ShownKey(found);
    const QString expectedKey = ShownKey(expected);
    if (foundKey.compare(expectedKey, Qt::CaseInsensitive) != 0) {
        reason =
            foundKey.isEmpty()
                ? QStringLiteral("In der Tabelle %1 fehlt der Primärschlüssel %2.").arg(table, expectedKey)
                : QStringLiteral("Die Tabelle %1 hat den Primärschlüssel %2 statt %3.")
                      .arg(table, foundKey, expectedKey.isEmpty() ? QStringLiteral("keinem") : expectedKey);
        return false;
    }
    for (const Column& column : expected) {
        const Column* other = ColumnNamed(found, column.name);
        if (other->notNull != column.notNull) {
            reason =
                column.notNull
                    ? QStringLiteral("In der Tabelle %1 fehlt der Spalte %2 die Regel NOT NULL.")
                          .arg(table, column.name)
                    : QStringLiteral("In der Tabelle %1 hat die Spalte %2 die unbekannte Regel NOT NULL.")
                          .arg(table, column.name);
            return false;
        }
        if (other->defaultValue != column.defaultValue) {
            reason = QStringLiteral("In der Tabelle %1 hat die Spalte %2 den Vorgabewert %3 statt %4.")
                         .arg(table, column.name, ShownDefault(other->defaultValue),
                              ShownDefault(column.defaultValue));
            return false;
        }
    }
    if (ForeignKeys(db, table) != ForeignKeys(program, table)) {
        reason = QStringLiteral("Die Tabelle %1 hat andere Fremdschlüssel als im Programm.").arg(table);
        return false;
    }
    return true;
}

// How a reason names an object: "Die Tabelle x", "der unbekannte Index y".
QString Named(const SchemaObject& object, bool unknown)
{
    const QString& type = object.type;
    if (type == QLatin1String("table")) {
        return (unknown ? QStringLiteral("die unbekannte Tabelle %1") : QStringLiteral("Die Tabelle %1"))
            .arg(object.name);
    }
    if (type == QLatin1String("view")) {
        return (unknown ? QStringLiteral("die unbekannte Ansicht %1") : QStringLiteral("Die Ansicht %1"))
            .arg(object.name);
    }
    if (type == QLatin1String("index")) {
        return (unknown ? QStringLiteral("den unbekannten Index %1") : QStringLiteral("Der Index %1"))
            .arg(object.name);
    }
    if (type == QLatin1String("trigger")) {
        return (unknown ? QStringLiteral("den unbekannten Trigger %1") : QStringLiteral("Der Trigger %1"))
            .arg(object.name);
    }
    return (unknown ? QStringLiteral("das unbekannte Objekt %1 (%2)") : QStringLiteral("Das Objekt %1 (%2)"))
        .arg(object.name, type);
}

// The backup's whole schema is the program's own: the same tables (columns, types, keys, rules), views,
// indexes and triggers, nothing missing, nothing more, nothing different. A backup that brings an object
// of its own (a trigger that deletes customers at the next booking) or lacks one is refused; a backup of
// an earlier version may lack what the program adds at its start, and gets it at the start after the
// restore.
bool CheckSchema(sqlite3* db, QString& reason)
{
    const ProgramSchema& program = TheProgramSchema();
    if (!program.failure.isEmpty()) {
        reason = program.failure;
        return false;
    }
    const QList<SchemaObject> found = Objects(db);
    for (const SchemaObject& object : program.objects) {
        // What the program adds to a database of an earlier version at its start may be missing.
        if (!Find(found, object.type, object.name) &&
            !SchemaUpgradeObjects().contains(object.name, Qt::CaseInsensitive)) {
            reason = Named(object, false) + QStringLiteral(" fehlt.");
            return false;
        }
    }
    for (const SchemaObject& object : found) {
        if (!Find(program.objects, object.type, object.name)) {
            reason = QStringLiteral("Die Datei enthält ") + Named(object, true) + QLatin1Char('.');
            return false;
        }
    }
    for (const SchemaObject& object : program.objects) {
        if (object.type == QLatin1String("table") && Find(found, object.type, object.name) &&
            !CheckTable(db, program.memory.get(), object.name, reason)) {
            return false;
        }
    }
    for (const SchemaObject& object : program.objects) {
        const SchemaObject* other = Find(found, object.type, object.name);
        if (other && other->sql != object.sql) {
            reason = Named(object, false) + QStringLiteral(" ist anders festgelegt als im Programm.");
            return false;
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

// The note that names the temporary copy of a running backup, so that the next start removes a copy
// that a killed backup left behind.
void WriteNote(const QString& note, const QString& temp)
{
    // Like every file of the program in Data, for its owner only (also a note an older version left).
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(note);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, owner) && file.setPermissions(owner)) {
        file.write(QFile::encodeName(temp));
    }
}

// SQLite's own consistent copy of source into a new checked file beside target; returns that file.
// note, when given, names the copy while it is written. check, when given, is a further check of the copy.
QString CopyChecked(sqlite3* source, const QString& targetFolder, const QString& stem, QString& reason,
                    std::atomic<int>* progress, const QString& note = {},
                    bool (*check)(sqlite3*, QString&) = nullptr)
{
    const QString temp = MakeTemporaryFile(targetFolder, stem, reason);
    if (temp.isEmpty()) {
        return {};
    }
    if (!note.isEmpty()) {
        WriteNote(note, temp);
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
        Handle copied = OpenFile(temp, SQLITE_OPEN_READWRITE, reason);
        QStringList mode;
        sound = copied && Run(copied.get(), "PRAGMA journal_mode = DELETE", reason, {}, &mode) &&
                CheckOpenDatabase(copied.get(), reason) && (!check || check(copied.get(), reason));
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

bool SameFile(const QString& first, const QString& second)
{
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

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
    // The data's lock file counts as well: a copy renamed over it would leave the running program's lock
    // on a name no longer there.
    if (IsLiveFile(livePath, target) ||
        ResolvedPath(target) == ResolvedPath(ReplacedDatabasePath(livePath)) ||
        ResolvedPath(target) == ResolvedPath(util::DataLock::FilePath(QFileInfo(livePath).absolutePath()))) {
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
    const QString note = QFileInfo(livePath).absolutePath() + QLatin1Char('/') + kBackupNote;
    QString temp;
    {
        Handle source = OpenFile(livePath, SQLITE_OPEN_READWRITE, reason);
        if (!source) {
            return false;
        }
        temp = CopyChecked(source.get(), targetInfo.absolutePath(),
                           QStringLiteral(".") + targetInfo.fileName(), reason, progress, note);
    }
    if (temp.isEmpty()) {
        QFile::remove(note);
        return false;
    }
    const bool renamed = RenameInto(temp, targetInfo.absoluteFilePath(), reason);
    if (!renamed) {
        RemoveWithCompanions(temp);
    }
    QFile::remove(note);
    if (!renamed) {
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
    return db && CheckOpenDatabase(db.get(), reason) && CheckSchema(db.get(), reason);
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
    return CopyChecked(source.get(), QFileInfo(livePath).absolutePath(), kStagingStem, reason, nullptr, {},
                       &CheckSchema);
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

    // The live name always holds a whole database: the replaced file gets a second name first (a hard
    // link, then renamed onto the kept name), and the staged file then takes the live name in one step.
    // A power cut at any point leaves either the old or the new database under the live name.
    const QString replaced = ReplacedDatabasePath(livePath);
    const QString replacing = replaced + QLatin1String(kNewSuffix);
    RemoveWithCompanions(replacing);
    if (::link(QFile::encodeName(livePath).constData(), QFile::encodeName(replacing).constData()) != 0) {
        const int error = errno;
        // A file system without hard links (FAT): the kept file becomes SQLite's own copy instead.
        if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) {
            reason = ErrnoText(error);
            return false;
        }
        Handle live = OpenFile(livePath, SQLITE_OPEN_READWRITE, reason);
        if (!live || !Run(live.get(), "VACUUM INTO ?", reason, {replacing})) {
            RemoveWithCompanions(replacing);
            return false;
        }
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        ::unlink(QFile::encodeName(replaced + QLatin1String(suffix)).constData());
    }
    if (!RenameInto(replacing, replaced, reason)) {
        ::unlink(QFile::encodeName(replacing).constData());
        return false;
    }
    if (!RenameInto(stagedPath, livePath, reason)) {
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

void RemoveLeftovers(const QString& livePath)
{
    const QDir folder = QFileInfo(livePath).absoluteDir();
    // A staging copy: the stem, a dot and the six characters mkstemp chose.
    const QRegularExpression staged(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(kStagingStem));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (staged.match(name).hasMatch()) {
            RemoveWithCompanions(folder.filePath(name));
        }
    }
    RemoveWithCompanions(ReplacedDatabasePath(livePath) + QLatin1String(kNewSuffix));

    // A restore killed between its two renames leaves the kept name on the live file itself, which would
    // change with every booking: the kept name gets a copy of its own (a staging copy, so a kill here is
    // cleared at the next start), or goes when no copy can be made. The live file stays as it is.
    const QString kept = ReplacedDatabasePath(livePath);
    if (SameFile(kept, livePath)) {
        QString reason;
        QString copy;
        if (Handle live = OpenFile(livePath, SQLITE_OPEN_READONLY, reason)) {
            copy = CopyChecked(live.get(), folder.absolutePath(), kStagingStem, reason, nullptr);
        }
        if (copy.isEmpty() || !RenameInto(copy, kept, reason)) {
            if (!copy.isEmpty()) {
                RemoveWithCompanions(copy);
            }
            ::unlink(QFile::encodeName(kept).constData());
        }
    }

    // The temporary copy of a backup, named by its note: only a file of the name the backup gives it.
    const QString note = folder.filePath(kBackupNote);
    QFile file(note);
    if (file.open(QIODevice::ReadOnly)) {
        const QString temp = QFile::decodeName(file.readAll());
        file.close();
        const QRegularExpression copy(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
        if (copy.match(QFileInfo(temp).fileName()).hasMatch()) {
            RemoveWithCompanions(temp);
        }
        QFile::remove(note);
    }
}

bool CompactLiveDatabase(const QString& livePath, QString& reason)
{
    Handle live = OpenFile(livePath, SQLITE_OPEN_READWRITE, reason);
    if (!live) {
        return false;
    }
    // VACUUM rebuilds the file in one transaction: it lands whole or not at all.
    if (!Run(live.get(), "PRAGMA synchronous = FULL", reason) || !Run(live.get(), "VACUUM", reason)) {
        return false;
    }
    // The rebuilt pages stand in the write-ahead log; writing them into the file shrinks it now. Should a
    // reader of another program hold this back, the file shrinks when the last connection closes.
    QString ignored;
    QStringList checkpoint;
    Run(live.get(), "PRAGMA wal_checkpoint(TRUNCATE)", ignored, {}, &checkpoint);
    return true;
}

} // namespace core
