#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

namespace db {

// A database failure; windows show its text in a German message box below their own sentence. A failure
// of SQLite itself reads as a German sentence (what happened, what stays safe) with SQLite's own text as a
// detail line; the statement that failed goes to the log only, and no bound value ever goes anywhere.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text);
    // A failure that the SQLite driver reported for a statement (sql may be empty).
    static Error FromDriver(const QSqlError& error, const QString& sql = {});
    QString text() const { return QString::fromUtf8(what()); }
    // SQLite's primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...), 0 for a failure of our own.
    int code() const { return m_code; }

private:
    int m_code = 0;
};

// The sentence a failure of a busy database ends with. A caller that says itself how to go on (a
// booking that is already stored) leaves it out.
QString RetryText();

enum class OpenMode { ReadWrite, ReadOnly };

// One SQLite database file. Opening never creates a file: a missing file is an error.
// Every connection gets the DE_NOCASE collation and a case- and umlaut-folding like().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // durable = WAL with full synchronous writes (the business database). A file that exists but is no
    // SQLite database (empty, or another kind of file) is refused before anything is written to it.
    void Open(const QString& filePath, OpenMode mode = OpenMode::ReadWrite, bool durable = false);
    // Switches an open read-write connection to WAL with full synchronous writes, as Open(..., true) does;
    // for a caller that first checks the file is the database it expects.
    void MakeDurable();
    // True when the open database holds a table of this name.
    bool HasTable(const QString& table);
    void Close();
    bool IsOpen() const;
    QString FilePath() const { return m_path; }
    QSqlDatabase Database() const;

    // Runs one statement; values bind to its "?" placeholders in order. Returns the rows affected.
    int Execute(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    // Runs a statement and returns it ready to walk forward through its rows.
    QSqlQuery Query(const QString& sql, const QVariantList& values = {});

    // Begins a write transaction: takes the write lock at once, waiting for another writer up to the busy
    // time-out (then the failure is a db::Error).
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

private:
    QString m_name;
    QString m_path;
    bool m_inTransaction = false;
};

// Begins a transaction; rolls it back when it goes out of scope without Commit() (also when an
// exception passes through), so a multi-table write either lands whole or leaves nothing.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

// What a restaurant reads for a database file that is missing: its name, and for a file of the program's
// Data folder the command that makes the missing databases of the program folder.
QString MissingDatabaseText(const QString& filePath);

// Registers DE_NOCASE and the folding like() on a raw SQLite handle (used by every connection,
// also by a list's own connection). Exposed for tools that open files themselves.
void RegisterTextFunctions(QSqlDatabase& database);

// Folds text the way DE_NOCASE compares: full Unicode case folding (Ä = ä, ß = ss); an umlaut stays a
// letter of its own ("Müller" is not "Muller").
QString FoldForCompare(const QString& text);

// Orders text the way DE_NOCASE sorts (<0, 0, >0): equal exactly when the folded texts are equal; otherwise
// by the letters without their marks ("Müller" among the names beginning with "mu"), then by the folded text.
int CompareFolded(const QString& a, const QString& b);

} // namespace db
