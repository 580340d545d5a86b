#pragma once

#include <QString>

namespace masterdata {

// Tells the user that a write of master data failed and was undone: the title names the action
// ("Speichern Produkt"), the text says what was not stored, followed by the database's own reason.
void ReportStoreFailure(const QString& title, const QString& text, const QString& reason);

} // namespace masterdata
