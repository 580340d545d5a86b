/*
 * Keeps named values of six kinds under their case-folded names and converts the whole bag to and
 * from two forms. The text form writes one line per entry: text is quoted, bytes are in hex, fonts
 * are a font(...) call, and floats always carry a dot or exponent, so ParseValue can tell each
 * kind back by its shape. Column blobs that ReadWholeColumnBlob can read are spread over numbered
 * record lines, and fromText joins them again. The binary form is a QDataStream record of magic,
 * version, entry count and a tagged value per entry. Both readers return nullopt rather than a
 * partly filled bag.
 */
#include "control/PropertyBag.h"

#include "control/ColumnRecord.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <cctype>

namespace tabulon {

namespace {

// fromBinary rejects any data that does not start with this word followed by this version.
constexpr quint32 kBinaryMagic = 0x54425042; // "TBPB"
constexpr quint32 kBinaryVersion = 1;

// Tag byte stored before each binary value; the numbers are part of the stored format, so changing
// one makes data written earlier unreadable.
enum Tag : quint8 { kBool = 1, kInt = 2, kFloat = 3, kText = 4, kBytes = 5, kFont = 6 };

// Escapes backslash, quote, line feed, carriage return and tab so the text stays on one line;
// Unquote reverses exactly these five, e.g. a"b becomes "a\"b".
QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text at pos; pos moves past the closing quote.
std::optional<QString> Unquote(const QString& s, qsizetype& pos)
{
    // Fails unless pos is at an opening quote; on success pos ends just past the closing quote, so
    // the caller can see whether anything follows.
    if (pos >= s.size() || s[pos] != QLatin1Char('"')) {
        return std::nullopt;
    }
    QString out;
    for (++pos; pos < s.size(); ++pos) {
        const QChar c = s[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash as the last character, or followed by anything other than n, r, t, backslash
        // or quote, fails.
        if (++pos >= s.size()) {
            return std::nullopt;
        }
        switch (s[pos].unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '\\':
        case '"':
            out += s[pos];
            break;
        default:
            return std::nullopt;
        }
    }
    // Reached only when the text ends before a closing quote.
    return std::nullopt;
}

QString FloatText(float v)
{
    // Nine significant digits are enough for every float to read back to the same value.
    QString t = QString::number(static_cast<double>(v), 'g', 9);
    // A whole float such as 2.0f prints as "2", which ParseValue would take for an integer, so
    // ".0" is added; text with e or n (exponent, nan, inf) already cannot pass as an integer.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('n'))) {
        t += QStringLiteral(".0");
    }
    return t;
}

QString ValueText(const PropertyBag::Value& value)
{
    struct {
        QString operator()(bool v) const { return v ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(std::int32_t v) const { return QString::number(v); }
        QString operator()(float v) const { return FloatText(v); }
        QString operator()(const QString& v) const { return Quote(v); }
        QString operator()(const QByteArray& v) const
        {
            return QStringLiteral("bytes:") + QString::fromLatin1(v.toHex());
        }
        QString operator()(const FontDescription& f) const
        {
            auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
            // Example: font("Sans", 100000, 400, 0, true, false, false) for a 10-point italic
            // font, the size being points times 10000.
            return QStringLiteral("font(%1, %2, %3, %4, %5, %6, %7)")
                .arg(Quote(f.name))
                .arg(f.size)
                .arg(f.weight)
                .arg(f.charset)
                .arg(flag(f.italic), flag(f.underline), flag(f.strikethrough));
        }
    } visitor;
    return std::visit(visitor, value);
}

std::optional<bool> BoolText(const QString& t)
{
    // Only the exact lowercase words count; "True" or "1" are not bools.
    if (t == QLatin1String("true")) {
        return true;
    }
    if (t == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<FontDescription> FontText(const QString& t)
{
    if (!t.startsWith(QLatin1String("font(")) || !t.endsWith(QLatin1Char(')'))) {
        return std::nullopt;
    }
    // Position 5 is just past "font(", where the quoted name must begin.
    qsizetype pos = 5;
    const auto name = Unquote(t, pos);
    if (!name) {
        return std::nullopt;
    }
    // The rest, without the closing parenthesis, starts with the comma after the name; skipping
    // empty parts drops the empty piece before it, so a well-formed font yields exactly six
    // pieces.
    const QStringList rest = t.mid(pos, t.size() - pos - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (rest.size() != 6) {
        return std::nullopt;
    }
    FontDescription f;
    f.name = *name;
    bool ok1 = false;
    bool ok2 = false;
    bool ok3 = false;
    // Each number must convert completely after trimming, and weight and charset must fit 16 bits;
    // any failure rejects the whole font.
    f.size = rest[0].trimmed().toLongLong(&ok1);
    f.weight = rest[1].trimmed().toShort(&ok2);
    f.charset = rest[2].trimmed().toShort(&ok3);
    const auto italic = BoolText(rest[3].trimmed());
    const auto underline = BoolText(rest[4].trimmed());
    const auto strike = BoolText(rest[5].trimmed());
    if (!ok1 || !ok2 || !ok3 || !italic || !underline || !strike) {
        return std::nullopt;
    }
    f.italic = *italic;
    f.underline = *underline;
    f.strikethrough = *strike;
    return f;
}

std::optional<PropertyBag::Value> ParseValue(const QString& t)
{
    // Kinds are tried in this order: true/false, quoted text, bytes:, font(, 32-bit integer,
    // float. So "3" becomes an int and "3.0" a float, while 3000000000 fails toInt and is kept as
    // a float.
    if (const auto b = BoolText(t)) {
        return PropertyBag::Value{*b};
    }
    if (t.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        const auto text = Unquote(t, pos);
        // The quoted text must take the whole value; anything after the closing quote is an error.
        if (!text || pos != t.size()) {
            return std::nullopt;
        }
        return PropertyBag::Value{*text};
    }
    if (t.startsWith(QLatin1String("bytes:"))) {
        const QByteArray hex = t.mid(6).toLatin1();
        // The hex is checked here so that an odd length or a non-hex character is an error;
        // "bytes:" with nothing after it gives an empty byte array.
        if (hex.size() % 2 != 0) {
            return std::nullopt;
        }
        for (char c : hex) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
        }
        return PropertyBag::Value{QByteArray::fromHex(hex)};
    }
    if (t.startsWith(QLatin1String("font("))) {
        if (const auto f = FontText(t)) {
            return PropertyBag::Value{*f};
        }
        return std::nullopt;
    }
    bool ok = false;
    const std::int32_t i = t.toInt(&ok);
    if (ok) {
        return PropertyBag::Value{i};
    }
    const float f = t.toFloat(&ok);
    if (ok) {
        return PropertyBag::Value{f};
    }
    return std::nullopt;
}

} // namespace

void PropertyBag::write(const QString& name, Value value)
{
    // The key is folded, but the pair keeps the name as given, so writing "Width" after "width"
    // replaces both the value and the spelling toText writes.
    values_[name.toCaseFolded()] = {name, std::move(value)};
}

const PropertyBag::Value* PropertyBag::find(const QString& name) const
{
    const auto it = values_.find(name.toCaseFolded());
    // The pointer stays valid until this entry is removed or the bag is destroyed.
    return it == values_.end() ? nullptr : &it->second.second;
}

void PropertyBag::remove(const QString& name)
{
    values_.erase(name.toCaseFolded());
}

QString PropertyBag::toText() const
{
    QString out;
    // Entries come out in folded-name order, the map's own order.
    for (const auto& [key, entry] : values_) {
        // A column blob is written as its records, one line each, when that form gives its bytes back.
        const auto* bytes = std::get_if<QByteArray>(&entry.second);
        // A byte value that ReadWholeColumnBlob cannot read falls through to the plain bytes:
        // form.
        const auto records = bytes ? ReadWholeColumnBlob(*bytes) : std::nullopt;
        if (records) {
            // Example: a two-record blob named Col gives "Col = columns(2)", then "Col.0 =
            // column(...)" and "Col.1 = column(...)".
            out += entry.first + QStringLiteral(" = columns(%1)\n").arg(records->size());
            for (std::size_t i = 0; i < records->size(); ++i) {
                out += entry.first + QStringLiteral(".%1 = ").arg(i) + ColumnRecordText((*records)[i]) +
                       QLatin1Char('\n');
            }
            continue;
        }
        out += entry.first + QStringLiteral(" = ") + ValueText(entry.second) + QLatin1Char('\n');
    }
    return out;
}

std::optional<PropertyBag> PropertyBag::fromText(const QString& text, QString* error)
{
    PropertyBag bag;
    // Counts and records are only collected while lines are read, so record lines may come before
    // or after their columns(n) line.
    std::map<QString, int> blobs;            // name -> record count
    std::map<QString, ColumnRecord> records; // folded "name.i" -> record
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return left by CR LF line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 demands a name before "="; a line with no "=" or starting with it gets an empty
        // name and is reported.
        const QString name = eq > 0 ? line.left(eq).trimmed() : QString();
        const QString valueText = eq > 0 ? line.mid(eq + 1).trimmed() : QString();
        bool read = false;
        if (valueText.startsWith(QLatin1String("columns(")) && valueText.endsWith(QLatin1Char(')'))) {
            bool ok = false;
            const int count = valueText.mid(8, valueText.size() - 9).toInt(&ok);
            if (ok && count >= 0 && !name.isEmpty()) {
                // A second columns line for the same name replaces the count.
                blobs[name] = count;
                read = true;
            }
        } else if (valueText.startsWith(QLatin1String("column("))) {
            if (const auto record = ColumnRecordFromText(valueText); record && !name.isEmpty()) {
                records[name.toCaseFolded()] = *record;
                read = true;
            }
        } else if (const auto value = ParseValue(valueText); value && !name.isEmpty()) {
            bag.write(name, *value);
            read = true;
        }
        // The reported line number counts from 1 and includes blank and comment lines.
        if (!read) {
            if (error) {
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(line);
            }
            return std::nullopt;
        }
    }
    // Each column blob takes its records name.0, name.1, ...; a missing or left-over record is an error.
    for (const auto& [name, count] : blobs) {
        std::vector<ColumnRecord> columns;
        for (int i = 0; i < count; ++i) {
            // Record names are matched folded, so "col.0" satisfies a list named Col.
            const auto it = records.find(QStringLiteral("%1.%2").arg(name).arg(i).toCaseFolded());
            if (it == records.end()) {
                if (error) {
                    *error = QStringLiteral("%1.%2 is missing").arg(name).arg(i);
                }
                return std::nullopt;
            }
            columns.push_back(it->second);
            // Erasing each claimed record leaves only strays for the check after the loop.
            records.erase(it);
        }
        // Written after every line is read, so it replaces a plain value of the same name given
        // anywhere in the text.
        bag.write(name, WriteColumnBlob(columns));
    }
    if (!records.empty()) {
        if (error) {
            *error = QStringLiteral("%1 belongs to no column list").arg(records.begin()->first);
        }
        return std::nullopt;
    }
    return bag;
}

QByteArray PropertyBag::toBinary() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is fixed so that the encoding does not follow the running Qt version;
    // fromBinary sets the same one.
    out.setVersion(QDataStream::Qt_6_0);
    // Header of magic, version and entry count as 32-bit words; then, per entry, the name, a tag
    // byte and the value.
    out << kBinaryMagic << kBinaryVersion << static_cast<quint32>(values_.size());
    for (const auto& [key, entry] : values_) {
        out << entry.first;
        const Value& v = entry.second;
        if (const auto* b = std::get_if<bool>(&v)) {
            out << quint8{kBool} << *b;
        } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
            out << quint8{kInt} << qint32{*i};
        } else if (const auto* f = std::get_if<float>(&v)) {
            // Floats take 4 bytes; fromBinary sets single precision before reading anything, so
            // both sides agree.
            out.setFloatingPointPrecision(QDataStream::SinglePrecision);
            out << quint8{kFloat} << *f;
        } else if (const auto* t = std::get_if<QString>(&v)) {
            out << quint8{kText} << *t;
        } else if (const auto* bytes = std::get_if<QByteArray>(&v)) {
            out << quint8{kBytes} << *bytes;
        } else if (const auto* font = std::get_if<FontDescription>(&v)) {
            // Explicit widths: size as 64 bits, weight and charset as 16 bits, in the order
            // fromBinary reads them.
            out << quint8{kFont} << font->name << qint64{font->size} << qint16{font->weight}
                << qint16{font->charset} << font->italic << font->underline << font->strikethrough;
        }
    }
    return data;
}

std::optional<PropertyBag> PropertyBag::fromBinary(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    // A short header leaves the status not Ok, so it fails here too, as do a foreign magic or
    // another version.
    if (in.status() != QDataStream::Ok || magic != kBinaryMagic || version != kBinaryVersion) {
        return std::nullopt;
    }
    PropertyBag bag;
    // count comes from the data; one larger than the stored entries fails once the stream runs
    // out.
    for (quint32 n = 0; n < count; ++n) {
        QString name;
        quint8 tag = 0;
        in >> name >> tag;
        Value value;
        switch (tag) {
        case kBool: {
            bool b = false;
            in >> b;
            value = b;
            break;
        }
        case kInt: {
            qint32 i = 0;
            in >> i;
            value = std::int32_t{i};
            break;
        }
        case kFloat: {
            float f = 0;
            in >> f;
            value = f;
            break;
        }
        case kText: {
            QString t;
            in >> t;
            value = t;
            break;
        }
        case kBytes: {
            QByteArray b;
            in >> b;
            value = b;
            break;
        }
        case kFont: {
            FontDescription f;
            qint64 size = 0;
            qint16 weight = 0;
            qint16 charset = 0;
            in >> f.name >> size >> weight >> charset >> f.italic >> f.underline >> f.strikethrough;
            f.size = size;
            f.weight = weight;
            f.charset = charset;
            value = f;
            break;
        }
        default:
            // An unknown tag stops reading, because the size of its value is unknown.
            return std::nullopt;
        }
        // The status is checked once per entry, after its value, so a read past the end anywhere
        // in the entry is caught; an empty name is rejected too.
        if (in.status() != QDataStream::Ok || name.isEmpty()) {
            return std::nullopt;
        }
        // Names fold on write, so of two entries that differ only in case, the later one stays.
        bag.write(name, value);
    }
    return bag;
}

} // namespace tabulon
