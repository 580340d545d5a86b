#pragma once

#include <QtGlobal>

namespace core {

// The seven rights of the logged-in user, copied from tbl_Einstellungen_Benutzer by a successful login.
// All 0 at program start. A value other than 0 grants the right.
struct BenutzerRechteRecord {
    qint16 Administrator = 0;
    qint16 Einstellungen = 0;
    qint16 KundenStatistik = 0;
    qint16 UmsatzStatistik = 0;
    qint16 Buchungsjournal = 0;
    qint16 OnlineShop = 0;
    qint16 Datensicherung = 0;
};

extern BenutzerRechteRecord BenutzerRechte;

// Whether the current user holds a right: always, while no login is required; otherwise when the
// field is not 0. Readers elsewhere test their right through this, e.g.
// HasRecht(BenutzerRechte.Administrator).
bool HasRecht(qint16 field);

// Applies the rights to the main window: enables its menu entries and toolbar buttons and decides the
// two notice panels (a newer program version, a waiting operators' message).
void SetBenutzerRechte();

} // namespace core
