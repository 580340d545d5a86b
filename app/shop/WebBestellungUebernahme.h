#pragma once

#include <QString>

#include <functional>

// Taking a web order over into order entry: the customer is found by the telephone number the web
// customer gave (or named by the operator, or captured in the customer window first), order entry
// starts a new order for that customer by its id (after its question about an order it still shows),
// and the order's lines from the shop's detail page go into its line grid.
namespace shop {

// The chosen web order as the web-order list shows it.
struct WebBestellung {
    QString id; // the shop's order number
    QString telefon;
    QString firma;
    QString name;
    QString vorname;
    QString strasse;
    QString etage;
    QString plzOrt; // postcode in its first five characters, then the place
    QString email;
    double total = 0; // the order's total as the shop computed it
};

// The take-over dialogue. etageInCombo answers whether the order's floor is one of the customer window's
// floors (asked only when the customer is captured). A web order that was taken over and stored before
// (as an order not cancelled since, or a pre-order) is taken again only when the operator says so. The
// lines are priced in the price group the shop publishes (group 1), and a total that then differs from
// the shop's is shown to the operator with both amounts.
void UebernehmeWebBestellung(const WebBestellung& bestellung, const std::function<bool()>& etageInCombo);

// Writes the lines of the detail page's reply into order entry's line grid, from its first row, each
// completed by the window's own line handling (prices of the shop's price group 1, which the window then
// shows; VAT; totals) with its quantity through the grid's editor. A reply that is not a well-formed detail list changes nothing and is reported; so are lines
// that could not be taken over (a product or extra that is gone or has no price, the extras of such a
// product, an extra before any product, rows already taken, more lines than the grid has rows). True when
// the reply was a detail list and order entry took its lines (or those it could).
bool LoadWebShopBestellungDetails(const QString& reply);

} // namespace shop
