// A table of an SQLite database as an item model that pages by key: rows are read a page at a time with
// "WHERE key > last ORDER BY key LIMIT n" (or the mirror image backwards), never with OFFSET, so a page at
// the end of a million rows costs what a page at the start does. A jump far away starts from the nearest
// of the keys noted at every kAnchorStep-th row (one pass over the keys when the model opens), so it reads
// at most kAnchorStep rows more than the page. Edits are held per row and written with one UPDATE on
// submit(); a new row is written with one INSERT; a removed row is deleted at once. All values are bound.
#pragma once

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace tabulon::test {

class KeysetTableModel : public QAbstractTableModel {
public:
    static constexpr int kPageRows = 64;
    static constexpr int kAnchorStep = 1024;
    static constexpr int kLongestPage = 512; // the page a long forward read grows to

    // The table's key column (an integer primary key) and the columns shown, in order. Names are checked
    // against the table's own columns, so no text from outside reaches a statement.
    KeysetTableModel(QSqlDatabase db, const QString& table, const QString& keyColumn,
                     const QStringList& columns, QObject* parent = nullptr);

    bool isValid() const { return valid_; }
    QSqlError lastError() const { return error_; }
    // Statements run since the model opened (for tests that check the paging).
    int statements() const { return statements_; }
    int largestRead() const { return largestRead_; } // most rows one statement read

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool submit() override;
    void revert() override;
    // Reads the table again (its rows changed behind the model's back).
    void reload();

private:
    struct Row {
        qint64 key = 0;
        QVariantList values;
    };
    struct Column {
        QString name;
        int type = 0; // QMetaType id
        int size = 0; // the declared length of a text column
        bool readOnly = false;
    };

    bool readColumns(const QString& keyColumn, const QStringList& wanted);
    void buildAnchors() const;
    const Row* rowAt(int row) const;
    // Reads a page of rows after, before or from the key (skipping the first rows read) into the page; the
    // page then starts (or, backwards, ends) at row first.
    enum class Step { After, Before, From };
    bool readPage(int first, qint64 key, Step step, int skip) const;
    bool fail(const QSqlError& error) const;

    QSqlDatabase db_;
    QString table_;
    QString key_;
    std::vector<Column> columns_;
    bool valid_ = false;
    int count_ = 0;
    mutable std::vector<qint64> anchors_; // the key of row i * kAnchorStep
    mutable bool anchorsStale_ = true;
    mutable int pageFirst_ = 0;
    mutable std::vector<Row> page_;
    mutable QSqlError error_;
    mutable int statements_ = 0;
    mutable int largestRead_ = 0;
    mutable std::map<int, QSqlQuery> prepared_;
    mutable int run_ = kPageRows;
    // The edit of one row, or a new row at the end, waiting for submit().
    std::optional<int> editRow_;
    std::map<int, QVariant> edits_;
    bool adding_ = false;
};

} // namespace tabulon::test
