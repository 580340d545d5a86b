/*
 * Builds the SQL and the bound values of the product and category turnover reports. Head, From and
 * GroupBy assemble the select list, the joins and the grouping for the chosen Gliederung. Each
 * public builder adds its own WHERE clause and lists its values in placeholder order. Where Head
 * is used, the list starts with the currency, which Head binds as the constant column Ccy.
 */
#include "app/reports/ArtikelUmsatzQueries.h"

namespace reports {

namespace {

// The group of a line: the product's short code, or the category's name.
const char* const kGruppeProdukt =
    "(SELECT p.txt_Kurzzeichen FROM tbl_Verwaltung_Produkte AS p WHERE p.lng_ID = d.lng_ProduktID)";
// Turnover of a line: its price with VAT less its discount.
const char* const kUmsatz = "Sum(d.dbl_PreisMitMWSt - d.dbl_Rabatt)";

// gruppeName only names the column. The currency placeholder is the first in any statement built
// on this head, so callers put the currency first in their values.
QString Head(Gliederung gliederung, const char* gruppeName)
{
    // By product, the correlated subquery gives the short code for each product-id group, or null
    // when the product is gone.
    const QString gruppe = gliederung == Gliederung::Produkte ? QString::fromLatin1(kGruppeProdukt)
                                                              : QStringLiteral("k.txt_ProduktGruppe");
    return QStringLiteral(
               "SELECT %1 AS %2, Sum(d.dbl_MengeIntern) AS TotalMenge, ? AS Ccy, %3 AS TotalUmsatz")
        .arg(gruppe, QLatin1String(gruppeName), QLatin1String(kUmsatz));
}

QString From(Gliederung gliederung)
{
    QString from = QStringLiteral(" FROM tbl_Auftragswesen_Bestellungen_Master AS m "
                                  "INNER JOIN tbl_Auftragswesen_Bestellungen_Details AS d "
                                  "ON d.lng_TrxNrMaster = m.lng_TrxNr");
    // Inner joins: by category, lines whose product or category is missing drop out.
    if (gliederung == Gliederung::Kategorien) {
        from += QStringLiteral(" INNER JOIN tbl_Verwaltung_Produkte AS p ON p.lng_ID = d.lng_ProduktID "
                               "INNER JOIN tbl_Verwaltung_ProdukteKategorien AS k "
                               "ON k.lng_ID = p.lng_ProduktGruppe");
    }
    return from;
}

QString GroupBy(Gliederung gliederung)
{
    // Categories group by name, so two categories with the same name share a row.
    return gliederung == Gliederung::Produkte ? QStringLiteral(" GROUP BY d.lng_ProduktID")
                                              : QStringLiteral(" GROUP BY k.txt_ProduktGruppe");
}

} // namespace

Query ArtikelUmsatzQuery(Gliederung gliederung, const Zeitfenster& zeitfenster, std::optional<qint32> kurier,
                         const QString& currency)
{
    Query query;
    // The order's day number (lng_BestellDatum, indexed) is the whole part of its date and time, so the
    // days of the window find the period's orders through the index and the seconds keep the times.
    // Grouping by product goes over "+d.lng_ProduktID" so the planner does not walk every line in
    // product order to spare the sort of a few dozen groups.
    query.sql =
        Head(gliederung, "Gruppe") +
        QStringLiteral(", Sum(d.dbl_PreisMitMWSt - d.dbl_Rabatt - d.dbl_PreisOhneMWSt) AS TotalMWST") +
        From(gliederung) +
        QStringLiteral(" WHERE m.lng_BestellDatum >= ? AND m.lng_BestellDatum <= ? "
                       "AND round(m.dbl_BestellDatumNow * 86400) >= ? "
                       "AND round(m.dbl_BestellDatumNow * 86400) < ?");
    // bis is exclusive, so its day is taken from bis - 1; a window ending exactly at midnight then
    // does not pull in the next day. The rounded seconds test keeps the window [von, bis).
    query.values = {currency, TagDerSekunde(zeitfenster.von), TagDerSekunde(zeitfenster.bis - 1),
                    zeitfenster.von, zeitfenster.bis};
    // Without a courier, the orders of every courier count.
    if (kurier) {
        query.sql += QStringLiteral(" AND m.lng_KurierID = ?");
        query.values << *kurier;
    }
    query.sql += gliederung == Gliederung::Produkte ? QStringLiteral(" GROUP BY +d.lng_ProduktID")
                                                    : GroupBy(gliederung);
    return query;
}

Query KundenArtikelUmsatzQuery(Gliederung gliederung, qint32 kunde, int fromDay, int toDay,
                               const QString& currency)
{
    // Both days are inclusive; the values follow placeholder order: currency, customer, first day,
    // last day.
    return Query{Head(gliederung, "Produkte") + From(gliederung) +
                     QStringLiteral(" WHERE m.lng_KundenID = ? AND m.lng_BestellDatum >= ? "
                                    "AND m.lng_BestellDatum <= ?") +
                     GroupBy(gliederung),
                 {currency, kunde, fromDay, toDay}};
}

Query KundenArtikelUmsatzTotalQuery(Gliederung gliederung, qint32 kunde, int fromDay, int toDay)
{
    // This statement has no Ccy column, so its values start with the customer.
    QString sql = QStringLiteral("SELECT %1 AS TotalUmsatz FROM tbl_Auftragswesen_Bestellungen_Master AS m "
                                 "INNER JOIN tbl_Auftragswesen_Bestellungen_Details AS d "
                                 "ON d.lng_TrxNrMaster = m.lng_TrxNr")
                      .arg(QLatin1String(kUmsatz));
    // Only the product join is needed, because the grouping is by the product's category id, not
    // by a category's name.
    if (gliederung == Gliederung::Kategorien)
        sql += QStringLiteral(" INNER JOIN tbl_Verwaltung_Produkte AS p ON p.lng_ID = d.lng_ProduktID");
    sql +=
        QStringLiteral(" WHERE m.lng_KundenID = ? AND m.lng_BestellDatum >= ? AND m.lng_BestellDatum <= ?");
    sql += gliederung == Gliederung::Produkte ? QStringLiteral(" GROUP BY d.lng_ProduktID")
                                              : QStringLiteral(" GROUP BY p.lng_ProduktGruppe");
    return Query{sql, {kunde, fromDay, toDay}};
}

} // namespace reports
