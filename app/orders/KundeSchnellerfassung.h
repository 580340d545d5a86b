#pragma once

#include "app/masterdata/modVerwaltungKunden.h"

#include <QtGlobal>

#include <optional>

namespace orders {

// Stores the customer typed into the quick-capture panel of order entry as a new customer and returns
// the new customer's id (the key the insert gave). Of the record only the panel's fields are read:
// txt_Name, txt_Vorname, txt_Strasse, txt_PLZ, txt_Ort, txt_Telefon and txt_Zusatzinfo, stored as typed
// but the telephone number, which is stored as core::NationalTelefonNummer reads it; the customer is
// stored with the additional-information flag set, active and without newsletter. Refused with a message,
// before anything is stored (nullopt): a blank name ("Bitte geben Sie einen Namen ein.", "Fehlende
// Eingabe"); a telephone number that does not read as 1 to 15 digits; a number that a customer already
// has as telephone or mobile number. A database failure is reported and gives nullopt too.
std::optional<qint32> SaveKundeSchnellerfassung(const masterdata::Kunde& erfassung);

} // namespace orders
