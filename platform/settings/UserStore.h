#pragma once

#include <QString>

namespace settings {

// The per-user settings store (application / section / key, text values). An absent key reads "".
// Lives in $XDG_CONFIG_HOME/Tellaro/ as INI files, one per application name.
QString GetSetting(const QString& application, const QString& section, const QString& key);
void SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value);

} // namespace settings
