#pragma once

#include "app/masterdata/StammdatenSignal.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QComboBox;
class QMenu;

// The couriers (tbl_Verwaltung_Kuriere): the lookups by which order taking, the reports and the
// delivery areas name and pick a courier, and the load, save, duplicate check, delete guard and delete
// of the courier window. A courier's code is the name it goes by everywhere; codes compare without
// regard to case. Every procedure works on MainConnection with bound values and leaves the shared
// recordsets alone.
namespace masterdata {

struct Kurier {
    qint32 lng_ID = -1;
    QString txt_Kurzzeichen; // at most 3 characters as the window takes it; stored as typed
    QString txt_Bezeichnung;
    int lng_Reihenfolge = 1; // position in the courier list and menu (the window offers 1 to 25)
};

// One courier as the selection lists show it.
struct KurierEintrag {
    qint32 lng_ID = -1;
    QString txt_Kurzzeichen;

    bool operator==(const KurierEintrag&) const = default;
};

// --- lookups for the rest of the program ---

// The code as stored when a courier has this code, else "". Order entry writes the answer back into
// its courier cell, so a known code takes its stored spelling and an unknown one empties the cell.
QString KurierExists(const QString& code);

// Couriers changed (SaveKurier, DeleteKurier); id: the courier.
StammdatenSignal& KuriereGeaendert();

// Every courier in lng_Reihenfolge order (the courier menu's order).
QList<KurierEintrag> KurierListe();

// Fills the courier menu mnKurier of the pop-up menu form frmPopUpMenu (its entries mnKurierName): one
// entry per courier in lng_Reihenfolge order, text = the code, data = the courier id. The form is found
// by its name among the open windows; while there is none, nothing happens.
void FillKurierListe();
// Puts the same entries into the given menu, in place of the entries an earlier fill left there.
void FillKurierListe(QMenu* menu);

// Appends one entry per courier to the combo box (text = the code, item data = the id), in the order
// the database returns them; entries already in the box stay before them, nothing is selected.
void FillKurierCombo(QComboBox* combo);
// Keeps a courier box of an open window as its fill shows it now: each store or delete of a courier
// empties the box and fills it again through fill (the window's own fill, which makes the box's first
// choice), and the courier chosen before is chosen again while it exists. No choice reaches the box's
// listeners. A failed read is said.
void KurierComboFolgen(QComboBox* combo, std::function<void()> fill);

// The courier's code, "" for an unknown id.
QString GetKurierKurzzeichen(qint32 id);

// The id of the courier with this code, -1 when none (no courier has that id, so an order can never be
// stored with it).
qint32 GetKurierID(const QString& code);

// The code of the courier with the lowest id, "" when there are no couriers.
QString GetDefaultKurier();

// --- the courier window's procedures ---

// The courier with this id; nullopt when there is none.
std::optional<Kurier> LoadKurier(qint32 id);

// Writes the courier into the row with lng_ID = id, or into a new row when no row has that id (0 and
// -1 never have one), and returns the row's lng_ID.
qint32 SaveKurier(const Kurier& kurier, qint32 id);

// The lng_ID of another courier with this code (the courier with lng_ID = id left out), -1 when none.
qint32 KurierKurzzeichenExists(const QString& code, qint32 id);

// True when at least one order or pre-order refers to the courier. Delivery areas name couriers by
// their code and do not count.
bool KurierHasBuchungen(qint32 id);

// Deletes the courier's row; delivery areas keep the code they name.
void DeleteKurier(qint32 id);

} // namespace masterdata
