#pragma once

#include <QtGlobal>

// The due check of the pre-orders with its alarm, the pre-order count of the main window, and opening the
// pre-order list on one pre-order.
namespace orders {

// Updates the count, then looks for a due pre-order (delivery at or before now + the alarm lead time
// lng_VorbestellungAutomatischZeit) and, when there is one, names it in the alarm window
// frmAuftragswesenVorbestellungenAlarm and shows that window. It never throws: a database failure is
// reported once per run. A run that starts while another is still running (a timer tick during one of its
// messages) does nothing.
void CheckVorbestellungen();

// Writes the number of stored pre-orders into the main window's panel MDIVorbestellung.
void UpdateTotalVorbestellungen();

// Opens the pre-order list window showing only this pre-order and brings it to the front.
void GetVorbestellungInfo(qint32 nummer);

// Registers the pre-order list as a working window and the due check as core::Neighbours().
// CheckVorbestellungen (unless a check is in place already). Start-up calls it from
// core::RegisterWorkingWindows().
void RegisterVorbestellungWindows();

} // namespace orders
