#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QtGlobal>

// The order record on which the order and pre-order stores work. The order-entry window maps its three
// grids to it: the header grid to BestellKopf, the totals grid to BestellTotale and each row of the line
// grid to one BestellZeile under the row's index. Stores read and write records only; they never reach
// into a window.
namespace orders {

// Rows of the line grid, and so the most lines an order holds: a line's key in the tables encodes its
// position (.01 to 1.00).
inline constexpr int kBestellZeilen = 100;

// One row of the line grid, under its column names. Values are kept as the grid holds them: the stores
// round nothing and format nothing.
struct BestellZeile {
    QString Kurzzeichen;      // product code; empty on an extra line (not stored, looked up on load)
    double Anzahl = 0;        // quantity
    double AnzahlIntern = 0;  // quantity counted in the product statistics
    QString Einheit;          // unit text
    qint32 EinheitAnzahl = 1; // base quantity of the product
    QString Bezeichnung;      // name (not stored, looked up on load; empty when no longer known)
    QString Ccy;              // currency
    double Preis = 0;         // amount with VAT for the whole quantity
    double Rabatt = 0;        // discount amount
    double MWSt = 0;          // VAT rate in percent
    double PreisOhneMWSt = 0; // amount without VAT
    qint32 ProduktID = 0;     // product; on an extra line the product the extra belongs to
    qint32 IsProdukt = 0;     // 1 product line, 0 extra line
    qint32 ExtraID = 0;       // extra on an extra line

    bool operator==(const BestellZeile&) const = default;
};

// The value cells of the header grid, plus the window's customer and courier ids.
struct BestellKopf {
    qint32 lng_TrxNr = 0;     // (0, 1) "Auftrags-Nr"
    qint32 lng_KundenID = -1; // the window's lngKundenID; (1, 1) "Kunden-Nr" shows it
    qint32 lng_KurierID = -1; // the window's lngKurierID
    QString Kurier;           // (2, 1) "Kurier": the courier's code
    QDate BestellDatum;       // (0, 3) "Datum"
    QString BestellZeit;      // (1, 3) "Bestellzeit", "HH:MM"
    QString Lieferzeit;       // (2, 3) "Lieferzeit ca.", "HH:MM"
    QString MWStNr;           // (0, 5) "MWSt-Nr." (shown only, never stored)
    QString Konditionen;      // (1, 5) "Konditionen"
    QDate LieferDatum;        // (2, 5) "Lieferung"

    bool operator==(const BestellKopf&) const = default;
};

// Column 2 of the totals grid.
struct BestellTotale {
    double SummeOhneMWSt = 0; // (0, 2)
    double MWStSatz1 = 0;     // (1, 2) VAT at dbl_MWStSatz1
    double MWStSatz3 = 0;     // (2, 2) VAT at dbl_MWStSatz3
    double TotalMitMWSt = 0;  // (3, 2)

    bool operator==(const BestellTotale&) const = default;
};

// One order as the window holds it. Zeilen holds the lines in their order, keyed by their position from
// 0; the stores and the receipt take them in key order and number them from the first, so empty rows
// between lines never reach a stored order or a receipt.
struct Bestellung {
    BestellKopf Kopf;
    BestellTotale Totale;
    QMap<int, BestellZeile> Zeilen;
    qint64 WebBestellung = 0; // the shop's number of the web order this order was taken over from; 0 none

    bool operator==(const Bestellung&) const = default;
};

// A stored order or pre-order read back for the window. Codes and names of the lines come from the
// current master data; amounts, rates and quantities are the stored ones.
struct GeladeneBestellung {
    bool KopfGefunden = false;    // a header row exists; without one only lines (if any) were read
    bool Storniert = false;       // a cancelled order: the window shows "gelöscht" as customer and courier
    QString KundenAdresse;        // the customer's address block, "" when not known
    Bestellung Daten;             // Totale: the sums stored in the header row
    int UebersprungeneZeilen = 0; // stored lines whose key names no grid row; not loaded
    qint32 Vorbestellung = 0;     // read from the pre-orders: the pre-order's own number; else 0
};

} // namespace orders
