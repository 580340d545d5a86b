#pragma once

#include "app/masterdata/PreisGruppen.h"
#include "app/masterdata/StammdatenSignal.h"
#include "app/masterdata/Verwendung.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The extras (tbl_Verwaltung_ProdukteExtras with their ten prices in tbl_Verwaltung_ProdukteExtras_Preise):
// load and save of one extra, the duplicate-name check, the checks that guard deactivation and
// deletion, the delete, and the lookups that the product store, order taking and the shop export use.
// Every procedure works on MainConnection with bound values and leaves the shared recordsets alone, so
// the lookups may run while a caller walks MainRecordset.
namespace masterdata {

struct ProduktExtra {
    qint32 lng_ID = -1;
    QString txt_Extra; // unique among extras without regard to case
    QString txt_Stueckelung;
    int lng_Einheit = 1;
    int lng_Reihenfolge = 1;
    bool flag_Internet = true;
    bool flag_Status = false; // true = inactive
    PreiseJeGruppe Preise{};
};

// Extras and their prices changed (SaveProduktExtra, DeleteProduktExtra); id: the extra.
StammdatenSignal& ProduktExtrasGeaendert();

// The extra with its prices; nullopt when there is none.
std::optional<ProduktExtra> LoadProduktExtra(qint32 id);

// Writes the extra into the row with lng_ID = id, or into a new row when no row has that id (-1 and 0
// never have one), marks it updated and writes its ten prices, all in one transaction. Returns the
// row's lng_ID. A failure rolls everything back, is reported to the user and gives nullopt.
std::optional<qint32> SaveProduktExtra(const ProduktExtra& extra, qint32 id);

// Deletes the extra and its price rows in one transaction (the extras window's delete, after
// ProduktExtraHasBuchungen). A failure rolls back, is reported and gives false.
bool DeleteProduktExtra(qint32 id);

// The lng_ID of another extra with this name (the one with lng_ID = id left out), -1 when none.
qint32 ProduktExtraExists(const QString& name, qint32 id);

// True when the status asks for deactivation (status true, id not -1) and at least one product offers
// the extra.
bool ProduktExtraHasProdukte(qint32 id, bool status);

// True when the extra is inactive or does not exist.
bool IsProduktExtraInaktiv(qint32 id);

// True when the extra is offered in the web shop or does not exist.
bool IsProduktExtraInternet(qint32 id);

// The extra's name, "" for an unknown id.
QString GetProduktExtraBezeichnung(qint32 id);

// True when a product offers the extra or an order line or pre-order line names it.
bool ProduktExtraHasBuchungen(qint32 id);
// What refers to the extra: an order or pre-order line (Gebucht) before a product offering it
// (Verknuepft).
Verwendung ProduktExtraVerwendung(qint32 id);

} // namespace masterdata
