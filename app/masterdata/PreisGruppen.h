#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace masterdata {

// Products and extras carry one price in each of ten price groups; group 1 is the web shop's.
constexpr int kPreisGruppen = 10;

// One price row: the price and its VAT code (0, 1 or 2; GetMWStSatz gives the rate of a code).
struct Preis {
    double dbl_Preis = 0.0;
    int lng_MWSt = 0;

    bool operator==(const Preis&) const = default;
};

// The prices of groups 1 to 10 (index 0 is group 1).
using PreiseJeGruppe = std::array<Preis, kPreisGruppen>;

// Where the price rows of one kind of record live: tbl_Verwaltung_Produkte_Preise keyed by lng_ProduktID,
// tbl_Verwaltung_ProdukteExtras_Preise keyed by lng_ExtraID.
struct PreisTabelle {
    const char* table;
    const char* ownerColumn;
};
inline constexpr PreisTabelle kProduktPreise{"tbl_Verwaltung_Produkte_Preise", "lng_ProduktID"};
inline constexpr PreisTabelle kExtraPreise{"tbl_Verwaltung_ProdukteExtras_Preise", "lng_ExtraID"};

// The owner's price rows in lng_Gruppe order fill the groups 1 to 10 one after the other (so a
// record whose rows were renumbered by a save reads back exactly); groups without a row keep 0.00 and
// code 0.
PreiseJeGruppe ReadPreise(const PreisTabelle& where, qint32 ownerId);

// Writes the ten prices of an owner on MainConnection: its existing rows are overwritten in lng_Gruppe
// order and numbered 1 to 10, missing rows are added. Runs inside the caller's transaction.
void WritePreise(const PreisTabelle& where, qint32 ownerId, const PreiseJeGruppe& preise);

} // namespace masterdata
