#pragma once

#include "app/orders/Bestellung.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// Writing and reading an order record in a pair of tables: the booked orders and the pre-orders keep the
// same two layouts (one header row keyed by lng_TrxNr, one row per line keyed by dbl_TrxNr = number +
// (grid row + 1) x 0.01), so one writer and one reader serve both. The callers run the writes inside their
// own transaction; every failure passes through as db::Error.
namespace orders {

struct BestellTabellen {
    QString Master;
    QString Details;
};

// tbl_Auftragswesen_Bestellungen_Master / _Details
const BestellTabellen& BestellungenTabellen();
// tbl_Auftragswesen_Vorbestellungen_Master / _Details
const BestellTabellen& VorbestellungenTabellen();

// Inserts the header row. With a number the row gets it; without one the database numbers the row.
// Returns the row's number. The dates must be valid, the two times "" or "H:MM"/"HH:MM" (stored as
// "HH:MM"), and the customer and the courier stored (checked in the caller's transaction); otherwise
// db::Error, and nothing is written. The sums stored are those of the record's lines
// (BerechneKopfSummen), whatever its Totale hold: total and net in whole hundredths, the VAT amount their
// difference.
qint32 WriteBestellKopf(db::Connection& connection, const BestellTabellen& tabellen,
                        std::optional<qint32> nummer, const Bestellung& bestellung);

// Inserts one row per line of the record, top to bottom, under the number, also a line whose name is
// not known (its product or extra gone from the master data). The lines are numbered from the first in
// their order (.01, .02, ...), whatever rows of the window they stood in. Rows outside the grid are
// refused with db::Error.
void WriteBestellZeilen(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer,
                        const Bestellung& bestellung);

// Deletes the header row and the lines of the number (nothing when there is none).
void DeleteBestellRows(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer);

// Reads the header row and the lines of the number. Lines come back in the order they were stored in,
// from row 0 on and without empty rows between them (older orders were stored with gaps); their codes and
// names, the courier's code and the customer's address are looked up in the current
// master data. A header with customer -1 is a cancelled order: no courier code and no address. Lines are
// read also when there is no header row. A line whose key names no grid row is counted, not loaded.
GeladeneBestellung ReadBestellung(db::Connection& connection, const BestellTabellen& tabellen, qint32 nummer);

// The day number plus the time of day of the order's date and time: dbl_BestellDatumNow of the header
// and dbl_BestellZeitDouble of every line.
double BestellZeitpunkt(const BestellKopf& kopf);

// "Die Bestellung kann höchstens 100 Positionen enthalten.": the answer to a line that does not fit.
QString ZuVielePositionenText();

// Tells the user that lines of a loaded order were left out because their keys name no grid row.
void ReportUebersprungeneZeilen(const GeladeneBestellung& geladen);

} // namespace orders
