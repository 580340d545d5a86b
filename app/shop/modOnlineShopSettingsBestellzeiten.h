#pragma once

#include <QList>
#include <QString>

#include <optional>

// The web shop's opening hours (tbl_OnlineShop_Bestellzeiten, one row per weekday 1 = Montag ...
// 7 = Sonntag) and its pick-up time, last order, status and confirmation address
// (tbl_OnlineShop_Lieferzeiten, one row). Every statement is bound.
namespace shop {

struct Bestellzeit {
    int lngWochentag = 1;
    int lngMittagVonStunden = 0;
    int lngMittagVonMinuten = 0;
    int lngMittagBisStunden = 0;
    int lngMittagBisMinuten = 0;
    int lngMittagGeschlossen = 1; // 1 closed, 0 open
    int lngAbendVonStunden = 0;
    int lngAbendVonMinuten = 0;
    int lngAbendBisStunden = 0;
    int lngAbendBisMinuten = 0;
    int lngAbendGeschlossen = 1;
    bool stored = false; // false: the database has no row for this weekday
};

struct Lieferzeiten {
    int lng_Abholzeit = 30; // minutes
    int lng_LastOrder = 15; // minutes
    int lng_ShopStatus = 0; // -1 closed, 0 open
    QString txt_EMailAdresse;
};

// The seven weekdays in order. A weekday the database lacks (an old database) comes back closed at
// midday and in the evening with stored = false. Throws db::Error.
QList<Bestellzeit> LoadBestellzeiten();

// nullopt when the table has no row. Throws db::Error.
std::optional<Lieferzeiten> LoadLieferzeiten();

// Writes the weekdays (each into the row of its lngWochentag; a missing row is added) and the pick-up
// row (added when there is none) in one transaction. Throws db::Error; then nothing is written.
void SaveBestellzeiten(const QList<Bestellzeit>& tage, const Lieferzeiten& lieferzeiten);

} // namespace shop
