/*
 * Turns the JSON text of a report layout into a Layout value and checks it while reading.
 * ParseLayout parses the text, then reads the page, the base font, the tables and each band with
 * its items, in that order. The readers in the anonymous namespace each read one part and throw
 * Invalid at the first bad value. ParseLayout catches that once and puts in front of it the place
 * it was reading. Any key left out keeps the default from the Layout, Item or FontSettings
 * initializers. Fields then lists every field name the finished layout reads.
 */
#include "platform/report/Layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QSizeF>

namespace report {

namespace {

// A layout error carries the place it was found, so a broken file names its own fault.
struct Invalid {
    // Holds only the fault itself; ParseLayout adds the place it was reading when it catches the
    // Invalid.
    QString text;
};

// Reads an optional length. A missing key gives fallback, but a key that is present and not a
// number, or is negative, throws. Zero is accepted, so callers that need a positive size check it
// themselves, as ReadItem does for width and ReadPage for the content width.
double Number(const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble() || value.toDouble() < 0)
        throw Invalid{QStringLiteral("\"%1\" muss eine Zahl in Millimetern sein").arg(QLatin1String(key))};
    return value.toDouble();
}

FontSettings ReadFont(const QJsonValue& value, const FontSettings& base)
{
    // Starts from base so each key left out is inherited; an item font of {"bold": true} keeps the
    // layout's family and size.
    FontSettings font = base;
    if (value.isUndefined())
        return font;
    if (!value.isObject())
        throw Invalid{QStringLiteral("\"font\" muss ein Objekt sein")};
    const QJsonObject object = value.toObject();
    // These getters return the given default when the key is missing or has another type, so a
    // wrongly typed key keeps the base value instead of throwing.
    font.family = object.value(QLatin1String("family")).toString(font.family);
    font.size = object.value(QLatin1String("size")).toDouble(font.size);
    font.bold = object.value(QLatin1String("bold")).toBool(font.bold);
    font.italic = object.value(QLatin1String("italic")).toBool(font.italic);
    // Checked after merging, so a size of 0 or below fails whether it is written here or
    // inherited.
    if (font.size <= 0)
        throw Invalid{QStringLiteral("die Schriftgrösse muss grösser als 0 sein")};
    return font;
}

ItemType ReadItemType(const QString& type)
{
    if (type == QLatin1String("text"))
        return ItemType::Text;
    if (type == QLatin1String("field"))
        return ItemType::Field;
    if (type == QLatin1String("sum"))
        return ItemType::Sum;
    if (type == QLatin1String("count"))
        return ItemType::Count;
    if (type == QLatin1String("line"))
        return ItemType::Line;
    throw Invalid{QStringLiteral("unbekannte Elementart \"%1\"").arg(type)};
}

BandKind ReadBandKind(const QString& kind)
{
    if (kind == QLatin1String("reportHeader"))
        return BandKind::ReportHeader;
    if (kind == QLatin1String("pageHeader"))
        return BandKind::PageHeader;
    if (kind == QLatin1String("detail"))
        return BandKind::Detail;
    if (kind == QLatin1String("summary"))
        return BandKind::Summary;
    if (kind == QLatin1String("pageFooter"))
        return BandKind::PageFooter;
    throw Invalid{QStringLiteral("unbekannte Bandart \"%1\"").arg(kind)};
}

Align ReadAlign(const QString& align)
{
    // A missing "align" reads as an empty string and so means left.
    if (align.isEmpty() || align == QLatin1String("left"))
        return Align::Left;
    if (align == QLatin1String("center"))
        return Align::Center;
    if (align == QLatin1String("right"))
        return Align::Right;
    throw Invalid{QStringLiteral("unbekannte Ausrichtung \"%1\"").arg(align)};
}

Item ReadItem(const QJsonObject& object, const FontSettings& baseFont)
{
    Item item;
    // A missing or non-string "type" reads as empty and fails in ReadItemType.
    item.type = ReadItemType(object.value(QLatin1String("type")).toString());
    item.x = Number(object, "x", 0);
    item.y = Number(object, "y", 0);
    item.width = Number(object, "width", 0);
    item.height = Number(object, "height", 0);
    item.align = ReadAlign(object.value(QLatin1String("align")).toString());
    item.font = ReadFont(object.value(QLatin1String("font")), baseFont);
    item.text = object.value(QLatin1String("text")).toString();
    item.field = object.value(QLatin1String("field")).toString();
    item.format = object.value(QLatin1String("format")).toString();
    item.prefix = object.value(QLatin1String("prefix")).toString();
    item.suffix = object.value(QLatin1String("suffix")).toString();
    item.grow = object.value(QLatin1String("grow")).toBool(false);
    // The fallback is Item's own default thickness, so a line without "thickness" keeps it.
    item.thickness = Number(object, "thickness", item.thickness);
    item.hideIfZero = object.value(QLatin1String("hideIfZero")).toString();
    // Field and Sum items print a column value and so need its name; Text and Count items do not.
    if ((item.type == ItemType::Field || item.type == ItemType::Sum) && item.field.isEmpty())
        throw Invalid{QStringLiteral("ein Feld- oder Summenelement braucht \"field\"")};
    // Every item except a line needs a positive width; a field with "width": 0 or no width at all
    // fails here.
    if (item.type != ItemType::Line && item.width <= 0)
        throw Invalid{QStringLiteral("ein Textelement braucht eine Breite (\"width\")")};
    return item;
}

void ReadPage(const QJsonObject& page, Layout& layout)
{
    const QString size = page.value(QLatin1String("size")).toString();
    if (!size.isEmpty()) {
        // Only "A4" is known; any other named size fails.
        if (size != QLatin1String("A4"))
            throw Invalid{QStringLiteral("unbekanntes Papierformat \"%1\"").arg(size)};
        // Qt gives the size in millimetres, the layout's unit, in portrait, so width is less than
        // height.
        const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
        layout.a4 = true;
        layout.pageWidth = a4.width();
        layout.pageHeight = a4.height();
        const QString orientation = page.value(QLatin1String("orientation")).toString();
        if (orientation == QLatin1String("landscape")) {
            layout.landscape = true;
            // Landscape swaps the two, so pageWidth is always the width as printed.
            std::swap(layout.pageWidth, layout.pageHeight);
        } else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
            throw Invalid{QStringLiteral("unbekannte Lage der Seite \"%1\"").arg(orientation)};
    } else {
        layout.pageWidth = Number(page, "width", 0);
        const QJsonValue height = page.value(QLatin1String("height"));
        // toString of a number gives an empty string, so only the literal "content" selects roll
        // paper, and pageHeight then keeps its earlier value; any number goes on to Number.
        if (height.toString() == QLatin1String("content"))
            layout.heightFromContent = true;
        else
            layout.pageHeight = Number(page, "height", 0);
        if (layout.pageWidth <= 0 || (!layout.heightFromContent && layout.pageHeight <= 0))
            throw Invalid{
                QStringLiteral("die Seite braucht ein Papierformat oder eine Breite und eine Höhe")};
    }
    // A missing or non-object "margins" gives an empty object, so each side keeps its current
    // value, which is 10 unless it was already set.
    const QJsonObject margins = page.value(QLatin1String("margins")).toObject();
    layout.marginLeft = Number(margins, "left", layout.marginLeft);
    layout.marginTop = Number(margins, "top", layout.marginTop);
    layout.marginRight = Number(margins, "right", layout.marginRight);
    layout.marginBottom = Number(margins, "bottom", layout.marginBottom);
    // The margins must leave room across the page: roll paper 80 wide with left and right margins
    // of 40 leaves 0 and fails. The height is not checked this way.
    if (layout.ContentWidth() <= 0)
        throw Invalid{QStringLiteral("die Ränder lassen keinen Platz auf der Seite")};
}

} // namespace

