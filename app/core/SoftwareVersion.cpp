/*
 * Returns the version text the build defines as TELLARO_VERSION.
 */
#include "app/core/SoftwareVersion.h"

#include "tellaro_version.h"

namespace core {

QString SoftwareVersion()
{
    return QStringLiteral(TELLARO_VERSION);
}

} // namespace core
