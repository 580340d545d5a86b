/*
 * Checks the quick-capture record in order: the name, then the telephone form, then its
 * uniqueness. Only when all three pass is the customer inserted through masterdata::SaveKunde with
 * id -1. Each refusal shows its own message and returns before any database write.
 */
#include "app/orders/KundeSchnellerfassung.h"

#include "app/core/OrderEntrySearch.h"

#include "app/masterdata/StoreFailure.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"

namespace orders {

std::optional<qint32> SaveKundeSchnellerfassung(const masterdata::Kunde& erfassung)
{
    // The name is tested trimmed but stored as typed.
    if (erfassung.txt_Name.trimmed().isEmpty()) {
        forms::Message(QStringLiteral("Fehlende Eingabe"),
                       QStringLiteral("Bitte geben Sie einen Namen ein."));
        return std::nullopt;
    }
    // Stored as the caller id and the telephone search read a number, so the customer is found again.
    const QString telefon = core::NationalTelefonNummer(erfassung.txt_Telefon);
    // Tested on the normalized number: an empty result, or one longer than 15 characters, is
    // refused.
    if (telefon.isEmpty() || telefon.size() > 15) {
        forms::Message(QStringLiteral("Ungültige Eingabe"),
                       QStringLiteral("Bitte geben Sie eine Telefonnummer aus höchstens 15 Ziffern ein."));
        return std::nullopt;
    }
    try {
        // The duplicate test runs on the normalized number, which is the form that is stored.
        if (masterdata::KundeTelefonExists(*masterdata::TelefonNummer(telefon))) {
            forms::Message(QStringLiteral("Ungültige Eingabe"),
                           QStringLiteral("Ein Kunde mit dieser Telefonnummer ist bereits erfasst."));
            return std::nullopt;
        }
        // A fresh record is built so that only the panel's fields of erfassung reach the store;
        // every other field keeps Kunde's defaults.
        masterdata::Kunde kunde;
        kunde.txt_Name = erfassung.txt_Name;
        kunde.txt_Vorname = erfassung.txt_Vorname;
        kunde.txt_Strasse = erfassung.txt_Strasse;
        kunde.txt_PLZ = erfassung.txt_PLZ;
        kunde.txt_Ort = erfassung.txt_Ort;
        kunde.txt_Telefon = telefon;
        kunde.txt_Zusatzinfo = erfassung.txt_Zusatzinfo;
        kunde.flag_Zusatzinfo = true;
        return masterdata::SaveKunde(kunde, -1);
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Schnellerfassung Kunde"),
                                       QStringLiteral("Der Kunde konnte nicht gespeichert werden."),
                                       error.text());
        return std::nullopt;
    }
}

} // namespace orders
