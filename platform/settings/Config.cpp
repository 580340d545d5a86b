#include "platform/settings/Config.h"

#include "platform/util/ProgramFolder.h"

#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace settings {
namespace {

constexpr int DefaultTimeoutSeconds = 60;
constexpr int MaxTimeoutSeconds = 3600;
// Far above any installer or phone book the service server offers (they are some ten to a few hundred
// megabytes), yet well short of filling a disk.
constexpr qint64 DefaultDownloadLimitMegabytes = 2048;

QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<QSettings>& cache()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QVariant readValue(const QString& section, const QString& key)
{
    const QMutexLocker lock(&cacheMutex());
    const QString path = util::ProgramPath(QStringLiteral("Tellaro.ini"));
    if (!cache() || cache()->fileName() != path)
        cache() = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return cache()->value(section + QLatin1Char('/') + key);
}

} // namespace

QString Config::Text(const QString& section, const QString& key)
{
    const QVariant value = readValue(section, key);
    // The INI reader splits an unquoted value at its commas; the file's text is one value.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int Config::Int(const QString& section, const QString& key, int defaultValue)
{
    bool ok = false;
    const int value = Text(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

int Config::TimeoutSeconds()
{
    // Read wide, so a value past the range of a whole number is cut to the limit like any other large one.
    bool ok = false;
    const qlonglong seconds =
        Text(QStringLiteral("WebShop"), QStringLiteral("TimeoutSeconds")).trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0)
        return DefaultTimeoutSeconds;
    return int(std::min<qlonglong>(seconds, MaxTimeoutSeconds));
}

qint64 Config::DownloadLimitBytes()
{
    bool ok = false;
    const qlonglong megabytes =
        Text(QStringLiteral("Update"), QStringLiteral("DownloadLimitMB")).trimmed().toLongLong(&ok);
    if (!ok || megabytes <= 0)
        return DefaultDownloadLimitMegabytes * 1024 * 1024;
    // Kept where the byte count cannot overflow.
    return std::min<qlonglong>(megabytes, qlonglong(1) << 40) * 1024 * 1024;
}

void Config::Reload()
{
    const QMutexLocker lock(&cacheMutex());
    cache().reset();
}

} // namespace settings
