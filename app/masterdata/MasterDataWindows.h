#pragma once

// The master-data windows and procedures that the main window and start-up reach by name.
namespace masterdata {

// Registers the courier window "frmVerwaltungKuriere" and the category window "frmProdukteKategorien"
// as working windows, and sets master data's entries of core::Neighbours() (GetTotalKunden).
// Start-up calls it from core::RegisterWorkingWindows().
void RegisterWorkingWindows();

} // namespace masterdata
