#pragma once

#include <QString>

#include <optional>

class QWidget;

// The lookups in the read-only phone book (tbl_PhoneBook in Data/DBTellaroPhone.db): the customer
// window's search by the typed number and address, and order entry's search by a caller's number. Both
// list at most 100 entries in the phone-book window and hand the chosen one over.
namespace masterdata {

// An entry as it is taken over (the canton is only shown, never copied).
struct TelefonbuchEintrag {
    QString txt_Name;
    QString txt_Vorname;
    QString txt_Strasse;
    QString txt_PLZ;
    QString txt_Ort;
    QString txt_Telefon;
    QString txt_Natel;
    QString txt_EMail;
};

// Looks for entries whose telephone or mobile number equals phone (when given) and whose name, street,
// postcode and place match the texts given (each only when not blank; the text as typed, so without
// the database's wildcards it must equal the whole column value). No criterion at all: nothing happens.
// No entry: "Diese Telefon Nummer steht in keinem Verzeichnis." Otherwise the entries are shown and
// the chosen one is returned; nullopt when the operator closed the window.
std::optional<TelefonbuchEintrag> SearchPhoneBook(const QString& phone, const QString& name,
                                                  const QString& street, const QString& postcode,
                                                  const QString& place);

// Order entry's lookup of a caller's number that no customer has. The chosen entry fills the
// quick-capture fields of the order form (found by their names: txt_KundenName, txt_KundenVorname,
// txt_KundenStrasse, txt_KundenPLZ, txt_KundenOrt; txt_KundenTelefonnummer gets the number searched for,
// the text of txt_SucheTelefonNummer) and makes its box box_SchnellerfassungKunde visible.
void FindTelefonNummerInPhoneBook(const QString& number, QWidget* orderForm);

} // namespace masterdata
