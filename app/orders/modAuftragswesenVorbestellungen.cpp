#include "app/orders/modAuftragswesenVorbestellungen.h"

#include "app/core/modMDI.h"
#include "app/masterdata/StoreFailure.h"
#include "app/orders/BestellTabellen.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"

namespace orders {

std::optional<qint32> SaveVorbestellung(const Bestellung& bestellung)
{
    try {
        db::Transaction transaction(core::MainConnection);
        const qint32 nummer =
            WriteBestellKopf(core::MainConnection, VorbestellungenTabellen(), std::nullopt, bestellung);
        WriteBestellZeilen(core::MainConnection, VorbestellungenTabellen(), nummer, bestellung);
        transaction.Commit();
        return nummer;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Vorbestellung"),
                                       QStringLiteral("Die Vorbestellung konnte nicht gespeichert werden."),
                                       error.text());
        return std::nullopt;
    }
}

GeladeneBestellung LoadVorbestellung(qint32 nummer)
{
    GeladeneBestellung geladen = ReadBestellung(core::MainConnection, VorbestellungenTabellen(), nummer);
    if (geladen.KopfGefunden) {
        geladen.Daten.Kopf.lng_TrxNr = GetLastTrxNr() + 1;
    }
    return geladen;
}

bool DeleteVorbestellung(qint32 nummer)
{
    try {
        db::Transaction transaction(core::MainConnection);
        DeleteBestellRows(core::MainConnection, VorbestellungenTabellen(), nummer);
        transaction.Commit();
        return true;
    } catch (const db::Error& error) {
        masterdata::ReportStoreFailure(QStringLiteral("Vorbestellung Löschen"),
                                       QStringLiteral("Die Vorbestellung konnte nicht gelöscht werden."),
                                       error.text());
        return false;
    }
}

} // namespace orders
