#pragma once

// The web-shop windows that the main window reaches by name.
namespace shop {

// Registers the web-order window "frmInternetBestellungen", the shop's settings windows and the transfer
// window. Start-up calls it from core::RegisterWorkingWindows().
void RegisterWorkingWindows();

} // namespace shop
