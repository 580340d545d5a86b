#pragma once

#include <optional>

class QComboBox;

// The position lists of the master-data masks ("Reihenfolge", also units): editable combo boxes that
// offer the whole numbers 1 to last and take only digits when typed into.
namespace masterdata {

// Fills the box with "1" to last, selects "1" and lets typing enter digits only.
void FillReihenfolge(QComboBox* combo, int last);

// The whole number the box shows; nullopt when its text is none (an emptied box).
std::optional<int> ReihenfolgeOf(const QComboBox* combo);

// Tells the user that the position is missing.
void RefuseReihenfolge();

} // namespace masterdata
