#pragma once

// The master-data windows and procedures that the main window and start-up reach by name.
namespace masterdata {

// Registers the master-data working windows (the courier window "frmVerwaltungKuriere", the category
// window "frmProdukteKategorien", the caller list "frmVerwaltungAnruferListe" and those of
// RegisterMaskWindows) and sets master data's entries of
// core::Neighbours() (GetTotalKunden), and lets the main window's customer count follow the customer store.
// Start-up calls it from core::RegisterWorkingWindows().
void RegisterWorkingWindows();

} // namespace masterdata
