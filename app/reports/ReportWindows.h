#pragma once

// The report windows that the main window's menu opens by name.
namespace reports {

// Registers "frmAuswertungenBuchungsjournal", "frmAuswertungenBuchungsjournalPerKunde",
// "frmAuswertungenUmsatz", "frmAuswertungenUmsatzProduktePerKunde" and "frmAuswertungenUmsatzProdukte".
// Start-up calls it from core::RegisterWorkingWindows().
void RegisterWorkingWindows();

} // namespace reports
