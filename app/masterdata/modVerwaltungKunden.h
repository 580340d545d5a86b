#pragma once

#include "app/masterdata/StammdatenSignal.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The customers (tbl_Verwaltung_Kunden): load and save of one customer, the count, the lookups by
// telephone or mobile number on which every telephone order starts, the address block of the order
// form, and the guard that keeps a customer with orders from being deleted. Every procedure works on
// MainConnection with bound values; none of them touches the shared recordsets, so a caller may run
// them while it walks MainRecordset.
namespace masterdata {

// One customer as the customer window shows it. The three flags are stored as 1 and 0.
struct Kunde {
    qint32 lng_ID = -1;
    QString txt_Firma;
    QString txt_Name;
    QString txt_Vorname;
    QString txt_Strasse;
    QString txt_Etage; // any text; the window offers "", "Erdgeschoss", "1. Stock" ... "15. Stock"
    QString txt_PLZ;
    QString txt_Ort;
    QString txt_Telefon; // as typed; its numeric copy dbl_Telefon is the store's business
    QString txt_Natel;   // as typed; likewise dbl_Natel
    QString txt_EMail;
    QDateTime date_Erfasst;         // moment of the last save; invalid when never saved through the window
    bool flag_ClientStatus = false; // passive customer
    bool flag_Newsletter = false;
    bool flag_Zusatzinfo = false; // the address block ends with txt_Zusatzinfo
    QString txt_Zusatzinfo;
};

// The number a telephone text stands for, as the lookups compare it: the text read as a decimal
// number, so leading zeros vanish ("044" and "44" are both 44). nullopt when the text is no number.
std::optional<double> TelefonNummer(const QString& text);

// The customer with this id; nullopt when there is none.
std::optional<Kunde> LoadKunde(qint32 id);

// Writes the customer into the row with lng_ID = id, or into a new row when no row has that id, and
// returns the row's lng_ID (for a new row the number the database assigned, not id). Texts are stored
// as they stand, date_Erfasst becomes now. The numeric copies follow their texts: a number is copied,
// an emptied field clears its copy (so the old number no longer finds the customer), and any other
// text leaves the copy as it was. lng_ID and date_Erfasst of the record are not read.
qint32 SaveKunde(const Kunde& kunde, qint32 id);

// Deletes the customer's row (the customer window's delete, after KundeHasBuchungen).
void DeleteKunde(qint32 id);

// Customers changed (SaveKunde, DeleteKunde); id: the customer.
StammdatenSignal& KundenGeaendert();
// Follows one customer for as long as context lives: after each store or delete of the customer gezeigt()
// answers (-1: none to follow), folgen gets him as stored now, nullopt once he is gone. A failed read goes
// to fehler instead.
void KundeFolgen(QObject* context, std::function<qint32()> gezeigt,
                 std::function<void(const std::optional<Kunde>&)> folgen,
                 std::function<void(const db::Error&)> fehler);

// The number of customers.
long GetTotalKunden();

// True when the row exists.
bool KundeExists(qint32 id);

// True when a customer has this number as telephone or mobile number.
bool KundeTelefonExists(double number);

// The lng_ID of the first customer with this number as telephone or mobile number, -1 when none.
qint32 GetKundenIDByTelefon(double number);
// Its statement (two bound numbers), for checking that it runs on the indexes of both columns.
QString KundenIDByTelefonStatement();

// The telephone number as stored when it is not blank, else the mobile number; "" for an unknown id.
QString GetKundeTelefon(qint32 id);

// The customer's address as lines ending in CR LF: company (when given); surname, blank, first name
// (unless both are empty); street; floor (when given); postcode, blank, place; "Tel: " and the
// telephone number, else the mobile number, when one is given; and, when flag_Zusatzinfo is set, the
// additional information without a line end. "" for an unknown id.
QString GetKundenAdresse(qint32 id);
// The same block for a customer in hand.
QString KundenAdresse(const Kunde& kunde);

// True when at least one order or pre-order refers to the customer.
bool KundeHasBuchungen(qint32 id);

} // namespace masterdata
