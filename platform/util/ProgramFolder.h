#pragma once

#include <QString>

namespace util {

// The program folder: the folder of the running executable, without a trailing separator.
// Tests point it at a temporary folder of their own.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// A path below the program folder, e.g. ProgramPath("Data/DBTellaro.db").
QString ProgramPath(const QString& relative);

} // namespace util
