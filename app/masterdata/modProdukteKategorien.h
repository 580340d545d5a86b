#pragma once

#include "app/masterdata/StammdatenSignal.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The product categories ("Produkt Gruppe" in the user's words, tbl_Verwaltung_ProdukteKategorien): the
// gate that keeps the product window closed while no category exists, and the load, save, duplicate
// check, delete guard and delete of the category window. Names compare without regard to case.
namespace masterdata {

struct ProduktKategorie {
    qint32 lng_ID = -1;
    QString txt_ProduktGruppe;
    int lng_Reihenfolge = 1;   // every category list sorts by it (the window offers 1 to 25)
    bool flag_Internet = true; // published in the web shop
};

// Categories changed (SaveProduktKategorie, DeleteProduktKategorie); id: the category.
StammdatenSignal& ProduktKategorienGeaendert();

// True when at least one category exists. Otherwise it tells the user that a category must come
// first, opens the category window and gives false; the product window opens only on true.
bool CheckProduktKategorienVorhanden();

// The number of categories.
int ProduktKategorienAnzahl();

// The category with this id; nullopt when there is none.
std::optional<ProduktKategorie> LoadProduktKategorie(qint32 id);

// Writes the category into the row with lng_ID = id, or into a new row when no row has that id, marks
// it updated (lng_Updated = 1) and returns the row's lng_ID.
qint32 SaveProduktKategorie(const ProduktKategorie& kategorie, qint32 id);

// The lng_ID of another category with this name (the one with lng_ID = id left out), -1 when none.
qint32 ProduktKategorieExists(const QString& name, qint32 id);

// True when at least one product, active or inactive, belongs to the category.
bool ProduktKategorieHasProdukte(qint32 id);

// Deletes the category's row.
void DeleteProduktKategorie(qint32 id);

} // namespace masterdata
