/*
 * Keeps a query's result in memory and serves it as a list with a current row. Refresh runs the
 * record source through TryRead on the connection that connection() picks or opens, and only on
 * success swaps in the new field names and rows. SetSort and SetFilter check their field names
 * first, then store the text or the conditions. arrange then rebuilds m_shown, the kept row
 * indexes in sort order, and puts the current row on the first of them. Value, Field and the Move
 * calls all work on m_shown, so a row number is a position among the shown rows, not in m_rows.
 */
#include "platform/forms/DataControl.h"

#include "platform/db/Recordset.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/util/ProgramFolder.h"

#include <QRegularExpression>

namespace forms {
namespace {

// Bool counts as a number, so a yes/no field sorts among the numbers and true compares as 1.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The number a value stands for: a number, or a text that is one number as a whole.
std::optional<double> numberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (isNumber(value))
        return value.toDouble();
    if (value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // Surrounding blanks are dropped, so " 12 " gives 12; "12abc" or an empty text fails and
        // gives nullopt.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// Sort order of the database: null first, then numbers, then texts (without regard to case).
int compareValues(const QVariant& a, const QVariant& b)
{
    // The ranks fix the groups: null 0, number 1, anything else 2. A numeric text such as "5"
    // therefore sorts with the texts, not next to the number 5.
    auto rank = [](const QVariant& v) { return v.isNull() ? 0 : isNumber(v) ? 1 : 2; };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0)
        return 0;
    if (ra == 1) {
        const double da = a.toDouble();
        const double db = b.toDouble();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    return db::CompareFolded(a.toString(), b.toString());
}

bool equalValues(const QVariant& fieldValue, const QVariant& wanted)
{
    // A null never matches, not even a wanted null, so an Equals condition on a null value keeps
    // no row.
    if (fieldValue.isNull() || wanted.isNull())
        return false;
    // When either side is a number, both go through numberOf. A field holding 12 and a wanted "12"
    // are equal, while "abc" against 3 gives nullopt and no match.
    if (isNumber(fieldValue) || isNumber(wanted)) {
        const auto a = numberOf(fieldValue);
        const auto b = numberOf(wanted);
        return a && b && *a == *b;
    }
    return db::CompareFolded(fieldValue.toString(), wanted.toString()) == 0;
}

bool isYes(const QVariant& value)
{
    // Null and a text that is not a number count as no, so an IsYes condition with false keeps
    // those rows as well as the zeros.
    const auto number = numberOf(value);
    return number && *number != 0;
}

QString unquotedName(QString name)
{
    // Strips one pair of brackets or double quotes: "[Ort]" becomes "Ort", while a lone "[" or an
    // unmatched pair stays as it is.
    if (name.size() >= 2 &&
        ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

DataControl::DataControl(QObject* parent) : QObject(parent)
{
}

DataControl::~DataControl() = default;

void DataControl::SetDatabaseFile(const QString& filePath, db::OpenMode mode)
{
    // Dropping the own connection makes the next connection() open the new file; a shared
    // connection is given up as well.
    m_own.reset();
    m_shared = nullptr;
    m_filePath = filePath;
    m_mode = mode;
}

void DataControl::SetConnection(db::Connection& connection)
{
    // m_filePath and m_mode stay as they are, but connection() does not use them while m_shared is
    // set.
    m_own.reset();
    m_shared = &connection;
}

void DataControl::SetRecordSource(const QString& sql, const QVariantList& values)
{
    m_sql = sql;
    m_values = values;
}

db::Connection& DataControl::connection()
{
    if (m_shared)
        return *m_shared;
    // The connection is opened lazily on first use. m_own is set only after Open returns, so if
    // Open throws nothing is kept and the next call tries again.
    if (!m_own) {
        auto own = std::make_unique<db::Connection>();
        own->Open(m_filePath.isEmpty() ? util::ProgramPath(QStringLiteral("Data/DBTellaro.db")) : m_filePath,
                  m_mode);
        m_own = std::move(own);
    }
    return *m_own;
}

bool DataControl::Refresh()
{
    QStringList fields;
    QVector<QVariantList> rows;
    // Reads into locals, and connection() is called inside the read. A failure to open the file is
    // therefore reported like a failing query, and m_fields and m_rows stay as they were.
    const std::optional<bool> read = TryRead(QStringLiteral("Liste"), [&] {
        db::Recordset recordset;
        recordset.Open(m_sql, connection(), m_values);
        for (int i = 0; i < recordset.FieldCount(); ++i)
            fields << recordset.FieldName(i);
        rows.reserve(recordset.RecordCount());
        for (; !recordset.Eof(); recordset.MoveNext()) {
            QVariantList row;
            row.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                row << recordset.Field(i);
            rows << row;
        }
        recordset.Close();
        return true;
    });
    if (!read)
        return false;

    m_fields = fields;
    m_rows = rows;
    // Sort and filter name fields of the old rows, which the new field list may lack; arrange
    // would look those names up as index -1, so both are dropped.
    m_sort.clear();
    m_filter.clear();
    arrange();
    return true;
}

void DataControl::SetSort(const QString& sort)
{
    // Checked whole before anything changes, so a bad text leaves the list as it was.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString trimmed = sort.trimmed();
    if (!trimmed.isEmpty()) {
        // Each comma part must be a name alone or a name followed by ASC or DESC. "Ort, Name DESC"
        // passes; "Ort,,Name" has an empty part and "Name down" a wrong direction, and both throw.
        for (const QString& part : trimmed.split(QLatin1Char(','))) {
            const QStringList words = part.trimmed().split(blanks, Qt::SkipEmptyParts);
            const bool direction =
                words.size() == 2 && (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                                      words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
            if (words.isEmpty() || words.size() > 2 || (words.size() == 2 && !direction))
                throw db::Error(QStringLiteral("Ungültige Sortierung: %1").arg(sort));
            requireField(unquotedName(words[0]));
        }
    }
    // Stored trimmed; arrange splits it again and relies on these checks when it reads words[0].
    m_sort = trimmed;
    arrange();
}

void DataControl::SetFilter(const QList<FilterCondition>& conditions)
{
    // Every field is checked before m_filter changes, so a bad condition leaves the old filter in
    // force.
    for (const FilterCondition& condition : conditions)
        requireField(condition.field);
    m_filter = conditions;
    arrange();
}

void DataControl::arrange()
{
    struct Key {
        int field;
        bool descending;
    };
    QList<Key> keys;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (!m_sort.isEmpty()) {
        for (const QString& part : m_sort.split(QLatin1Char(','))) {
            // SetSort already checked the words, so words[0] exists and any second word is ASC or
            // DESC; only DESC reverses the order.
            const QStringList words = part.trimmed().split(blanks, Qt::SkipEmptyParts);
            keys.append(
                {FieldIndex(unquotedName(words[0])),
                 words.size() == 2 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
        }
    }
    QList<std::pair<int, FilterCondition>> tests;
    for (const FilterCondition& condition : m_filter)
        tests.append({FieldIndex(condition.field), condition});

    m_shown.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        bool keep = true;
        // The conditions are joined by "and": the first one that fails ends the test of that row.
        for (const auto& [field, condition] : tests) {
            const QVariant& value = m_rows[row][field];
            keep = condition.test == FilterCondition::Test::IsYes ? isYes(value) == condition.value.toBool()
                                                                  : equalValues(value, condition.value);
            if (!keep)
                break;
        }
        if (keep)
            m_shown << row;
    }
    if (!keys.isEmpty()) {
        // A stable sort keeps the record-source order among rows that are equal on every key. With
        // Ort ascending and Name descending, the rows (Bern, Anna), (Basel, Max), (Bern, Zoe) come
        // out as Basel/Max, Bern/Zoe, Bern/Anna.
        std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
            for (const Key& key : keys) {
                const int order = compareValues(m_rows[a][key.field], m_rows[b][key.field]);
                if (order != 0)
                    return key.descending ? order > 0 : order < 0;
            }
            return false;
        });
    }
    // The current row goes back to the first shown row, or to -1 when none is shown, and
    // positionChanged is sent even when the number did not change.
    m_position = m_shown.isEmpty() ? -1 : 0;
    emit rowsReset();
    emit positionChanged(Position());
}

QString DataControl::FieldName(int field) const
{
    if (field < 0 || field >= m_fields.size())
        throw db::Error(QStringLiteral("Das Feld Nr. %1 gibt es nicht.").arg(field));
    return m_fields[field];
}

int DataControl::FieldIndex(const QString& name) const
{
    // Names compare without regard to case; with duplicate names the first field wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataControl::requireField(const QString& name) const
{
    const int field = FieldIndex(name);
    if (field < 0)
        throw db::Error(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(name));
    return field;
}

QVariant DataControl::Value(int row, int field) const
{
    // Out of range gives the same null QVariant as a null value, so callers cannot tell the two
    // apart here.
    if (row < 0 || row >= m_shown.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[m_shown[row]][field];
}

void DataControl::Move(int row)
{
    // Anything outside 0..RecordCount()-1 becomes -1 rather than a clamped row.
    setPosition(row >= 0 && row < RecordCount() ? row : -1);
}

void DataControl::setPosition(int position)
{
    // Before and after are compared through Position(), which maps any out-of-range m_position to
    // -1. So MoveNext past the last row sends positionChanged(-1) once, and a further MoveNext
    // sends nothing.
    const int before = Position();
    m_position = position;
    if (Position() != before)
        emit positionChanged(Position());
}

QVariant DataControl::Field(const QString& name) const
{
    return Field(requireField(name));
}

QVariant DataControl::Field(int field) const
{
    // These checks turn the silent null of Value into a db::Error.
    if (Position() < 0)
        throw db::Error(QStringLiteral("Es gibt keinen aktuellen Datensatz."));
    if (field < 0 || field >= m_fields.size())
        throw db::Error(QStringLiteral("Das Feld Nr. %1 gibt es nicht.").arg(field));
    return Value(Position(), field);
}

} // namespace forms
