/*
 * Serializes column records to and from the little-endian "Col" blob and to and from a one-line
 * text form, and moves records between a ColumnRecord and an engine column through ColumnAccess.
 * The writer derives each record's size from the record itself. The blob readers bound-check every
 * record against the bytes that remain and refuse on any inconsistency. ReadWholeColumnBlob reuses
 * ReadColumnBlob one record at a time, then requires that rewriting the records reproduce the
 * exact bytes. The text writer and parser share the kNumberFields and kTextFields tables, so field
 * names and order stay in step. Widths pass through the caller's WidthUnits conversions.
 */
#include "control/ColumnRecord.h"

#include <QStringList>

#include <bit>
#include <cstring>
#include <iterator>

namespace tabulon {

namespace {

template <class T> void Put(QByteArray& out, T value)
{
    // Put copies the value's native bytes, so this assertion keeps the blob little-endian; a
    // big-endian build fails to compile instead.
    static_assert(std::endian::native == std::endian::little);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

template <class T> T Get(const char* at)
{
    // memcpy reads at any alignment. The caller must guarantee sizeof(T) readable bytes at the
    // address.
    T value{};
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// The next NUL-terminated text in [at, end); false when no NUL ends it there.
bool NextText(const char*& at, const char* end, std::string& text)
{
    // The search is bounded by end, so an unterminated last text cannot be read past the record.
    // On success, at moves past the NUL, ready for the next text.
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    if (!nul) {
        return false;
    }
    const char* stop = static_cast<const char*>(nul);
    text.assign(at, stop);
    at = stop + 1;
    return true;
}

} // namespace

std::int32_t ColumnRecord::size() const
{
    if (!hasTexts) {
        return kColumnRecordFixedSize;
    }
    // 69 is the 64 fixed bytes plus five NUL terminators. For example, heading "Id" with the other
    // four texts empty gives 71.
    return static_cast<std::int32_t>(69 + heading.size() + list.size() + name.size() + format.size() +
                                     defVal.size());
}

ColumnRecord DefaultColumnRecord(float width)
{
    ColumnRecord r;
    r.width = width;
    return r;
}

QByteArray WriteColumnBlob(const std::vector<ColumnRecord>& records)
{
    QByteArray out;
    // The leading sum totals the record sizes only; it does not include its own 4 bytes.
    std::int32_t sum = 0;
    for (const ColumnRecord& r : records) {
        sum += r.size();
    }
    Put<std::int32_t>(out, sum);
    for (const ColumnRecord& r : records) {
        Put<std::int32_t>(out, r.size());
        Put<std::int16_t>(out, r.dataEdit);
        Put<std::int16_t>(out, r.dataAlign);
        Put<std::int16_t>(out, r.dataLen);
        Put<std::int16_t>(out, r.headAlign);
        Put<std::int16_t>(out, r.dataType);
        // Explicit zero padding keeps every later field at the offset ReadColumnBlob reads it
        // from, for example width at 16.
        Put<std::int16_t>(out, 0);
        Put<float>(out, r.width);
        Put<std::int16_t>(out, r.resize);
        Put<std::int16_t>(out, 0);
        // Ten int32s fill offsets 24 to 60. Their order must match the offsets ReadColumnBlob
        // reads.
        for (std::int32_t v :
             {r.hidden, r.locked, r.overwrite, r.editAutoHScroll, r.editAutoVScroll, r.editLowercase,
              r.editUppercase, r.editMultiLine, r.editWantReturn, r.bound}) {
            Put<std::int32_t>(out, v);
        }
        // A record without texts is exactly the 64 fixed bytes, which matches size().
        if (r.hasTexts) {
            for (const std::string* t : {&r.heading, &r.list, &r.name, &r.format, &r.defVal}) {
                out.append(t->data(), static_cast<qsizetype>(t->size()));
                out.append('\0');
            }
        }
    }
    return out;
}

std::optional<std::vector<ColumnRecord>> ReadColumnBlob(const QByteArray& blob, int count, int skip)
{
    const char* const begin = blob.constData();
    const char* const end = begin + blob.size();
    // The leading sum is not checked. When skip is negative or the blob has no room for it, count
    // 0 or less still gives an empty list and anything else is refused.
    if (skip < 0 || blob.size() < 4 + skip) {
        return count <= 0 ? std::optional<std::vector<ColumnRecord>>(std::vector<ColumnRecord>{})
                          : std::nullopt;
    }
    const char* at = begin + 4 + skip;
    std::vector<ColumnRecord> records;
    for (int i = 0; i < count; ++i) {
        // Each record needs its 4-byte size field before anything else is read.
        if (end - at < 4) {
            return std::nullopt;
        }
        const auto size = Get<std::int32_t>(at);
        // A size of at least 64 keeps every fixed field, up to offset 63, inside the blob. A size
        // of at most the remaining bytes keeps the texts and the advance inside it too. The lower
        // bound also guarantees forward progress.
        if (size < kColumnRecordFixedSize || size > end - at) {
            return std::nullopt;
        }
        ColumnRecord r;
        r.dataEdit = Get<std::int16_t>(at + 4);
        r.dataAlign = Get<std::int16_t>(at + 6);
        r.dataLen = Get<std::int16_t>(at + 8);
        r.headAlign = Get<std::int16_t>(at + 10);
        r.dataType = Get<std::int16_t>(at + 12);
        r.width = Get<float>(at + 16);
        r.resize = Get<std::int16_t>(at + 20);
        r.hidden = Get<std::int32_t>(at + 24);
        r.locked = Get<std::int32_t>(at + 28);
        r.overwrite = Get<std::int32_t>(at + 32);
        r.editAutoHScroll = Get<std::int32_t>(at + 36);
        r.editAutoVScroll = Get<std::int32_t>(at + 40);
        r.editLowercase = Get<std::int32_t>(at + 44);
        r.editUppercase = Get<std::int32_t>(at + 48);
        r.editMultiLine = Get<std::int32_t>(at + 52);
        r.editWantReturn = Get<std::int32_t>(at + 56);
        r.bound = Get<std::int32_t>(at + 60);
        // Any size beyond the fixed part means texts: all five must end with a NUL inside the
        // record. Bytes after the fifth NUL are passed over by advancing by the declared size.
        if (size > kColumnRecordFixedSize) {
            r.hasTexts = true;
            const char* text = at + kColumnRecordFixedSize;
            const char* const recordEnd = at + size;
            for (std::string* t : {&r.heading, &r.list, &r.name, &r.format, &r.defVal}) {
                if (!NextText(text, recordEnd, *t)) {
                    return std::nullopt;
                }
            }
        }
        records.push_back(std::move(r));
        at += size;
    }
    return records;
}

std::optional<std::vector<ColumnRecord>> ReadWholeColumnBlob(const QByteArray& blob)
{
    // The blob must hold at least its 4-byte sum; a 4-byte blob yields no records and passes the
    // final check only if its sum is 0.
    if (blob.size() < 4) {
        return std::nullopt;
    }
    std::vector<ColumnRecord> records;
    qsizetype at = 4;
    while (at < blob.size()) {
        // Builds a one-record blob from the 4-byte header and the bytes from at onward, so
        // ReadColumnBlob finds that record right after the sum.
        const auto one = ReadColumnBlob(blob.left(4) + blob.mid(at), 1);
        if (!one) {
            return std::nullopt;
        }
        // The advance uses the recomputed size(), not the declared one. A record whose declared
        // size includes extra bytes therefore shifts later reads, and the final comparison then
        // refuses the blob.
        at += one->front().size();
        records.push_back(one->front());
    }
    // The byte-for-byte round trip also rejects a wrong leading sum, non-zero unused bytes and any
    // bytes beyond a record's texts.
    if (WriteColumnBlob(records) != blob) {
        return std::nullopt;
    }
    return records;
}

namespace {

// Exactly one of the two member pointers is set, and it selects the field's width. The table order
// is the order of the text form.
struct NumberField {
    const char* name;
    std::int32_t ColumnRecord::*member32;
    std::int16_t ColumnRecord::*member16;
};

const NumberField kNumberFields[] = {
    {"DataEdit", nullptr, &ColumnRecord::dataEdit},
    {"DataAlign", nullptr, &ColumnRecord::dataAlign},
    {"DataLen", nullptr, &ColumnRecord::dataLen},
    {"HeadAlign", nullptr, &ColumnRecord::headAlign},
    {"DataType", nullptr, &ColumnRecord::dataType},
    {"Resize", nullptr, &ColumnRecord::resize},
    {"Hidden", &ColumnRecord::hidden, nullptr},
    {"Locked", &ColumnRecord::locked, nullptr},
    {"Overwrite", &ColumnRecord::overwrite, nullptr},
    {"EditAutoHScroll", &ColumnRecord::editAutoHScroll, nullptr},
    {"EditAutoVScroll", &ColumnRecord::editAutoVScroll, nullptr},
    {"EditLowercase", &ColumnRecord::editLowercase, nullptr},
    {"EditUppercase", &ColumnRecord::editUppercase, nullptr},
    {"EditMultiLine", &ColumnRecord::editMultiLine, nullptr},
    {"EditWantReturn", &ColumnRecord::editWantReturn, nullptr},
    {"Bound", &ColumnRecord::bound, nullptr},
};

struct TextField {
    const char* name;
    std::string ColumnRecord::*member;
};

const TextField kTextFields[] = {
    {"Heading", &ColumnRecord::heading}, {"List", &ColumnRecord::list},     {"Name", &ColumnRecord::name},
    {"Format", &ColumnRecord::format},   {"DefVal", &ColumnRecord::defVal},
};

// Escapes a quote or backslash with a backslash and writes newline and carriage return as \n and
// \r. For example, a"b becomes "a\"b". Commas stay as they are, and the parser reads them
// literally only inside quotes.
QString Quoted(const std::string& utf8)
{
    QString out = QStringLiteral("\"");
    for (QChar c : QString::fromStdString(utf8)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
            continue;
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

QString ColumnRecordText(const ColumnRecord& r)
{
    QStringList parts;
    for (const NumberField& f : kNumberFields) {
        // Both field widths widen to int32 for printing.
        const std::int32_t v = f.member32 ? r.*f.member32 : r.*f.member16;
        parts << QStringLiteral("%1 %2").arg(QLatin1String(f.name)).arg(v);
        if (f.member16 == &ColumnRecord::dataType) {
            // Width is written right after DataType, with 9 significant digits, which is enough
            // for a float to come back unchanged through toFloat.
            parts << QStringLiteral("Width %1").arg(static_cast<double>(r.width), 0, 'g', 9);
        }
    }
    if (r.hasTexts) {
        for (const TextField& f : kTextFields) {
            parts << QLatin1String(f.name) + QLatin1Char(' ') + Quoted(r.*f.member);
        }
    }
    return QStringLiteral("column(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<ColumnRecord> ColumnRecordFromText(const QString& text)
{
    if (!text.startsWith(QLatin1String("column(")) || !text.endsWith(QLatin1Char(')'))) {
        return std::nullopt;
    }
    ColumnRecord r;
    int texts = 0;
    int numbers = 0;
    bool width = false;
    const qsizetype end = text.size() - 1;
    // 7 skips "column(", and end stops before the closing parenthesis.
    qsizetype at = 7;
    while (at < end) {
        // Any run of spaces and commas separates entries, so extra separators are tolerated.
        while (at < end && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char(','))) {
            ++at;
        }
        const qsizetype keyStart = at;
        // Keys are letters only and must be followed by exactly one space.
        while (at < end && text[at].isLetter()) {
            ++at;
        }
        const QString key = text.mid(keyStart, at - keyStart);
        if (key.isEmpty() || at >= end || text[at] != QLatin1Char(' ')) {
            return std::nullopt;
        }
        ++at;
        // A quoted value reverses Quoted: \n and \r become newline and carriage return, and any
        // other escaped character is taken literally. A missing closing quote refuses the text.
        if (at < end && text[at] == QLatin1Char('"')) {
            QString value;
            for (++at;; ++at) {
                if (at >= end) {
                    return std::nullopt;
                }
                if (text[at] == QLatin1Char('"')) {
                    ++at;
                    break;
                }
                if (text[at] == QLatin1Char('\\')) {
                    if (++at >= end) {
                        return std::nullopt;
                    }
                    value += text[at] == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                             : text[at] == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                                            : text[at];
                    continue;
                }
                value += text[at];
            }
            const TextField* field = nullptr;
            // The lookup keeps the last matching table entry; a key that matches no text field
            // refuses the text.
            for (const TextField& f : kTextFields) {
                field = key == QLatin1String(f.name) ? &f : field;
            }
            if (!field) {
                return std::nullopt;
            }
            r.*field->member = value.toStdString();
            ++texts;
            continue;
        }
        const qsizetype valueStart = at;
        // An unquoted value runs to the next comma and is trimmed before parsing.
        while (at < end && text[at] != QLatin1Char(',')) {
            ++at;
        }
        const QString value = text.mid(valueStart, at - valueStart).trimmed();
        bool ok = false;
        if (key == QLatin1String("Width")) {
            r.width = value.toFloat(&ok);
            width = ok;
            if (!ok) {
                return std::nullopt;
            }
            continue;
        }
        // The int value is narrowed for 16-bit fields, so 70000 given for DataLen is stored as
        // 4464.
        const std::int32_t v = value.toInt(&ok);
        const NumberField* field = nullptr;
        for (const NumberField& f : kNumberFields) {
            field = key == QLatin1String(f.name) ? &f : field;
        }
        if (!ok || !field) {
            return std::nullopt;
        }
        if (field->member32) {
            r.*field->member32 = v;
        } else {
            r.*field->member16 = static_cast<std::int16_t>(v);
        }
        ++numbers;
    }
    // Every number is given; the texts are given all five or none.
    if (numbers != static_cast<int>(std::size(kNumberFields)) || !width || (texts != 0 && texts != 5)) {
        return std::nullopt;
    }
    // Texts are marked present only when all five were parsed.
    r.hasTexts = texts == 5;
    return r;
}

void ApplyColumnRecord(const ColumnAccess& column, const ColumnRecord& r, const WidthUnits& units)
{
    // Each flag and editor flag is set from whether its field is non-zero, and the width goes
    // through units.toPixels before setWidthPixels.
    column.setDataEdit(r.dataEdit);
    column.setDataAlign(r.dataAlign);
    column.setHeadAlign(r.headAlign);
    column.setDataType(r.dataType);
    column.setDataLen(r.dataLen);
    column.setWidthPixels(units.toPixels(r.width));
    column.setResize(r.resize);
    column.setFlag(TBCS_HIDDEN, r.hidden != 0);
    column.setFlag(TBCS_LOCKED, r.locked != 0);
    column.setFlag(TBCS_BOUNDCOL, r.bound != 0);
    column.setFlag(TBCS_OVERWRITE, r.overwrite != 0);
    column.setEditFlag(kEditAutoHScroll, r.editAutoHScroll != 0);
    column.setEditFlag(kEditAutoVScroll, r.editAutoVScroll != 0);
    column.setEditFlag(kEditLowercase, r.editLowercase != 0);
    column.setEditFlag(kEditUppercase, r.editUppercase != 0);
    column.setEditFlag(kEditMultiLine, r.editMultiLine != 0);
    column.setEditFlag(kEditWantReturn, r.editWantReturn != 0);
    // A record without texts sets all five texts to empty, clearing what the column held. The
    // engine's answers to the text setters are not checked.
    const std::string none;
    column.setHeading(r.hasTexts ? r.heading : none);
    column.setList(r.hasTexts ? r.list : none);
    column.setName(r.hasTexts ? r.name : none);
    column.setFormat(r.hasTexts ? r.format : none);
    column.setDefVal(r.hasTexts ? r.defVal : none);
}

ColumnRecord ReadColumnRecord(const ColumnAccess& column, const WidthUnits& units)
{
    // Flags become 0 or 1. Without a window the flag getters read true, so those fields come back
    // as 1.
    ColumnRecord r;
    r.dataEdit = column.dataEdit();
    r.dataAlign = column.dataAlign();
    r.dataLen = column.dataLen();
    r.headAlign = column.headAlign();
    r.dataType = column.dataType();
    // Uses widthPixels' corrected pixel count, so the width converts back to the column's own
    // units.
    r.width = units.fromPixels(column.widthPixels());
    r.resize = column.resize();
    r.hidden = column.flag(TBCS_HIDDEN);
    r.locked = column.flag(TBCS_LOCKED);
    r.bound = column.flag(TBCS_BOUNDCOL);
    r.overwrite = column.flag(TBCS_OVERWRITE);
    r.editAutoHScroll = column.editFlag(kEditAutoHScroll);
    r.editAutoVScroll = column.editFlag(kEditAutoVScroll);
    r.editLowercase = column.editFlag(kEditLowercase);
    r.editUppercase = column.editFlag(kEditUppercase);
    r.editMultiLine = column.editFlag(kEditMultiLine);
    r.editWantReturn = column.editFlag(kEditWantReturn);
    // A record read from the engine always carries its texts, so writing it gives the longer
    // record form.
    r.hasTexts = true;
    r.heading = column.heading();
    r.list = column.list();
    r.name = column.name();
    r.format = column.format();
    r.defVal = column.defVal();
    return r;
}

} // namespace tabulon
