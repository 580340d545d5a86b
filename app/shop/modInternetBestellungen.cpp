#include "app/shop/modInternetBestellungen.h"

#include "app/core/modMDI.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QVariantList>

#include <cmath>

namespace shop {

namespace {

// The tags of one order in the order of the table's columns; ID and TOTAL are numbers.
struct TagColumn {
    QLatin1StringView tag;
    QLatin1StringView column;
};
constexpr TagColumn Columns[] = {
    {QLatin1StringView("ID"), QLatin1StringView("lng_ID")},
    {QLatin1StringView("FIRMA"), QLatin1StringView("txt_Firma")},
    {QLatin1StringView("NAME"), QLatin1StringView("txt_Name")},
    {QLatin1StringView("VORNAME"), QLatin1StringView("txt_Vorname")},
    {QLatin1StringView("STRASSE"), QLatin1StringView("txt_Strasse")},
    {QLatin1StringView("ETAGE"), QLatin1StringView("txt_Etage")},
    {QLatin1StringView("PLZORT"), QLatin1StringView("txt_PLZOrt")},
    {QLatin1StringView("TELEFON"), QLatin1StringView("txt_Telefon")},
    {QLatin1StringView("EMAIL"), QLatin1StringView("txt_EMail")},
    {QLatin1StringView("VERSANDART"), QLatin1StringView("txt_Versandart")},
    {QLatin1StringView("VERSANDZEIT"), QLatin1StringView("txt_Versandzeit")},
    {QLatin1StringView("ANMERKUNG"), QLatin1StringView("txt_Anmerkungen")},
    {QLatin1StringView("TOTAL"), QLatin1StringView("dbl_Total")},
};
constexpr qsizetype IdColumn = 0;
constexpr qsizetype TotalColumn = 12;
// No web order of a restaurant comes near this; a total beyond it is a fault of the shop, not an order.
constexpr double MaxTotal = 1000000.0;

qsizetype Find(const QString& reply, qsizetype from, const QString& tag)
{
    return reply.indexOf(tag, from, Qt::CaseInsensitive);
}

// The value of one tag pair inside the record that runs from recordStart to recordEnd (the position of
// its "</RECORD>"); the tags may stand in any order. nullopt when a tag is missing from the record or the
// closing tag comes first, so a record never takes a value of the next one.
std::optional<QString> TagValue(const QString& reply, qsizetype recordStart, qsizetype recordEnd,
                                QLatin1StringView tag)
{
    const QString opening = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString closing = QLatin1String("</") + tag + QLatin1Char('>');
    const qsizetype open = Find(reply, recordStart, opening);
    const qsizetype close = Find(reply, recordStart, closing);
    if (open < 0 || close < 0 || close >= recordEnd)
        return std::nullopt;
    const qsizetype start = open + opening.size();
    if (close < start)
        return std::nullopt;
    return reply.mid(start, close - start);
}

// The shop writes its numbers with "." as the decimal sign whatever the locale of this machine, and
// without thousands separators: "1,250" is no number rather than 1250.
QLocale ShopNumbers()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

std::optional<QVariant> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = ShopNumbers().toInt(text.trimmed(), &ok);
    return ok ? std::optional<QVariant>(value) : std::nullopt;
}

std::optional<QVariant> Number(const QString& text)
{
    bool ok = false;
    const double value = ShopNumbers().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<QVariant>(value) : std::nullopt;
}

// The records of a tag-text list, each from its "<RECORD>" to the position of its "</RECORD>"; nullopt
// without "<BESTELLUNGEN>" or when a record is never closed.
std::optional<QList<std::pair<qsizetype, qsizetype>>> Records(const QString& reply)
{
    const qsizetype list = Find(reply, 0, QStringLiteral("<BESTELLUNGEN>"));
    if (list < 0)
        return std::nullopt;
    QList<std::pair<qsizetype, qsizetype>> records;
    qsizetype record = Find(reply, list, QStringLiteral("<RECORD>"));
    while (record >= 0) {
        const qsizetype end = Find(reply, record, QStringLiteral("</RECORD>"));
        if (end < 0)
            return std::nullopt;
        records.append({record, end});
        // The next record is looked for after this record's closing tag, so every pass moves on.
        record = Find(reply, end, QStringLiteral("<RECORD>"));
    }
    return records;
}

// A total may also come with "," as its decimal sign ("12,50"), as shops set up for a German locale
// write it; a text with both signs stays no number.
std::optional<QVariant> Total(const QString& text)
{
    QString number = text.trimmed();
    if (!number.contains(QLatin1Char('.')) && number.count(QLatin1Char(',')) == 1)
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<QVariant> total = Number(number);
    if (!total || total->toDouble() < 0 || total->toDouble() > MaxTotal)
        return std::nullopt;
    return total;
}

// The shop numbers its orders from 1 on.
std::optional<QVariant> OrderId(const QString& text)
{
    const std::optional<QVariant> id = WholeNumber(text);
    if (!id || id->toInt() < 0)
        return std::nullopt;
    return id;
}

// A value of the shop as a message may show it: on one line, not longer than 20 characters, "leer" for
// an empty one.
QString Shown(const QString& value)
{
    const QString line = value.simplified();
    if (line.isEmpty())
        return QStringLiteral("leer");
    return line.size() > 20 ? line.left(20) + QStringLiteral("…") : line;
}

// The requests for the order list are numbered as they are sent: the number of the last one sent, and the
// number of the request whose reply was stored last.
quint64 LastRequest = 0;
quint64 NewestImported = 0;
// Web orders deleted here, each with the number of the last request sent before its delete was complete.
QHash<qint64, quint64> DeletedBefore;

QString InsertStatement()
{
    QStringList columns;
    QStringList placeholders;
    for (const TagColumn& column : Columns) {
        columns.append(column.column);
        placeholders.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO tbl_WebShop_Bestellungen_Master (%1) VALUES (%2)")
        .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

} // namespace

std::optional<QList<QVariantList>> ParseWebShopBestellungen(const QString& reply, QStringList* ausgelassen)
{
    const auto records = Records(reply);
    if (!records)
        return std::nullopt;
    QList<QVariantList> orders;
    QSet<int> ids;
    auto leaveOut = [ausgelassen](const QString& record, const QString& fault) {
        if (ausgelassen)
            ausgelassen->append(QStringLiteral("%1 (%2)").arg(record, fault));
    };
    for (qsizetype index = 0; index < records->size(); ++index) {
        const auto& [record, end] = records->at(index);
        // A record is named by its order number where it has one, else by its place in the list.
        const std::optional<QString> idText = TagValue(reply, record, end, Columns[IdColumn].tag);
        const std::optional<QVariant> id = idText ? OrderId(*idText) : std::nullopt;
        if (!id) {
            leaveOut(QStringLiteral("Eintrag %1").arg(index + 1),
                     idText ? QStringLiteral("ID: ") + Shown(*idText) : QStringLiteral("ID fehlt"));
            continue;
        }
        const QString name = QStringLiteral("Bestellung %1").arg(id->toInt());
        QVariantList values;
        QString fault;
        for (qsizetype i = 0; i < qsizetype(std::size(Columns)) && fault.isEmpty(); ++i) {
            const std::optional<QString> text = TagValue(reply, record, end, Columns[i].tag);
            if (!text) {
                fault = QString(Columns[i].tag) + QStringLiteral(" fehlt");
            } else if (i == IdColumn) {
                values.append(*id);
            } else if (i == TotalColumn) {
                const std::optional<QVariant> total = Total(*text);
                if (total)
                    values.append(*total);
                else
                    fault = QStringLiteral("TOTAL: ") + Shown(*text);
            } else {
                values.append(*text);
            }
        }
        if (!fault.isEmpty()) {
            leaveOut(name, fault);
            continue;
        }
        // The shop lists an order once; should it send one twice, the first stands and the list is kept.
        if (!ids.contains(values[IdColumn].toInt())) {
            ids.insert(values[IdColumn].toInt());
            orders.append(values);
        }
    }
    return orders;
}

std::optional<QList<WebBestellZeile>> ParseWebShopBestellungDetails(const QString& reply)
{
    const auto records = Records(reply);
    if (!records)
        return std::nullopt;
    QList<WebBestellZeile> lines;
    for (const auto& [record, end] : *records) {
        const std::optional<QString> isProdukt = TagValue(reply, record, end, QLatin1StringView("ISPRODUKT"));
        const std::optional<QString> produktId = TagValue(reply, record, end, QLatin1StringView("PRODUKTID"));
        const std::optional<QString> anzahl = TagValue(reply, record, end, QLatin1StringView("ANZAHL"));
        if (!isProdukt || !produktId || !anzahl)
            return std::nullopt;
        const std::optional<QVariant> id = WholeNumber(*produktId);
        if (!id || !Number(*anzahl))
            return std::nullopt;
        WebBestellZeile line;
        const std::optional<QVariant> kind = Number(*isProdukt);
        line.isProdukt = kind && kind->toDouble() == 1;
        line.produktId = id->toInt();
        line.anzahl = anzahl->trimmed();
        if (!line.isProdukt) {
            const std::optional<QString> bezeichnung =
                TagValue(reply, record, end, QLatin1StringView("BEZEICHNUNG"));
            if (!bezeichnung)
                return std::nullopt;
            line.bezeichnung = *bezeichnung;
        }
        lines.append(line);
    }
    return lines;
}

quint64 WebShopBestellungenAngefragt()
{
    return ++LastRequest;
}

void WebShopBestellungGeloescht(qint64 id)
{
    // Every request sent so far, up to this number, may have been answered from the list before the delete.
    DeletedBefore.insert(id, LastRequest);
}

WebBestellungenSignal& WebBestellungenGeaendert()
{
    static WebBestellungenSignal signal;
    return signal;
}

std::optional<int> ImportWebShopBestellungen(const QString& reply, std::optional<quint64> request,
                                             WebShopImportDetails* details)
{
    db::Connection& connection = core::MainConnection;
    const quint64 number = request ? *request : WebShopBestellungenAngefragt();
    QStringList ausgelassen;
    std::optional<QList<QVariantList>> orders = ParseWebShopBestellungen(reply, &ausgelassen);
    if (!orders)
        return std::nullopt;
    // The shop built this reply before it built one that is stored already.
    if (number < NewestImported) {
        if (details)
            details->veraltet = true;
        return 0;
    }
    if (details)
        details->ausgelassen = ausgelassen;
    orders->removeIf([number](const QVariantList& values) {
        const auto deleted = DeletedBefore.constFind(values[IdColumn].toLongLong());
        return deleted != DeletedBefore.cend() && number <= *deleted;
    });

    db::Transaction transaction(connection);
    connection.Execute(QStringLiteral("DELETE FROM tbl_WebShop_Bestellungen_Master"));
    const QString insert = InsertStatement();
    for (const QVariantList& values : *orders)
        connection.Execute(insert, values);
    transaction.Commit();

    NewestImported = number;
    DeletedBefore.removeIf(
        [number](const QHash<qint64, quint64>::iterator deleted) { return number > *deleted; });
    WebBestellungenGeaendert().Melde();
    return int(orders->size());
}

} // namespace shop
