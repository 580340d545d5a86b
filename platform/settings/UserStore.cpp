/*
 * Reads and writes per-user text settings, one INI file per application, found again on every
 * call. Each call opens its own QSettings, and keys are stored as "section/key".
 */
#include "platform/settings/UserStore.h"

#include <QDir>
#include <QSettings>

namespace settings {
namespace {

// Read on every call, so a test (or a changed session) can point the store elsewhere.
QString storeFile(const QString& application)
{
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, so application "Kasse" uses
    // ~/.config/Tellaro/Kasse.ini.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tellaro/") + application + QStringLiteral(".ini");
}

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key)
{
    const QSettings store(storeFile(application), QSettings::IniFormat);
    return store.value(keyPath(section, key)).toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings store(storeFile(application), QSettings::IniFormat);
    store.setValue(keyPath(section, key), value);
    // Written at once, so the next GetSetting, which opens a new QSettings, reads the value back.
    store.sync();
}

} // namespace settings
