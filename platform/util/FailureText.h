#pragma once

#include <QString>

namespace util {

// A failure as the user reads it: the German sentence, then the system's own text on a line of its own
// ("Technische Angabe: ..."), for whoever looks after the installation.
QString WithTechnicalText(const QString& sentence, const QString& technical);

} // namespace util
