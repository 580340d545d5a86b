#pragma once

#include <QString>

namespace reports {

// Opens a booked order from a journal row in the order-entry window: the window
// "frmAuftragswesenAuftragserfassung" is opened through the working-window registry and brought to the
// front, its field txt_AuftragsNr gets the number, and its LoadBestellung(qint32) loads the order (a
// stand-in window is reached through an invokable method of that name). A
// text that is no whole number, or a program without the order-entry window, opens nothing; nor does an
// order in the window that the operator keeps (core::OrderEntryMayDiscard, asked first).
void OpenBestellung(const QString& auftragsNr);

} // namespace reports
