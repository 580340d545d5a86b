#include "app/core/mod_SoftwareUpdate.h"

#include "app/core/SoftwareVersion.h"
#include "app/core/modMDI.h"

#include <QStringList>
#include <QVariantList>

namespace core {

SoftwareVersionNumbers ServerSoftwareVersion;

SoftwareVersionNumbers OwnSoftwareVersion()
{
    const QStringList parts = SoftwareVersion().split(QLatin1Char('.'));
    SoftwareVersionNumbers own;
    own.Major = parts.value(0).toInt();
    own.Minor = parts.value(1).toInt();
    own.Revision = parts.value(2).toInt();
    return own;
}

double SoftwareVersionValue(double major, double minor, double revision)
{
    return major * 1000 + minor + revision * 0.0001;
}

namespace {

double OwnValue()
{
    const SoftwareVersionNumbers own = OwnSoftwareVersion();
    return SoftwareVersionValue(own.Major, own.Minor, own.Revision);
}

} // namespace

bool CheckSoftwareVersion(double major, double minor, double revision)
{
    return OwnValue() >= SoftwareVersionValue(major, minor, revision);
}

bool IsNewerSoftwareVersion(double major, double minor, double revision)
{
    return SoftwareVersionValue(major, minor, revision) >= OwnValue();
}

void SaveSoftwareVersion()
{
    const SoftwareVersionNumbers own = OwnSoftwareVersion();
    MainConnection.Execute(
        QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_SoftwareVersion_Major = ?, "
                       "lng_SoftwareVersion_Minor = ?, lng_SoftwareVersion_Revision = ?"),
        {qint64(own.Major), qint64(own.Minor), qint64(own.Revision)});
}

void PromptSoftwareUpdate()
{
    // The download window is not part of the program yet.
}

} // namespace core
