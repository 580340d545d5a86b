/*
 * Order-line articles are found here by id, or by the first match of a typed prefix, within one
 * price group. Products and extras are read by two statements with the same seven-column layout,
 * so First maps either into an Artikel. PrefixPattern turns a typed beginning into a LIKE pattern
 * with escaped wildcards. The picker statements are returned as text for callers that bind their
 * own values.
 */
#include "app/orders/ArtikelSuche.h"

#include "app/core/modMDI.h"

#include <QSqlQuery>
#include <QVariant>

namespace orders {

namespace {

// %1 takes the condition together with its ORDER BY, so LIMIT 1 keeps the first row of that order.
// The column name with ü is quoted as an identifier.
const QString kProdukt = QStringLiteral(
    "SELECT lng_ID, txt_Kurzzeichen, txt_Produkt, \"txt_Stückelung\", lng_Einheit, dbl_Preis, lng_MWSt "
    "FROM view_Verwaltung_Produkte WHERE lng_Gruppe = ? AND %1 LIMIT 1");
// The empty literal fills the code column, so extras line up with products column by column.
const QString kExtra =
    QStringLiteral("SELECT lng_ID, '', txt_Extra, \"txt_Stückelung\", lng_Einheit, dbl_Preis, lng_MWSt "
                   "FROM view_Verwaltung_ProdukteExtras WHERE lng_Gruppe = ? AND %1 LIMIT 1");

std::optional<Artikel> First(const QString& sql, const QVariantList& values)
{
    // Only the first row is read; its columns are mapped by position into the Artikel fields.
    QSqlQuery row = core::MainConnection.Query(sql, values);
    if (!row.next()) {
        return std::nullopt;
    }
    return Artikel{row.value(0).toInt(),    row.value(1).toString(), row.value(2).toString(),
                   row.value(3).toString(), row.value(4).toInt(),    row.value(5).toDouble(),
                   row.value(6).toInt()};
}

} // namespace

QString PrefixPattern(const QString& anfang)
{
    QString pattern;
    pattern.reserve(anfang.size() + 1);
    for (const QChar c : anfang) {
        // Backslash, "%" and "_" each get a backslash. For example, "5%_a" becomes "5\%\_a%",
        // which matches only texts that literally begin with "5%_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            pattern += QLatin1Char('\\');
        }
        pattern += c;
    }
    // An empty anfang would yield "%", which matches everything; the Find functions refuse blank
    // texts before getting here.
    return pattern + QLatin1Char('%');
}

std::optional<Artikel> FindProduktByID(qint32 id, int gruppe)
{
    if (id <= 0) {
        return std::nullopt;
    }
    // Values are bound in placeholder order: price group first, then id.
    return First(kProdukt.arg(QStringLiteral("lng_ID = ?")), {gruppe, id});
}

std::optional<Artikel> FindProduktByKurzzeichen(const QString& anfang, int gruppe)
{
    // The blank test uses trimmed(), but the pattern is built from anfang as given. So leading
    // blanks are part of the prefix.
    if (anfang.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // The lowest code in case-insensitive order wins, and lng_ID breaks ties between equal codes.
    return First(kProdukt.arg(QStringLiteral("txt_Kurzzeichen LIKE ? ESCAPE '\\' "
                                             "ORDER BY txt_Kurzzeichen COLLATE DE_NOCASE, lng_ID")),
                 {gruppe, PrefixPattern(anfang)});
}

std::optional<Artikel> FindProduktByName(const QString& anfang, int gruppe)
{
    if (anfang.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return First(kProdukt.arg(QStringLiteral("txt_Produkt LIKE ? ESCAPE '\\' "
                                             "ORDER BY txt_Produkt COLLATE DE_NOCASE, lng_ID")),
                 {gruppe, PrefixPattern(anfang)});
}

std::optional<Artikel> FindExtraByID(qint32 id, int gruppe)
{
    if (id <= 0) {
        return std::nullopt;
    }
    return First(kExtra.arg(QStringLiteral("lng_ID = ?")), {gruppe, id});
}

std::optional<Artikel> FindExtraByName(const QString& anfang, int gruppe)
{
    if (anfang.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return First(kExtra.arg(QStringLiteral("txt_Extra LIKE ? ESCAPE '\\' "
                                           "ORDER BY txt_Extra COLLATE DE_NOCASE, lng_ID")),
                 {gruppe, PrefixPattern(anfang)});
}

QList<Kategorie> ProduktKategorienListe()
{
    QList<Kategorie> liste;
    QSqlQuery rows = core::MainConnection.Query(
        QStringLiteral("SELECT lng_ID, txt_ProduktGruppe FROM tbl_Verwaltung_ProdukteKategorien ORDER BY "
                       "lng_Reihenfolge ASC"));
    while (rows.next()) {
        liste << Kategorie{rows.value(0).toInt(), rows.value(1).toString()};
    }
    return liste;
}

QString ProdukteListeStatement()
{
    // Two bound values in this order: category, then price group. flag_Status = 0 keeps the active
    // products.
    return QStringLiteral("SELECT lng_ID, txt_Kurzzeichen FROM view_Verwaltung_Produkte "
                          "WHERE lng_ProduktGruppe = ? AND lng_Gruppe = ? AND flag_Status = 0 "
                          "ORDER BY lng_Reihenfolge ASC");
}

QString ExtrasListeStatement()
{
    // The link table ties extras to products. The one bound value is the product id, and only
    // active extras are kept.
    return QStringLiteral("SELECT e.lng_ID, e.txt_Extra FROM tbl_Verwaltung_ProdukteExtras AS e "
                          "INNER JOIN tbl_Verwaltung_Produkte_Extras AS l ON e.lng_ID = l.lng_ProduktExtraID "
                          "WHERE l.lng_ProduktID = ? AND e.flag_Status = 0 ORDER BY e.lng_Reihenfolge ASC");
}

} // namespace orders
