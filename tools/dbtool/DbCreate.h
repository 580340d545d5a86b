#pragma once

#include <QString>
#include <QStringList>

namespace dbcreate {

// The base names of the program's databases; each is created as Data/<base>.db from the embedded
// schema ":/schema/<base>.sql".
QStringList DatabaseBaseNames();

// Creates Data/ below programFolder and the four database files in it. Refuses (and creates nothing)
// when any of the files already exists, unless onlyMissing is set: then the files that are missing are
// created and the others are left as they are. A file that exists is never overwritten; a failure
// removes the files this call created. A missing report staging schema gives an empty staging database
// and a warning. The business database's settings row gets the build's software version.
bool CreateDatabases(const QString& programFolder, QString* error = nullptr, bool onlyMissing = false);

// Fills freshly created databases with a small demo restaurant: categories, products with their
// extras and ten prices each, couriers, customers and a phone book with its version row.
// One transaction per database, so a failure leaves no half restaurant behind.
bool AddDemoRestaurant(const QString& programFolder, QString* error = nullptr);

} // namespace dbcreate
