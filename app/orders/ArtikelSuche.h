#pragma once

#include <QList>
#include <QString>

#include <optional>

// The lookups that fill an order line: products and extras of one price group, by id or by the beginning
// of a short code or a name, and the lists of the two pickers. Every value is bound; a typed text matches
// as a prefix without regard to case, its "%", "_" and "\" taken literally.
namespace orders {

// A product or an extra as an order line needs it, with its price in the asked price group.
struct Artikel {
    qint32 lng_ID = 0;
    QString txt_Kurzzeichen; // empty for an extra
    QString txt_Bezeichnung; // txt_Produkt or txt_Extra
    QString txt_Stueckelung;
    qint32 lng_Einheit = 0;
    double dbl_Preis = 0;
    qint32 lng_MWSt = 0; // VAT code; GetMWStSatz gives its rate
};

// gruppe is the price group 1..10. An id of 0 or less, or a blank text, searches nothing.
std::optional<Artikel> FindProduktByID(qint32 id, int gruppe);
std::optional<Artikel> FindProduktByKurzzeichen(const QString& anfang, int gruppe);
std::optional<Artikel> FindProduktByName(const QString& anfang, int gruppe);
std::optional<Artikel> FindExtraByID(qint32 id, int gruppe);
std::optional<Artikel> FindExtraByName(const QString& anfang, int gruppe);

// A LIKE pattern that matches texts beginning with anfang, for "LIKE ? ESCAPE '\'".
QString PrefixPattern(const QString& anfang);

// The product categories for the tab strip, in their display order.
struct Kategorie {
    qint32 lng_ID = 0;
    QString txt_ProduktGruppe;
};
QList<Kategorie> ProduktKategorienListe();

// Record sources of the two pickers (id in the first column, then the shown text), with their values.
// The product list: the active products of a category priced in a price group, in display order.
QString ProdukteListeStatement();
// The extras list: the active extras that a product offers, in display order.
QString ExtrasListeStatement();

} // namespace orders
