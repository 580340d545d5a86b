#pragma once

// The order-taking windows that the main window and other areas reach by name.
namespace orders {

// Registers order entry ("frmAuftragswesenAuftragserfassung") as a working window. Start-up calls it
// from core::RegisterWorkingWindows().
void RegisterWorkingWindows();

} // namespace orders
