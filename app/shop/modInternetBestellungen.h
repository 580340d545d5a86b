#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace shop {

// Tells the windows that show the stored web orders that they changed (a list imported by a poll or the
// panel's click, an order deleted here), so an open window follows without being asked to. Every write
// of tbl_WebShop_Bestellungen_Master ends with it, once committed.
class WebBestellungenSignal : public QObject {
    Q_OBJECT
public:
    void Melde() { emit changed(); }

signals:
    void changed();
};
WebBestellungenSignal& WebBestellungenGeaendert();

// Replaces every row of tbl_WebShop_Bestellungen_Master (on MainConnection) with the orders of the reply of
// the shop's order-list page "WebShopBestellungen_Master.asp", in one transaction, and returns how many it
// stored (0 for a list without orders).
//
// The reply is tag text: "<BESTELLUNGEN>", then one "<RECORD>" ... "</RECORD>" per order, each value
// between an opening and a closing tag of its column's name (ID, FIRMA, NAME, VORNAME, STRASSE, ETAGE,
// PLZORT, TELEFON, EMAIL, VERSANDART, VERSANDZEIT, ANMERKUNG, TOTAL). Tags are found without regard to
// case and in any order; values are stored as they stand; ID is a whole number and TOTAL a number with
// "." or "," as its decimal sign. An order listed twice is stored once, with the values it came with first.
//
// A faulty record (a tag missing from it or closed before it opens; an ID or TOTAL that is no number; a
// negative ID; a TOTAL below 0 or above 1000000) is left out and the others are stored; details, when
// given, names each record left out. A reply that is not such a list (no "<BESTELLUNGEN>", as an empty
// reply or an error page; a "<RECORD>" without "</RECORD>", as in a list cut off) is refused as a whole:
// the stored orders stay as they were and the result is nullopt, so a failed request is never taken for "no
// orders". A database failure rolls the transaction back and passes through as db::Error.
//
// request is the number WebShopBestellungenAngefragt gave the request this is the reply to; without one
// the reply counts as the answer to a request sent now. A reply to an older request than the newest reply
// stored changes nothing (details->veraltet); a web order deleted here after its request was sent is left
// out of it (see WebShopBestellungGeloescht).
struct WebShopImportDetails {
    QStringList ausgelassen; // one text per faulty record left out, e.g. "Bestellung 17 (TOTAL: 1e308)"
    bool veraltet = false;   // the reply came after the reply to a later request and was not used
};
std::optional<int> ImportWebShopBestellungen(const QString& reply,
                                             std::optional<quint64> request = std::nullopt,
                                             WebShopImportDetails* details = nullptr);

// Numbers a request for the order list as it is sent (the poll and the panel's click); the import of its
// reply takes the number.
quint64 WebShopBestellungenAngefragt();

// Notes that the web order was deleted on the shop and here. A reply to a request sent before this call
// was built by the shop while the order was still listed: the import leaves the order out of it. The note
// is forgotten once the reply to a later request has been stored, as that reply shows the shop's own list
// after the delete.
void WebShopBestellungGeloescht(qint64 id);

// The orders of a reply as the import stores them: per order the values of the 13 columns in the order
// of the tags above (ID an int, TOTAL a double, the others text), an order listed twice once, faulty
// records left out (and named in ausgelassen, when given); nullopt when the reply is refused as described
// above. Touches no database.
std::optional<QList<QVariantList>> ParseWebShopBestellungen(const QString& reply,
                                                            QStringList* ausgelassen = nullptr);

// One line of a web order as the shop's detail page "WebShopBestellungen_Details.asp" lists it.
struct WebBestellZeile {
    bool isProdukt =
        false;            // ISPRODUKT reads as the number 1; otherwise an extra of the product line before it
    qint32 produktId = 0; // PRODUKTID: the product's lng_ID, for an extra line the extra's lng_ID
    QString anzahl;       // ANZAHL: the quantity as the shop wrote it (a number)
    QString bezeichnung;  // BEZEICHNUNG: the extra's description (read for extra lines only)
};

// The lines of the detail page's reply, in their order: "<BESTELLUNGEN>", then one "<RECORD>" ...
// "</RECORD>" per line with the tags ISPRODUKT, PRODUKTID, ANZAHL and, for an extra line, BEZEICHNUNG,
// found as in the order list. A reply that is not such a list (no "<BESTELLUNGEN>"; a "<RECORD>" without
// "</RECORD>"; a tag missing from its record or closed before it opens; a PRODUKTID that is no whole
// number; an ANZAHL that is no number) gives nullopt as a whole.
std::optional<QList<WebBestellZeile>> ParseWebShopBestellungDetails(const QString& reply);

} // namespace shop
