#pragma once

// The master-data windows with a list and a mask for customers, products and extras.
namespace masterdata {

// Registers the customer window "frmVerwaltungKunden", the product window "frmProdukte" (which opens
// only while a product category exists) and the extras window "frmProdukteExtras" as working windows.
void RegisterMaskWindows();

} // namespace masterdata
