/*
 * Presents one SQLite table to Qt views as a table model that reads rows in key order, a page at a
 * time. readColumns checks the table and column names against the schema once, and only then does
 * reload count the rows. rowAt serves every read from the cached page, extending it one step
 * forwards or backwards or jumping through keys sampled by buildAnchors, always by way of
 * readPage. Edits to one row, or to a placeholder row at the end, wait in editRow_ and edits_
 * until submit writes them, while removeRows deletes at once. Each write clears the cached page.
 */
#include "KeysetTableModel.h"

#include "control/ModelSource.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace tabulon::test {

namespace {

// Wraps a name in double quotes and doubles any quote inside it, so my"t becomes "my""t" and can
// stand as an SQL identifier.
QString Quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Maps a declared type to a QMetaType id by substring, with INT tested first: INTEGER gives Int,
// DOUBLE PRECISION gives Double, and VARCHAR(20) or anything unmatched gives QString.
int TypeOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) {
        return QMetaType::Int;
    }
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB"))) {
        return QMetaType::Double;
    }
    return QMetaType::QString;
}

} // namespace

KeysetTableModel::KeysetTableModel(QSqlDatabase db, const QString& table, const QString& keyColumn,
                                   const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent), db_(db), table_(table)
{
    valid_ = readColumns(keyColumn, columns);
    if (valid_) {
        reload();
    }
}

// Stores the error for lastError() and returns false, so a caller can end with return fail(...).
// It is const so that the reading paths can record errors too.
bool KeysetTableModel::fail(const QSqlError& error) const
{
    error_ = error;
    return false;
}

bool KeysetTableModel::readColumns(const QString& keyColumn, const QStringList& wanted)
{
    // The table name itself is checked against the schema before it is used as a name.
    QSqlQuery tables(db_);
    tables.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?"));
    tables.addBindValue(table_);
    if (!tables.exec() || !tables.next()) {
        return fail(tables.lastError());
    }
    QSqlQuery info(db_);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table_)))) {
        return fail(info.lastError());
    }
    std::map<QString, Column> found;
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    while (info.next()) {
        Column c;
        c.name = info.value(1).toString();
        const QString declared = info.value(2).toString();
        c.type = TypeOf(declared);
        const QRegularExpressionMatch m = length.match(declared);
        // VARCHAR(20) gives 20, TEXT gives 255 and INTEGER gives 0.
        c.size = m.hasMatch() ? m.captured(1).toInt() : (c.type == QMetaType::QString ? 255 : 0);
        c.readOnly = info.value(5).toInt() != 0;
        found[c.name] = c;
    }
    if (!found.count(keyColumn)) {
        return false;
    }
    key_ = keyColumn;
    // Columns follow the caller's order, not the table's. One unknown name makes the whole model
    // invalid.
    for (const QString& name : wanted) {
        auto it = found.find(name);
        if (it == found.end()) {
            return false;
        }
        columns_.push_back(it->second);
    }
    return true;
}

void KeysetTableModel::reload()
{
    beginResetModel();
    QSqlQuery q(db_);
    ++statements_;
    count_ = q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Quoted(table_))) && q.next()
                 ? q.value(0).toInt()
                 : 0;
    // Pending edits and a placeholder row are dropped without being written. The anchors are
    // rebuilt only when a far jump needs them.
    page_.clear();
    anchors_.clear();
    anchorsStale_ = true;
    editRow_.reset();
    edits_.clear();
    adding_ = false;
    endResetModel();
}

void KeysetTableModel::buildAnchors() const
{
    anchors_.clear();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    ++statements_;
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(Quoted(key_), Quoted(table_)))) {
        fail(q.lastError());
        return;
    }
    // Keys arrive in ascending order, so anchors_[i] is the key at row i * kAnchorStep. With 2500
    // rows, the anchors are the keys of rows 0, 1024 and 2048.
    for (int i = 0; q.next(); ++i) {
        if (i % kAnchorStep == 0) {
            anchors_.push_back(q.value(0).toLongLong());
        }
    }
    anchorsStale_ = false;
}

