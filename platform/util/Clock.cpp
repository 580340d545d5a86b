/*
 * Gives the system time, or the fixed time stored by SetNow while that one is valid.
 */
#include "platform/util/Clock.h"

namespace util {
namespace {
QDateTime& fixedNow()
{
    static QDateTime now;
    return now;
}
} // namespace

QDateTime Now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void SetNow(const QDateTime& fixed)
{
    fixedNow() = fixed;
}

} // namespace util
