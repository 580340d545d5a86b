#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The delivery areas (tbl_PLZ_Verzeichnis): one row per country, postcode and place with the minimum
// order, the delivery time, the code of the courier who serves it and whether it is a delivery area.
// Every statement is bound.
namespace shop {

struct Liefergebiet {
    QString txt_Land; // "CH", "DE" or "AT"
    qint32 lng_PLZ = 0;
    QString txt_Ort; // without quotes and apostrophes
    double dbl_Mindestbestellmenge = 0;
    qint32 lng_Lieferzeiten = 0; // minutes
    QString txt_Kurier;          // the courier's code
    bool bool_Liefergebiet = false;
};

// nullopt when no row has this id. Throws db::Error.
std::optional<Liefergebiet> LoadLiefergebiet(qint32 id);

// Writes the row with lng_ID = id, or a new row when none has it; returns the row's id. The yes/no
// column is stored -1/0. Throws db::Error.
qint32 SaveLiefergebiet(const Liefergebiet& gebiet, qint32 id);

// The id of the row with this country, postcode and place (compared without regard to case), else -1.
qint32 FindLiefergebietID(const QString& land, qint32 plz, const QString& ort);

void DeleteLiefergebiet(qint32 id);

// A postcode as the window takes it: 4 or 5 digits and nothing else.
bool IsValidPLZ(const QString& text);

} // namespace shop
