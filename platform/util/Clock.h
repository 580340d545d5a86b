#pragma once

#include <QDateTime>


namespace util {

// The one clock of the program. Tests fix "now" with SetNow; everything that reads the time asks here.
QDateTime Now();
void SetNow(const QDateTime& fixed); // an invalid QDateTime returns to the system clock

} // namespace util
