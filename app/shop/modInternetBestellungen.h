#pragma once

#include <QString>

#include <optional>

namespace shop {

// Replaces every row of tbl_WebShop_Bestellungen_Master (on MainConnection) with the orders of the reply of
// the shop's order-list page "WebShopBestellungen_Master.asp", in one transaction, and returns how many it
// stored (0 for a list without orders).
//
// The reply is tag text: "<BESTELLUNGEN>", then one "<RECORD>" ... "</RECORD>" per order, each value
// between an opening and a closing tag of its column's name (ID, FIRMA, NAME, VORNAME, STRASSE, ETAGE,
// PLZORT, TELEFON, EMAIL, VERSANDART, VERSANDZEIT, ANMERKUNG, TOTAL). Tags are found without regard to
// case and in any order; values are stored as they stand; ID is a whole number and TOTAL a number with
// "." as its decimal sign.
//
// A reply that is not such a list (no "<BESTELLUNGEN>", as an empty reply or an error page; a
// "<RECORD>" without "</RECORD>"; a tag missing from its record or closed before it opens; an ID or
// TOTAL that is no number) is refused as a whole: the stored orders stay as they were and the result is
// nullopt, so a failed request is never taken for "no orders". A database failure rolls the transaction
// back and passes through as db::Error.
std::optional<int> ImportWebShopBestellungen(const QString& reply);

} // namespace shop