bool KeysetTableModel::readPage(int first, qint64 key, Step step, int skip) const
{
    // Each kind of step has its statement, prepared once.
    QSqlQuery& q = prepared_[static_cast<int>(step)];
    // A new map entry is default-constructed with no query text, which marks that step's statement
    // as not yet prepared.
    if (q.lastQuery().isEmpty()) {
        QString columns = Quoted(key_);
        for (const Column& c : columns_) {
            columns += QStringLiteral(", ") + Quoted(c.name);
        }
        const QString op = step == Step::Before ? QStringLiteral("<")
                           : step == Step::From ? QStringLiteral(">=")
                                                : QStringLiteral(">");
        q = QSqlQuery(db_);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 %4 ? ORDER BY %3 %5 LIMIT ?")
                           .arg(columns, Quoted(table_), Quoted(key_), op,
                                step == Step::Before ? QStringLiteral("DESC") : QStringLiteral("ASC")))) {
            return fail(q.lastError());
        }
    }
    const bool backwards = step == Step::Before;
    // Reading on and on forwards (a whole table loaded, screens paged down) takes longer pages as it goes.
    run_ = step == Step::After ? std::min(run_ * 2, kLongestPage) : kPageRows;
    q.bindValue(0, key);
    // The limit also covers the rows to skip, because a From read starts at an anchor before the
    // wanted row.
    q.bindValue(1, skip + run_);
    ++statements_;
    if (!q.exec()) {
        return fail(q.lastError());
    }
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(run_));
    int read = 0;
    while (q.next()) {
        ++read;
        if (read <= skip) {
            continue;
        }
        Row& r = rows.emplace_back();
        r.key = q.value(0).toLongLong();
        r.values.reserve(static_cast<qsizetype>(columns_.size()));
        for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
            QVariant v = q.value(c + 1);
            r.values.push_back(v.isNull() ? QVariant() : std::move(v));
        }
    }
    largestRead_ = std::max(largestRead_, read);
    q.finish();
    if (backwards) {
        std::reverse(rows.begin(), rows.end());
        // Backwards rows end at row first. Reading 64 rows for row 99, before a page that starts
        // at row 100, gives a page covering rows 36 to 99.
        first = first - static_cast<int>(rows.size()) + 1;
    }
    page_ = std::move(rows);
    pageFirst_ = first;
    return true;
}

const KeysetTableModel::Row* KeysetTableModel::rowAt(int row) const
{
    if (row < 0 || row >= count_) {
        return nullptr;
    }
    const int end = pageFirst_ + static_cast<int>(page_.size());
    if (row >= pageFirst_ && row < end) {
        return &page_[static_cast<std::size_t>(row - pageFirst_)];
    }
    bool read = false;
    // The row just after the page continues forwards from the page's last key, and the row just
    // before it steps back from its first key. Any other row is a jump.
    if (!page_.empty() && row == end) {
        read = readPage(row, page_.back().key, Step::After, 0);
    } else if (!page_.empty() && row == pageFirst_ - 1) {
        read = readPage(row, page_.front().key, Step::Before, 0);
    } else {
        if (anchorsStale_) {
            buildAnchors();
        }
        // For row 2500, anchor 2 holds the key of row 2048. The From read then skips 452 rows with
        // a LIMIT of 516, and the page starts at row 2500.
        const auto a = static_cast<std::size_t>(row / kAnchorStep);
        if (a < anchors_.size()) {
            read = readPage(row, anchors_[a], Step::From, row - static_cast<int>(a) * kAnchorStep);
        }
    }
    // If fewer rows come back than expected, the wanted row can lie outside the page, and the
    // result is nullptr.
    if (!read || row < pageFirst_ || row >= pageFirst_ + static_cast<int>(page_.size())) {
        return nullptr;
    }
    return &page_[static_cast<std::size_t>(row - pageFirst_)];
}

int KeysetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_ + (adding_ ? 1 : 0);
}

int KeysetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant KeysetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const bool staged = editRow_ && *editRow_ == index.row();
    // On column 0, the source key role gives the row's key. It gives nothing for the placeholder
    // row, which has no key yet.
    if (role == kSourceKeyRole && index.column() == 0) {
        if (adding_ && index.row() == count_) {
            return {};
        }
        const Row* r = rowAt(index.row());
        return r ? QVariant(static_cast<int>(r->key)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    if (staged) {
        if (auto it = edits_.find(index.column()); it != edits_.end()) {
            return it->second;
        }
    }
    if (adding_ && index.row() == count_) {
        return {};
    }
    const Row* r = rowAt(index.row());
    return r ? r->values.value(index.column()) : QVariant();
}

QVariant KeysetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const Column& c = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) {
        return c.name;
    }
    if (role == kFieldTypeRole) {
        return c.type;
    }
    if (role == kFieldSizeRole) {
        return c.size;
    }
    return {};
}

Qt::ItemFlags KeysetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !columns_[static_cast<std::size_t>(index.column())].readOnly) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool KeysetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() ||
        columns_[static_cast<std::size_t>(index.column())].readOnly) {
        return false;
    }
    // Editing a different row writes the pending row first. If that write fails, the new edit is
    // refused and the pending one is kept.
    if (editRow_ && *editRow_ != index.row() && !submit()) {
        return false;
    }
    editRow_ = index.row();
    edits_[index.column()] = value;
    return true;
}

bool KeysetTableModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count != 1 || row != count_ || adding_) {
        return false;
    }
    if (editRow_ && !submit()) {
        return false;
    }
    beginInsertRows({}, row, row);
    adding_ = true;
    editRow_ = row;
    endInsertRows();
    return true;
}

bool KeysetTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count != 1) {
        return false;
    }
    // Removing the placeholder only discards it; nothing is deleted from the file.
    if (adding_ && row == count_) {
        revert();
        return true;
    }
    const Row* r = rowAt(row);
    if (!r) {
        return false;
    }
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Quoted(table_), Quoted(key_)));
    q.addBindValue(r->key);
    ++statements_;
    if (!q.exec()) {
        return fail(q.lastError());
    }
    beginRemoveRows({}, row, row);
    --count_;
    // The rows after the deleted one each move up by one, so the cached page and the anchors no
    // longer match their rows. A pending edit further down moves up with its row.
    page_.clear();
    anchorsStale_ = true;
    if (editRow_ && *editRow_ > row) {
        editRow_ = *editRow_ - 1;
    }
    endRemoveRows();
    return true;
}

bool KeysetTableModel::submit()
{
    if (!editRow_) {
        return true;
    }
    const int row = *editRow_;
    QSqlQuery q(db_);
    QStringList names;
    // Column names and bound values both come from edits_ in column order, so each ? stays matched
    // to its value. Edits to nr and name give SET "nr" = ?, "name" = ?, with the key bound last.
    for (const auto& [column, value] : edits_) {
        names << Quoted(columns_[static_cast<std::size_t>(column)].name);
    }
    if (adding_) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) {
            marks << QStringLiteral("?");
        }
        // A placeholder with no edits is inserted with the table's defaults.
        q.prepare(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table_))
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(Quoted(table_), names.join(QStringLiteral(", ")),
                                             marks.join(QStringLiteral(", "))));
    } else {
        const Row* r = rowAt(row);
        if (!r) {
            return false;
        }
        const qint64 key = r->key;
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                      .arg(Quoted(table_), names.join(QStringLiteral(" = ?, ")), Quoted(key_)));
        for (const auto& [column, value] : edits_) {
            q.addBindValue(value);
        }
        q.addBindValue(key);
    }
    if (adding_) {
        for (const auto& [column, value] : edits_) {
            q.addBindValue(value);
        }
    }
    ++statements_;
    if (!q.exec()) {
        return fail(q.lastError());
    }
    if (adding_) {
        // The inserted row takes the placeholder's place, so rowCount stays the same.
        ++count_;
        adding_ = false;
        anchorsStale_ = true;
    }
    editRow_.reset();
    edits_.clear();
    page_.clear();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void KeysetTableModel::revert()
{
    // Staged values are dropped without being written, and any placeholder row is removed from the
    // view.
    edits_.clear();
    editRow_.reset();
    if (adding_) {
        beginRemoveRows({}, count_, count_);
        adding_ = false;
        endRemoveRows();
    }
}

} // namespace tabulon::test
