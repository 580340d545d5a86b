/*
 * Keeps an override for the program folder in a function-local static, which SetProgramFolder
 * fills with a cleaned path. While the override is empty, the folder of the running executable is
 * used.
 */
#include "platform/util/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace util {
namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder)
{
    QString f = QDir::cleanPath(folder);
    overrideFolder() = f;
}

QString ProgramPath(const QString& relative)
{
    return ProgramFolder() + QLatin1Char('/') + relative;
}

} // namespace util