QStringList Layout::Fields() const
{
    // Collects, for each band in order, the band's condition field, then each item's field and
    // condition field.
    QStringList fields;
    for (const Band& band : bands) {
        if (!band.hideIfZero.isEmpty())
            fields << band.hideIfZero;
        for (const Item& item : band.items) {
            if (item.type == ItemType::Field || item.type == ItemType::Sum)
                fields << item.field;
            if (!item.hideIfZero.isEmpty())
                fields << item.hideIfZero;
        }
    }
    // Keeps the first occurrence of each name, so the order follows the layout. Names stay as
    // written, so "Betrag" and "Table.Betrag" are two entries.
    fields.removeDuplicates();
    return fields;
}

std::optional<Layout> ParseLayout(const QByteArray& json, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A null document means the text is not JSON; offset is the character at which parsing
    // stopped.
    if (document.isNull()) {
        error = parseError.errorString() + QStringLiteral(" bei Zeichen %1").arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = QStringLiteral("die Vorlage ist kein JSON-Objekt");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    Layout layout;
    // where names the part being read and moves forward before each step. A bad align in the third
    // item of the second band therefore reports "Band 2, Element 3: " followed by the fault.
    QString where = QStringLiteral("Seite");
    try {
        layout.name = root.value(QLatin1String("name")).toString();
        // A missing "page" gives an empty object, which takes the custom-size branch and fails for
        // lack of a width.
        ReadPage(root.value(QLatin1String("page")).toObject(), layout);
        where = QStringLiteral("Schrift");
        // The base font for every item: the family shown applies only if the root "font" leaves
        // family out, and the size starts at FontSettings' default of 9.
        const FontSettings baseFont =
            ReadFont(root.value(QLatin1String("font")), FontSettings{QStringLiteral("DejaVu Sans")});
        layout.detailTable = root.value(QLatin1String("detail")).toString();
        // Entries that are not strings become empty strings in the list.
        for (const QJsonValue& table : root.value(QLatin1String("tables")).toArray())
            layout.singleRowTables << table.toString();
        const QJsonArray bands = root.value(QLatin1String("bands")).toArray();
        for (qsizetype b = 0; b < bands.size(); ++b) {
            where = QStringLiteral("Band %1").arg(b + 1);
            // A band entry that is not an object becomes an empty one and then fails on its
            // missing kind.
            const QJsonObject object = bands.at(b).toObject();
            Band band;
            band.kind = ReadBandKind(object.value(QLatin1String("kind")).toString());
            band.height = Number(object, "height", 0);
            band.hideIfZero = object.value(QLatin1String("hideIfZero")).toString();
            const QJsonArray items = object.value(QLatin1String("items")).toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                where = QStringLiteral("Band %1, Element %2").arg(b + 1).arg(i + 1);
                band.items << ReadItem(items.at(i).toObject(), baseFont);
            }
            // A layout without "detail" fails only if it has a detail band.
            if (band.kind == BandKind::Detail && layout.detailTable.isEmpty())
                throw Invalid{QStringLiteral("ein Detailband braucht die Tabelle \"detail\"")};
            layout.bands << band;
        }
    } catch (const Invalid& invalid) {
        // The place comes first, then the fault, in one message for the caller.
        error = where + QStringLiteral(": ") + invalid.text;
        return std::nullopt;
    }
    return layout;
}

} // namespace report
